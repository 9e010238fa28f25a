/*
 * Follows the first scene from its moving bar to the point where the main scene has replaced it,
 * then on until the garage shows. The times are bounds on the game clock, so they leave room for
 * the frame on which a check falls.
 */
#include "shell/UILoadingSplash.h"

#include "engine/ui/UIImage.h"
#include "tests/shell/ShellTestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using shelltest::ShellTestWorld;

TEST(UILoadingSplash, LoadsTheMainSceneInItsPlaceAfterItHasBecomeReady) {
    shelltest::ShellWorldDef def;
    def.splash = true; // the first scene as the game builds it
    ShellTestWorld game(def);
    auto* splash = game.world->FindObjectOfType<game::UILoadingSplash>();
    ASSERT_NE(splash, nullptr);
    // 0.3 s ends before the second check at 0.35 s, so the splash is still alive and its pointer
    // can be read.
    game.RunFor(0.3);
    EXPECT_GT(splash->fill->FillAmount(), 0.0f) << "the bar moves while the main scene loads";
    EXPECT_LT(splash->fill->FillAmount(), 0.9f);
    ASSERT_TRUE(game.RunUntil([&] { return game.route() != nullptr; }, 3.0));
    // 0.1 s, then checks every 0.25 s: ready at the first check, activated, done at the next.
    EXPECT_GE(game.world->Time().TimeSinceStart(), 0.1 + 0.25);
    EXPECT_LT(game.world->Time().TimeSinceStart(), 1.0);
    // One scene left means the main scene took the place of the first. The splash pointer must not
    // be used from here on.
    EXPECT_EQ(game.world->SceneCount(), 1);
    EXPECT_EQ(game.world->GetSceneAt(0)->Name(), game::scenes::Main);
    EXPECT_EQ(game.world->ActiveScene()->Name(), game::scenes::Main);
    EXPECT_EQ(game.world->FindObjectOfType<game::UILoadingSplash>(), nullptr)
        << "the splash went with its scene";
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 6.0));
}
