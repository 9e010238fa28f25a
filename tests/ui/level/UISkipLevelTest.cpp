/*
 * Covers the offer to skip a level after two fails in a row: taking it, closing it, and the level
 * where it is not made. The first two tests reach the screen by really failing on level 4, while
 * the third sets mode and level directly and calls the controller's skip slot. Ads are observed
 * through the world's list of asked placements or through a replaced interstitial callback.
 */
#include "ui/level/UISkipLevel.h"

#include "tests/ui/level/ScreensWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using game::UIFail;
using game::UISkipLevel;
using screenstest::ScreensWorld;

// Level 4: crash, revive, crash again; the second fail in a row brings the skip offer.
UISkipLevel* FailTwiceOnLevelFour(ScreensWorld& game) {
    return game.FailTwiceOnLevelFour();
}

TEST(UISkipLevel, AWatchedSkipCountsAsACompletionAndSelectsTheNextLevel) {
    ScreensWorld game;
    UISkipLevel* screen = FailTwiceOnLevelFour(game);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(game.controller->isFail);
    const int completed = game.Player().completeCount;
    const int gold = game.Player().currentGold;
    // Emptied so that the exact comparison below sees just the placement asked for by the skip
    // button, not those from the way here.
    game.adsAsked.clear();
    screen->btnSkip->Click();
    EXPECT_EQ(game.adsAsked, std::vector<std::string>{"SKIP_LEVEL"});
    EXPECT_EQ(game.Player().currentLevel, 5);
    EXPECT_EQ(game.Player().completeCount, completed + 1);
    EXPECT_TRUE(game.Data().GetLevel(5)->Unlock);
    // The skipped level keeps what it had.
    EXPECT_EQ(game.Data().GetLevel(4)->Star, 2);
    EXPECT_FLOAT_EQ(game.Data().GetLevel(4)->Time, 41.5f);
    // A skip counts as a completion but pays nothing.
    EXPECT_EQ(game.Player().currentGold, gold);
    game.RunFor(0.4);
    EXPECT_EQ(game.ToastText(), "Skip level success!");
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 10.0));
}

TEST(UISkipLevel, ClosingLeadsThroughTheInterstitialToTheFailScreen) {
    ScreensWorld game;
    UISkipLevel* screen = FailTwiceOnLevelFour(game);
    ASSERT_NE(screen, nullptr);
    std::vector<std::string> inters;
    // Stands in for the interstitial: it notes the placement and continues at once. Without the
    // call to then, the flow would stop here and the fail screen would never come.
    game.controller->screens.showInter = [&](const std::string& placement, std::function<void()> then) {
        inters.push_back(placement);
        then();
    };
    screen->btnClose->Click();
    EXPECT_EQ(inters, std::vector<std::string>{"Level_Fail"});
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UIFail>(); }, 3.0));
    EXPECT_FALSE(screen->IsShow());
    // The revive is still there.
    game.Screen<UIFail>()->btnContinue->Click();
    EXPECT_TRUE(game.RunUntil([&] { return game.controller->IsPlay(); }, 3.0));
    EXPECT_EQ(game.Player().currentLevel, 4);
}

TEST(UISkipLevel, TheLastLevelOfTheLastModeIsNotOfferedASkip) {
    ScreensWorld game;
    game.Boot();
    game::DataManager& dm = game.Data();
    struct Case {
        int mode, level;
        bool canSkip;
    } cases[] = {{0, 4, true}, {0, 20, true}, {4, 9, true}, {4, 10, false}};
    // The last case matters beyond the loop: it leaves the player on mode 4, level 10, which is
    // the state the skip slot below needs in order to fall back to the fail screen. A case added
    // after it would change that.
    for (const Case& c : cases) {
        dm._player.currentMode = c.mode;
        dm._player.currentLevel = c.level;
        EXPECT_EQ(UISkipLevel::CanSkip(dm), c.canSkip) << c.mode << ":" << c.level;
    }
    // There the controller's skip slot goes the normal fail way instead.
    game.controller->failType = game::FailType::CRASH;
    game.controller->screens.showSkip();
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UIFail>(); }, 3.0));
    EXPECT_FALSE(game.Screen<UISkipLevel>()->IsShow());
}

} // namespace
