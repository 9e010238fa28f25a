/*
 * Lets the level clock run out and checks what the time-up screen does with it: the timing of its
 * buttons, the continue that gives 30 seconds back, and the replay that leads to the garage. Each
 * test starts from the same helper, which returns the screen once time is up. Delays are measured
 * in simulated time from that moment.
 */
#include "ui/level/UITimeUp.h"

#include "tests/ui/level/ScreensWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using game::UITimeUp;
using screenstest::ScreensWorld;

UITimeUp* RunOutOfTime(ScreensWorld& game) {
    return game.RunOutOfTime();
}

TEST(UITimeUp, OffersThirtySecondsWithReplayShownAfterThreeAndAHalf) {
    ScreensWorld game;
    UITimeUp* screen = RunOutOfTime(game);
    EXPECT_TRUE(game.controller->isPause);
    EXPECT_FALSE(game.controller->IsPlay());
    EXPECT_EQ(screen->txtTime->Text(), "+30");
    const double shown = game.Since();
    EXPECT_FALSE(game.Active(screen->btnReplay));
    // A negative value means not seen yet. The condition passed to RunUntil doubles as a sampler:
    // it stores the first moment the continue button draws attention, while waiting for the replay
    // button to appear.
    double pulseAt = -1;
    ASSERT_TRUE(game.RunUntil(
        [&] {
            if (pulseAt < 0 && screen->btnContinue->Attention())
                pulseAt = game.Since() - shown;
            return game.Active(screen->btnReplay);
        },
        5.0));
    EXPECT_NEAR(pulseAt, 1.5, 0.05);
    EXPECT_NEAR(game.Since() - shown, 3.5, 0.05);
}

TEST(UITimeUp, AWatchedContinueGivesThirtySecondsBackAndResumes) {
    ScreensWorld game;
    UITimeUp* screen = RunOutOfTime(game);
    // The level clock counts up, so giving time back means subtracting: a clock at 70 would
    // continue from 40.
    const float before = game.controller->timeLevel;
    screen->btnContinue->Click();
    EXPECT_EQ(game.adsAsked, std::vector<std::string>{"TIME_UP"});
    EXPECT_NEAR(game.controller->timeLevel, before - 30.0f, 1e-4f);
    EXPECT_FALSE(game.controller->isPause);
    EXPECT_TRUE(game.controller->IsPlay());
    ASSERT_TRUE(game.RunUntil([&] { return !screen->GetObject().ActiveSelf(); }, 2.0));
    game.RunFor(1.0);
    EXPECT_GT(game.controller->timeLevel, before - 30.0f + 0.9f);
}

TEST(UITimeUp, ReplayGoesToTheGarageWithoutPaying) {
    ScreensWorld game;
    UITimeUp* screen = RunOutOfTime(game);
    std::vector<std::string> inters;
    game.controller->screens.showInter = [&](const std::string& placement, std::function<void()> then) {
        inters.push_back(placement);
        then();
    };
    ASSERT_TRUE(game.RunUntil([&] { return game.Active(screen->btnReplay); }, 5.0));
    screen->btnReplay->Click();
    // The second click must do nothing, or the list below would hold the placement twice.
    screen->btnReplay->Click();
    EXPECT_EQ(inters, std::vector<std::string>{"Timeup_Replay"});
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 10.0));
    EXPECT_EQ(game.Player().currentLevel, 3);
}

} // namespace
