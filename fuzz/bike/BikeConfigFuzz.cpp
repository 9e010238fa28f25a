#include "packages/bike/BikeConfig.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Any bytes must give a config or an error, never a crash; a config must be in range.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto result = packages::bike::ParseBikeConfig(text, "fuzz.json");
    if (result.config && !(result.config->maxSpeed >= 1.0f && result.config->maxSpeed <= 60.0f))
        __builtin_trap();
    if (!result.config && result.error.empty())
        __builtin_trap();
    return 0;
}
