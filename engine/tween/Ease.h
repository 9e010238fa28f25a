#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The standard easing curves. Each maps progress t in [0, 1] to an eased fraction that starts at 0
// and ends at 1; Back and Elastic overshoot on the way.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int EaseCount = static_cast<int>(Ease::InOutBounce) + 1;
inline constexpr float DefaultOvershoot = 1.70158f;

// t is clamped to [0, 1]; overshoot only shapes the Back curves.
float Evaluate(Ease ease, float t, float overshoot = DefaultOvershoot);

// "OutBack" and the like, as designers write them in content files.
std::string_view EaseName(Ease ease);
std::optional<Ease> EaseFromName(std::string_view name);

} // namespace engine
