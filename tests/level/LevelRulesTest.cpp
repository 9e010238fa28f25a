/*
 * Pins down the level's rules as plain calls with expected results, without building a world:
 * stars, gold, text formatting, flips, camera offset and engine sound. Many cases sit right on a
 * limit or just past it, so a changed comparison shows up as a failure.
 */
#include "level/LevelRules.h"

#include <gtest/gtest.h>
#include <limits>

using namespace game;

// The limits are inclusive. For a base time of 30, exactly 35 s still earns three stars and
// 35.0001 s earns two; with the time limit on, the steps move to 22.5 s and 30 s.
TEST(LevelRules, StarsWithAndWithoutATimeLimit) {
    struct Case {
        float t;
        bool useTimeUp;
        int stars;
    } cases[] = {
        {35.0f, false, 3}, {35.0001f, false, 2}, {50.0f, false, 2}, {50.01f, false, 1}, {500.0f, false, 1},
        {22.5f, true, 3},  {22.51f, true, 2},    {30.0f, true, 2},  {30.01f, true, 1},
    };
    for (auto& c : cases) {
        StarRules rules;
        rules.useTimeUp = c.useTimeUp;
        EXPECT_EQ(CalculateStar(c.t, 30, rules), c.stars) << c.t << (c.useTimeUp ? " limited" : "");
    }
}

// The total is level gold plus time reward plus the third argument: 320 + 150 + 300 = 770, and 320
// - 25 + 150 = 445. The time rewards fit half the third argument less 100 for each missing star,
// so 150 with two stars gives 75 - 100 = -25. With one star, 100 would give -150, but 0 is
// expected.
TEST(LevelRules, GoldReckoning) {
    RunReward three = ReckonReward(4, 12, 300, 3, 7);
    EXPECT_FLOAT_EQ(three.goldInLevel, 320);
    EXPECT_FLOAT_EQ(three.timeReward, 150);
    EXPECT_FLOAT_EQ(three.totalReward, 770);
    RunReward two = ReckonReward(4, 12, 150, 2, 7);
    EXPECT_FLOAT_EQ(two.timeReward, -25);
    EXPECT_FLOAT_EQ(two.totalReward, 445);
    EXPECT_FLOAT_EQ(ReckonReward(0, 0, 100, 1, 7).timeReward, 0);
    EXPECT_FLOAT_EQ(ReckonReward(0, 0, 500, 1, 7).timeReward, 50);
    // Two stars, nothing collected, cheap level: shown negative, credited as nothing.
    RunReward poor = ReckonReward(0, 0, 0, 2, 7);
    EXPECT_FLOAT_EQ(poor.totalReward, -100);
    EXPECT_EQ(CreditedGold(poor.totalReward), 0);
    // The product is 451.5 and the fraction is dropped, not rounded up.
    EXPECT_EQ(CreditedGold(150.5 * 3), 451);
}

// Zero is also divisible by five, yet it must give 3; only 5 and 10 get the higher multiplier
// here.
TEST(LevelRules, MultiplierEveryFifthCompletionAndFreeFirstTime) {
    struct Case {
        int completeCount, mult;
        bool free;
    } cases[] = {{0, 3, true}, {1, 3, false}, {4, 3, false}, {5, 5, false}, {6, 3, false}, {10, 5, false}};
    for (auto& c : cases) {
        RunReward r = ReckonReward(1, 1, 100, 3, c.completeCount);
        EXPECT_EQ(r.multiplyAds, c.mult) << c.completeCount;
        EXPECT_EQ(r.adsFree, c.free) << c.completeCount;
    }
}

TEST(LevelRules, GoldSaturatesInsteadOfWrapping) {
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(AddGold(Max - 5, 100), Max);
    EXPECT_EQ(AddGold(10, 5), 15);
    EXPECT_EQ(CreditedGold(1e12), Max);
    // NaN needs its own answer, because converting it to an integer is undefined in C++.
    EXPECT_EQ(CreditedGold(std::numeric_limits<double>::quiet_NaN()), 0);
}

// The fields are minutes, seconds and hundredths, so 65.43 s reads 01:05:43; negative time shows
// as zero.
TEST(LevelRules, ClockAndAmountText) {
    EXPECT_EQ(FormatClock(65.43f), "01:05:43");
    EXPECT_EQ(FormatClock(0), "00:00:00");
    EXPECT_EQ(FormatClock(45), "00:45:00");
    EXPECT_EQ(FormatClock(-3), "00:00:00");
    EXPECT_EQ(FormatAmount(2311.5), "2311.5");
    EXPECT_EQ(FormatAmount(770), "770");
    EXPECT_EQ(FormatAmount(-25), "-25");
}

TEST(LevelRules, AnOwnCourseIsCaptionedByItsFileName) {
    // Only the last extension goes, and a name that is nothing but an extension is kept. The limit
    // counts characters, not bytes: 26 letters become 23 plus an ellipsis, while 24 two-byte
    // letters stay whole. The literal with raw bytes is split because the b of "bytes" would
    // otherwise be read as part of the hex escape.
    const std::pair<std::string, std::string> cases[] = {
        {"/home/rider/courses/big-air.json", "big-air"},
        {"relative/dir/Ride Two.course.json", "Ride Two.course"},
        {"no-extension", "no-extension"},
        {"/somewhere/.json", ".json"},
        {"/only/a/folder/", "Own course"},
        {"", "Own course"},
        {"tab\there.json", "tabhere"},
        {"bad\xff\xfe"
         "bytes.json",
         "bad\uFFFD\uFFFDbytes"},
        {"/c/abcdefghijklmnopqrstuvwxyz.json", "abcdefghijklmnopqrstuvw\u2026"},
        {"/c/"
         "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
         "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9.json",
         "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
         "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"},
    };
    for (const auto& [file, caption] : cases)
        EXPECT_EQ(OwnCourseCaption(file), caption) << file;
}

TEST(LevelRules, FlipsCountWhenLeavingUpsideDownInTheAir) {
    FlipTracker flips;
    EXPECT_FALSE(flips.Step(true, false, false));
    EXPECT_FALSE(flips.Step(true, false, true));
    EXPECT_TRUE(flips.Step(true, false, false));
    EXPECT_FALSE(flips.Step(true, false, false));
    // Landing upside down and rolling upright on the ground counts nothing.
    EXPECT_FALSE(flips.Step(true, false, true));
    // Touching the ground while inverted cancels the pending flip, so the upright step that
    // follows returns false.
    EXPECT_FALSE(flips.Step(true, true, true));
    EXPECT_FALSE(flips.Step(true, true, false));
    EXPECT_TRUE(IsUpsideDown(180));
    EXPECT_TRUE(IsUpsideDown(-170));
    EXPECT_FALSE(IsUpsideDown(150));
    // 569 degrees wraps to 209, which is 29 from fully inverted; 150 is 30 away and no longer
    // counts.
    EXPECT_TRUE(IsUpsideDown(540 + 29));
}

TEST(LevelRules, CameraAndEngine) {
    EXPECT_EQ(CameraOffset(0), engine::Vec3(0, 1, -3.5f));
    EXPECT_EQ(CameraOffset(13), engine::Vec3(0, 2, -5.5f));
    EXPECT_FLOAT_EQ(EngineTargetPitch(0, 16), 0.75f);
    // Half the top speed gives the midpoint of 0.75 and 2.0; above top speed the pitch stays at
    // 2.0.
    EXPECT_FLOAT_EQ(EngineTargetPitch(8, 16), 1.375f);
    EXPECT_FLOAT_EQ(EngineTargetPitch(40, 16), 2.0f);
    EXPECT_FLOAT_EQ(EasePitch(0.75f, 1.375f, 0.02f), 1.375f); // a 0.02 s step reaches the target at once
    EXPECT_FLOAT_EQ(EngineVolume(10, 16, 0), 0.0f);
    EXPECT_LT(EngineVolume(1, 16, 1), EngineVolume(15, 16, 1));
}
