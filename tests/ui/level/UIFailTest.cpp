/*
 * Brings up the fail screen by a crash or by the time running out and checks what it offers, when
 * its buttons appear and where they lead. The crash tests go through CrashOnLevelThree, which
 * boots, rides and returns once the screen shows; the time-up test sets its own limits before it
 * rides. A test that needs the video left unwatched must say so before it presses the button.
 */
#include "ui/level/UIFail.h"

#include "tests/ui/level/ScreensWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using game::FailType;
using game::UIFail;
using screenstest::ScreensWorld;

// Rides level 3 of the flat course and crashes.
UIFail* CrashOnLevelThree(ScreensWorld& game) {
    return game.CrashOnLevelThree();
}

// Times are counted from the moment the screen shows, its entrance included: the revive button
// pulses at 1.5 s and the replay button joins it at 3.5 s.
TEST(UIFail, ACrashOffersTheReviveFirstAndReplayAfterThreeAndAHalfSeconds) {
    ScreensWorld game;
    UIFail* screen = CrashOnLevelThree(game);
    const double shown = game.Since();
    EXPECT_EQ(screen->txtTitle->Text(), "CRASHED!");
    EXPECT_TRUE(screen->CrashButton->ActiveSelf());
    EXPECT_FALSE(screen->TimeUpButton->ActiveSelf());
    EXPECT_EQ(screen->txtTotal->Text(), "0");
    EXPECT_EQ(screen->txtFlip->Text(), "0");
    double pulseAt = -1, replayAt = -1;
    ASSERT_TRUE(game.RunUntil(
        [&] {
            if (pulseAt < 0 && screen->btnContinue->Attention())
                pulseAt = game.Since() - shown;
            if (replayAt < 0 && game.Active(screen->btnReplay))
                replayAt = game.Since() - shown;
            return replayAt >= 0;
        },
        6.0));
    const double frame = 1.0 / 60.0;
    EXPECT_NEAR(pulseAt, 1.5, 2.5 * frame);
    EXPECT_NEAR(replayAt, 3.5, 2.5 * frame);
    EXPECT_TRUE(game.Active(screen->btnContinue));
}

TEST(UIFail, AWatchedReviveResumesTheRunWithTheHud) {
    ScreensWorld game;
    UIFail* screen = CrashOnLevelThree(game);
    ASSERT_TRUE(game.controller->isFail);
    game.RunFor(0.5);
    screen->btnContinue->Click();
    EXPECT_EQ(game.adsAsked, std::vector<std::string>{"REVIVE"});
    ASSERT_TRUE(game.RunUntil([&] { return !screen->GetObject().ActiveSelf(); }, 2.0));
    EXPECT_TRUE(game.controller->IsPlay());
    EXPECT_TRUE(game.world->FindObjectOfType<game::UIIngame>(true)->GetObject().ActiveSelf());
}

TEST(UIFail, AReviveNotWatchedLeavesTheScreenAsItWas) {
    ScreensWorld game;
    // The ad is still asked for, but its reward callback is not run, so the run stays failed.
    game.watchAds = false;
    UIFail* screen = CrashOnLevelThree(game);
    game.RunFor(0.5);
    screen->btnContinue->Click();
    game.RunFor(0.5);
    EXPECT_TRUE(screen->IsShow());
    EXPECT_TRUE(game.controller->isFail);
}

TEST(UIFail, AFinalTimeUpOffersReplayOnlyAndReplayGoesToTheGarage) {
    ScreensWorld game;
    game.Boot();
    game.controller->config.UseTimeUp = true;
    game.controller->config.TimeUpValue = 1.0f;
    // With no revives allowed the time-up leads to this screen instead of the offer to go on. The
    // limits must be in place before Ride starts the run.
    game.controller->config.MaxRevive = 0;
    game.Player().currentLevel = 3;
    const int gold = game.Player().currentGold;
    game.Ride();
    ASSERT_TRUE(game.RunUntil([&] { return game.Screen<UIFail>()->IsShow(); }, 8.0));
    UIFail* screen = game.Screen<UIFail>();
    EXPECT_EQ(game.controller->failType, FailType::TIME_UP);
    EXPECT_EQ(screen->txtTitle->Text(), "TIME UP!");
    EXPECT_TRUE(screen->TimeUpButton->ActiveSelf());
    EXPECT_FALSE(screen->CrashButton->ActiveSelf());
    EXPECT_FALSE(screen->btnContinue->GetObject().ActiveInHierarchy());
    // Called directly: with no revive left, OnTryAgain must not ask for an ad.
    screen->OnTryAgain();
    EXPECT_TRUE(game.adsAsked.empty());
    game.RunFor(0.5);
    EXPECT_TRUE(game.Active(screen->btnReplayTimeUp));
    screen->btnReplayTimeUp->Click();
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 10.0));
    EXPECT_EQ(game.Player().currentGold, gold);
    EXPECT_EQ(game.Player().currentLevel, 3);
}

} // namespace
