/*
 * Runs the complete game in one headless world and checks that a directly addressed level is
 * reached, finished and recorded. The test steps the world in two bounded waits, first until the
 * controller reports play and then until it reports completion, so a stuck game fails instead of
 * hanging.
 */
#include "level/LevelPlay.h"

#include "app/GameWorld.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "level/LevelController.h"
#include "shell/RouteController.h"
#include "tests/engine/platform/TempFolder.h"

#include <gtest/gtest.h>

// The whole game as it starts, headless: boot, garage, then the level asked for on the command
// line, ridden by the autopilot to its finish.
TEST(LevelPlay, TheGameGoesFromTheGarageIntoALevelAndFinishesIt) {
    engine::LogCapture quiet;
    test::TempFolder save;
    // Set before the world is built, so that anything looking up the user data folder lands in the
    // temporary one.
    setenv("XDG_DATA_HOME", save.Path().c_str(), 1);
    {
        game::GameWorldDef def;
        def.screen = {1280, 720};
        def.shellDef.data.saveFolder = save.Path();
        def.play.autopilot = true;
        def.play.directLevel = game::LevelAddress{0, 1};
        def.levelScreens = false;
        // Owned by the inner block, so the world is destroyed before the variable is unset and the
        // folder object goes.
        std::unique_ptr<engine::World> built = game::BuildGameWorld(def);
        engine::World& world = *built;

        auto playing = [] {
            // Null until a controller exists, hence the check on every poll.
            auto* c = game::LevelController::instance();
            return c && c->IsPlay();
        };
        int frame = 0;
        // At most 5400 frames, which is 90 simulated seconds.
        for (; frame < 60 * 90 && !playing(); ++frame) {
            // The built-in remote settings ask for a newer version than a development build.
            if (auto* data = game::DataManager::Instance())
                data->Remote().Version = "0.0";
            world.Step(1.0 / 60.0);
        }
        ASSERT_TRUE(playing()) << "no level after " << frame / 60 << " s; route state "
                               << (game::RouteController::Instance()
                                       ? static_cast<int>(game::RouteController::Instance()->CurrentState())
                                       : -1)
                               << (game::LevelController::instance() ? " with" : " without")
                               << " a level controller";
        game::LevelController* c = game::LevelController::instance();
        EXPECT_EQ(c->CurrentLevel()->ID, 1);
        EXPECT_NE(c->CurrentLevel()->record, nullptr);
        for (frame = 0; frame < 60 * 60 && !c->isComplete; ++frame)
            world.Step(1.0 / 60.0);
        EXPECT_TRUE(c->isComplete);
        EXPECT_FALSE(c->isFail);
        // Another 180 frames pass before the stars are read, so the record need not be filled in
        // the completing frame itself.
        for (frame = 0; frame < 60 * 3; ++frame)
            world.Step(1.0 / 60.0);
        EXPECT_GT(c->CurrentLevel()->record->Star, 0);
    }
    unsetenv("XDG_DATA_HOME");
}
