#include "shell/MenuAutopilot.h"

#include "shell/RouteController.h"
#include "tests/ui/level/ScreensWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using game::MenuAutopilot;
using screenstest::ScreensWorld;

TEST(MenuAutopilot, PlaysLevelAfterLevelAndComesBackToTheGarageEachTime) {
    // The shipped courses, ridden and menued by the autopilots.
    ScreensWorld game({.autopilot = true}, true);
    game.Boot();
    auto* pilot = game.world->FindObjectOfType<MenuAutopilot>();
    ASSERT_NE(pilot, nullptr);
    const int gold = game.Player().currentGold;
    int garages = 0;
    bool wasGarage = true;
    game.RunUntil(
        [&] {
            const bool garage = game.GarageShown();
            if (garage && !wasGarage)
                ++garages;
            wasGarage = garage;
            return game.Player().completeCount >= 2 && garage;
        },
        160.0);
    EXPECT_GE(game.Player().completeCount, 2);
    EXPECT_GE(game.Player().currentLevel, 3);
    EXPECT_GE(garages, 2);
    EXPECT_GT(game.Player().currentGold, gold);
    for (int id = 1; id <= 2; ++id) {
        game::LevelModel* level = game.Data().GetLevel(id);
        EXPECT_GE(level->Star, 1) << id;
        EXPECT_GT(level->Time, 0.0f) << id;
        EXPECT_TRUE(game.Data().GetLevel(id + 1)->Unlock) << id;
    }
    EXPECT_GE(pilot->Taps(), 4);
}

TEST(MenuAutopilot, ReplaysAFailedRunFromTheGarage) {
    ScreensWorld game({.autopilot = true}, true);
    game.Boot();
    auto* pilot = game.world->FindObjectOfType<MenuAutopilot>();
    ASSERT_NE(pilot, nullptr);
    // A clock too short to finish: every run fails by time-up until the offers run out.
    game.controller->config.UseTimeUp = true;
    game.controller->config.TimeUpValue = 0.5f;
    game.controller->config.MaxRevive = 1;
    game.Player().currentLevel = 3;
    game.Data().GetLevel(3)->Unlock = true; // reached, so the level select starts it
    bool sawTimeUp = false;
    ASSERT_TRUE(game.RunUntil(
        [&] {
            if (pilot->LastTap() == "time-up replay")
                sawTimeUp = true;
            return sawTimeUp && game.GarageShown();
        },
        60.0));
    EXPECT_EQ(game.Player().currentLevel, 3);
}

} // namespace

namespace {

// Now and then the autopilot looks at the other modes from the level select and rides the
// furthest one it may: with ten levels open, CANDY.
TEST(MenuAutopilot, NowAndThenRidesAnotherModeFromTheWorldClass) {
    ScreensWorld game({.autopilot = true}, true);
    game.Boot();
    auto* pilot = game.world->FindObjectOfType<MenuAutopilot>();
    ASSERT_NE(pilot, nullptr);
    for (game::LevelModel& level : game.Data().GetMode(0)->levels)
        level.Unlock = level.ID <= 10;
    bool sawWorldClass = false;
    ASSERT_TRUE(game.RunUntil(
        [&] {
            sawWorldClass |= pilot->LastTap() == "world class mode";
            return game.Player().currentMode == 1 && game.controller->IsPlay();
        },
        240.0));
    EXPECT_TRUE(sawWorldClass);
    EXPECT_TRUE(game.Data().GetMode(1)->levels[0].Unlock);
}

} // namespace
