/*
 * Turns linear progress into eased progress with one closed formula per curve, and converts curves
 * to and from their names. Evaluate settles both ends before its switch, so the formulas only see
 * t strictly between 0 and 1. The name table is indexed by the enum's value, so a curve inserted
 * in the header's list needs its name at the same position here.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// Four parabolas, each shifted to the centre of its arc and lifted to that arc's lowest point.
// Because n equals d squared, neighbouring pieces meet at exactly 1. For t = 0.5 the second piece
// applies: t becomes about -0.045, and 0.0156 + 0.75 gives about 0.766.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d)
        return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// A missing name still compiles: the array fills up with empty views, and an empty string would
// then match in EaseFromName.
constexpr std::array<std::string_view, EaseCount> Names = {
    "Linear",    "InSine",     "OutSine",     "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",      "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InElastic",  "OutElastic",  "InOutElastic", "InBack",    "OutBack",    "InOutBack",
    "InBounce",  "OutBounce",  "InOutBounce",
};

} // namespace

float Evaluate(Ease ease, float t, float s) {
    // The ends are returned exactly because some formulas miss them: InExpo would give about 0.001
    // at 0, and OutExpo about 0.999 at 1.
    if (!(t > 0.0f)) // also catches NaN
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * Pi / 2.0f);
    case Ease::OutSine:
        return std::sin(t * Pi / 2.0f);
    case Ease::InOutSine:
        return -(std::cos(Pi * t) - 1.0f) / 2.0f;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
        // The InOut power curves run the In curve at double speed and half height, then its mirror
        // image. At t = 0.75 the base is 0.5, so the result is 1 - 0.25 / 2 = 0.875.
        return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic:
        return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart:
        return 1.0f - std::pow(1.0f - t, 4.0f);
    case Ease::InOutQuart:
        return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
    case Ease::InQuint:
        return t * t * t * t * t;
    case Ease::OutQuint:
        return 1.0f - std::pow(1.0f - t, 5.0f);
    case Ease::InOutQuint:
        return t < 0.5f ? 16.0f * t * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 5.0f) / 2.0f;
    case Ease::InExpo:
        return std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo:
        return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                        : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case Ease::InCirc:
        return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
        return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
        return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                        : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
    case Ease::InElastic: {
        constexpr float c = 2.0f * Pi / 3.0f;
        // The phase offset puts the sine at -1 when t reaches 1, so the negated product lands on 1
        // without a jump.
        return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c);
    }
    case Ease::OutElastic: {
        constexpr float c = 2.0f * Pi / 3.0f;
        return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c) + 1.0f;
    }
    case Ease::InOutElastic: {
        constexpr float c = 2.0f * Pi / 4.5f;
        return t < 0.5f
                   ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c)) / 2.0f
                   : std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c) / 2.0f + 1.0f;
    }
    case Ease::InBack:
        // Stays below 0 until t passes s / (s + 1), about 0.63 for the default overshoot. With s =
        // 0 it is plain InCubic.
        return t * t * ((s + 1.0f) * t - s);
    case Ease::OutBack: {
        const float u = t - 1.0f;
        return 1.0f + u * u * ((s + 1.0f) * u + s);
    }
    case Ease::InOutBack: {
        // Each half is drawn at half height, which would shrink the overshoot; the larger k keeps
        // it near 10% for the default s.
        const float k = s * 1.525f;
        if (t < 0.5f)
            return (2.0f * t) * (2.0f * t) * ((k + 1.0f) * 2.0f * t - k) / 2.0f;
        const float u = 2.0f * t - 2.0f;
        return (u * u * ((k + 1.0f) * u + k) + 2.0f) / 2.0f;
    }
    case Ease::InBounce:
        return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                        : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value outside the enum, which then behaves as Linear.
    return t;
}

std::string_view EaseName(Ease ease) {
    const int i = static_cast<int>(ease);
    return i >= 0 && i < EaseCount ? Names[static_cast<size_t>(i)] : std::string_view{};
}

std::optional<Ease> EaseFromName(std::string_view name) {
    // The match is exact, including case, and unknown names give nullopt.
    for (int i = 0; i < EaseCount; ++i)
        if (Names[static_cast<size_t>(i)] == name)
            return static_cast<Ease>(i);
    return std::nullopt;
}

} // namespace engine
