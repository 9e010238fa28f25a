// Feeds arbitrary text to the ghost file reader. Whatever it accepts must be within its bounds and
// write back to a file that reads again to the same run; nothing may crash, hang or allocate
// without bound.
#include "level/GhostFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const game::GhostReadResult first = game::ParseGhost(text, "fuzz");
    if (!first.Ok())
        return 0;
    const auto& shots = first.data->ghostShots;
    if (shots.size() > game::GhostLimits::MaxShots)
        __builtin_trap();
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const game::GhostShot& s = shots[i];
        if (!std::isfinite(s.timeMark) || s.timeMark < 0.0f || (i > 0 && s.timeMark < shots[i - 1].timeMark))
            __builtin_trap();
        if (std::abs(glm::length(s.rotMark) - 1.0f) > 1e-3f)
            __builtin_trap();
    }
    const game::GhostReadResult second = game::ParseGhost(game::WriteGhost(*first.data), "again");
    if (!second.Ok() || second.data->ghostShots.size() != shots.size())
        __builtin_trap();
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const game::GhostShot& a = shots[i];
        const game::GhostShot& b = second.data->ghostShots[i];
        if (a.timeMark != b.timeMark || a.posMark != b.posMark || std::abs(glm::dot(a.rotMark, b.rotMark)) < 0.9999f)
            __builtin_trap();
    }
    // Sampling any moment of an accepted run stays finite.
    std::size_t index = 0;
    if (!shots.empty()) {
        const game::GhostPose pose = game::SampleGhost(shots, shots.back().timeMark * 0.5f, index);
        if (!std::isfinite(pose.position.x) || !std::isfinite(pose.rotation.w))
            __builtin_trap();
    }
    return 0;
}
