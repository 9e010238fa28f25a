/*
 * Drives the pause popup from a ride in progress, once to resume it and once to leave for the
 * garage. Both tests pause through the riding screen's own handler, then run simulated time until
 * the popup is shown, because it must be up before its buttons are clicked. The effect is read
 * from the level controller's clock and pause flag, and from the player's selected level and
 * completion count.
 */
#include "ui/level/UIPause.h"

#include "packages/bike/BikeAndCharacter.h"
#include "tests/ui/level/ScreensWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using game::UIPause;
using screenstest::ScreensWorld;

TEST(UIPause, PausingFreezesTheRunAndContinueResumesIt) {
    ScreensWorld game;
    game.Boot();
    game.Player().currentLevel = 3;
    game.Ride();
    game.RunFor(0.5);
    game.world->FindObjectOfType<game::UIIngame>(true)->OnPause();
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UIPause>(); }, 2.0));
    UIPause* screen = game.Screen<UIPause>();
    // Sampled once the popup is up, so movement while it was opening cannot upset the comparison
    // 1.5 seconds later.
    const float clock = game.controller->timeLevel;
    const Vec3 bike = game.controller->bikeAndCharacter->Position();
    game.RunFor(1.5);
    EXPECT_TRUE(game.controller->isPause);
    EXPECT_FLOAT_EQ(game.controller->timeLevel, clock);
    EXPECT_LT(glm::length(game.controller->bikeAndCharacter->Position() - bike), 1e-3f);
    screen->btnContinue->Click();
    EXPECT_TRUE(game.controller->IsPlay());
    ASSERT_TRUE(game.RunUntil([&] { return !screen->GetObject().ActiveSelf(); }, 2.0));
    game.RunFor(0.5);
    // Waiting for the popup to close only adds to the clock.
    EXPECT_GT(game.controller->timeLevel, clock + 0.4f);
}

TEST(UIPause, HomeAbandonsTheRunForTheGarage) {
    ScreensWorld game;
    game.Boot();
    game.Player().currentLevel = 3;
    const int completed = game.Player().completeCount;
    game.Ride();
    game.world->FindObjectOfType<game::UIIngame>(true)->OnPause();
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UIPause>(); }, 2.0));
    game.Screen<UIPause>()->btnHome->Click();
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 10.0));
    EXPECT_EQ(game.Player().currentLevel, 3);
    EXPECT_EQ(game.Player().completeCount, completed);
}

} // namespace
