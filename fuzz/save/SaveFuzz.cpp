// Feeds arbitrary bytes to the save-file reader. Whatever it accepts must write back and read
// again to the same profile; nothing may crash, hang or allocate without bound.
#include "data/SaveFormat.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const game::ProfileReadResult first = game::ReadProfile(std::span(data, size));
    if (!first.Ok())
        return 0;
    const std::vector<std::uint8_t> bytes = game::WriteProfile(*first.profile);
    const game::ProfileReadResult second = game::ReadProfile(bytes);
    if (!second.Ok() || !(*second.profile == *first.profile))
        __builtin_trap();
    return 0;
}
