/*
 * Tests the easing curves as pure functions from progress to eased value. Some checks run over the
 * whole enum by index, others compare single points with values worked out by hand. The index
 * loops rely on the enum being contiguous from 0 to EaseCount.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace engine {
namespace {

Ease At(int i) {
    return static_cast<Ease>(i);
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsItsInput) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < EaseCount; ++i) {
        SCOPED_TRACE(EaseName(At(i)));
        EXPECT_FLOAT_EQ(Evaluate(At(i), 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(Evaluate(At(i), 1.0f), 1.0f);
        EXPECT_FLOAT_EQ(Evaluate(At(i), -0.5f), 0.0f);
        EXPECT_FLOAT_EQ(Evaluate(At(i), 7.0f), 1.0f);
        EXPECT_FLOAT_EQ(Evaluate(At(i), nan), 0.0f);
        // Only finiteness is checked between the ends, since back and elastic curves legitimately
        // leave the range 0 to 1.
        for (float t = 0.05f; t < 1.0f; t += 0.05f)
            EXPECT_TRUE(std::isfinite(Evaluate(At(i), t))) << t;
    }
}

// The expected values follow the usual formulas. InExpo at 0.5 is 2^(10 * 0.5 - 10) = 2^-5 =
// 0.03125, and OutElastic at 0.1 is 0.5 * sin(30 degrees) + 1 = 1.25.
TEST(Ease, KnownValues) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InSine, 0.5f, 1.0f - std::cos(0.785398f)},
        {Ease::OutSine, 0.5f, 0.707107f},   {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InCubic, 0.5f, 0.125f},
        {Ease::InQuart, 0.5f, 0.0625f},     {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InExpo, 0.5f, 0.03125f},     {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
        {Ease::OutElastic, 0.1f, 1.25f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease);
}

// Each family's Out curve is its In curve turned around, and its InOut passes through the middle.
TEST(Ease, OutMirrorsInAndInOutCrossesTheMiddle) {
    // Steps by three because each family is stored as In, Out, InOut from InSine onwards. A curve
    // added outside that pattern would shift the later families and break this loop.
    for (int in = static_cast<int>(Ease::InSine); in < EaseCount; in += 3) {
        const Ease inEase = At(in), outEase = At(in + 1), inOutEase = At(in + 2);
        SCOPED_TRACE(EaseName(inEase));
        for (float t = 0.1f; t < 0.95f; t += 0.1f)
            EXPECT_NEAR(Evaluate(outEase, t), 1.0f - Evaluate(inEase, 1.0f - t), 1e-4f) << t;
        EXPECT_NEAR(Evaluate(inOutEase, 0.5f), 0.5f, 1e-4f);
        EXPECT_NEAR(Evaluate(inOutEase, 0.25f), 1.0f - Evaluate(inOutEase, 0.75f), 1e-4f);
    }
}

TEST(Ease, BackOvershootIsSetPerCall) {
    // Samples the curve in steps of 0.01 and returns its highest value. The peak exceeds 1 by 4s³
    // / (27(s + 1)²) for overshoot s: about 0.1 for 1.70158 and 0.04 for 1.02. With s = 0 the
    // curve never passes 1.
    auto peak = [](float overshoot) {
        float best = 0;
        for (float t = 0; t <= 1.0f; t += 0.01f)
            best = std::max(best, Evaluate(Ease::OutBack, t, overshoot));
        return best;
    };
    EXPECT_NEAR(peak(DefaultOvershoot), 1.1f, 0.005f); // the classic 10 % overshoot
    EXPECT_GT(peak(1.02f), 1.0f);
    EXPECT_LT(peak(1.02f), peak(DefaultOvershoot));
    EXPECT_LE(peak(0.0f), 1.0f);
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRefused) {
    for (int i = 0; i < EaseCount; ++i)
        EXPECT_EQ(EaseFromName(EaseName(At(i))), At(i));
    EXPECT_EQ(EaseFromName("OutBack"), Ease::OutBack);
    // Lookup is case-sensitive, and a name that doesn't match gives an empty optional instead of a
    // default curve.
    EXPECT_FALSE(EaseFromName("outback").has_value());
    EXPECT_FALSE(EaseFromName("").has_value());
}

} // namespace
} // namespace engine
