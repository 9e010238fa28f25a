// The menus played without a mouse: the keys and a controller move the focus, press and back out.

#include "engine/input/InputSystem.h"
#include "engine/ui/UISystem.h"
#include "level/GameSetting.h"
#include "level/Level.h"
#include "shell/UIGarage.h"
#include "tests/ui/level/ScreensWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using game::UIPause;
using game::UISetting;
using screenstest::ScreensWorld;

struct KeysWorld : ScreensWorld {
    Input* input = nullptr;
    KeysWorld() { input = &world->GetSystem<InputSystem>()->Get(); }
    void Key(SDL_Scancode key) {
        input->InjectKey(key, true);
        Step();
        input->InjectKey(key, false);
        Step();
    }
    Selectable* Focused() { return ui->Navigation().Focused(); }
    game::UIGarage* Garage() { return Screen<game::UIGarage>(); }
};

TEST(MenusByKeys, TheGarageOpensItsSettingsAndDrivesWithKeysAlone) {
    KeysWorld game;
    game.Boot();
    game.Key(SDL_SCANCODE_DOWN); // shows the focus, on Drive
    EXPECT_EQ(game.Focused(), game.Garage()->driveButton);
    game.Key(SDL_SCANCODE_UP);
    ASSERT_EQ(game.Focused(), game.Garage()->settingsButton);
    game.Key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UISetting>(); }, 2.0));
    EXPECT_TRUE(game.GarageShown()) << "the panel opens over the garage";
    UISetting* settings = game.Screen<UISetting>();
    // The focus has moved into the panel; Space presses there.
    EXPECT_EQ(game.Focused(), settings->setting->btnNext);
    const int quality = game.Player().quality;
    game.Key(SDL_SCANCODE_LEFT);
    EXPECT_EQ(game.Focused(), settings->setting->btnPrev);
    game.Key(SDL_SCANCODE_SPACE);
    EXPECT_EQ(game.Player().quality, quality - 1);
    // Escape closes the panel and the focus comes home to Drive.
    game.Key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(game.RunUntil([&] { return !settings->GetObject().ActiveSelf(); }, 2.0));
    game.Step();
    EXPECT_EQ(game.Focused(), game.Garage()->driveButton);
    // Drive opens the level select with the focus on the level the player is on; Enter rides it.
    game.Key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(game.RunUntil([&] { return game.LevelSelectSettled(); }, 5.0));
    game.Step();
    game::UILevel* select = game.Screen<game::UILevel>();
    ASSERT_NE(select->ItemFor(1), nullptr);
    EXPECT_EQ(game.Focused(), select->ItemFor(1)->button);
    game.Key(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(game.RunUntil([&] { return game.controller->IsPlay(); }, 15.0));
}

TEST(MenusByKeys, APausedRunResumesRestartsAndOpensSettingsByKeys) {
    KeysWorld game;
    game.Boot();
    game.Player().currentLevel = 3;
    game.Ride();
    game::UIIngame* hud = game.world->FindObjectOfType<game::UIIngame>(true);
    game.RunFor(0.5);
    game.Key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UIPause>(); }, 2.0));
    UIPause* pause = game.Screen<UIPause>();
    EXPECT_TRUE(game.controller->isPause);
    EXPECT_FALSE(hud->GetObject().ActiveSelf()) << "the pause screen stands alone";
    EXPECT_EQ(game.Focused(), pause->btnContinue);
    // Settings over the pause screen, and back.
    game.Key(SDL_SCANCODE_DOWN);
    game.Key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(game.Focused(), pause->btnSettings);
    game.Key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UISetting>(); }, 2.0));
    EXPECT_TRUE(pause->IsShow());
    game.Key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(game.RunUntil([&] { return !game.Screen<UISetting>()->GetObject().ActiveSelf(); }, 2.0));
    EXPECT_TRUE(game.Shown<UIPause>());
    EXPECT_TRUE(game.controller->isPause);
    // Escape on the pause screen resumes, with the HUD back.
    game.Key(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(game.controller->IsPlay());
    ASSERT_TRUE(game.RunUntil([&] { return !pause->GetObject().ActiveSelf(); }, 2.0));
    EXPECT_TRUE(hud->GetObject().ActiveSelf());
    game.RunFor(0.3);
    EXPECT_TRUE(game.controller->IsPlay()) << "the Escape that resumed did not pause again";
    // Restart from the pause screen: the run starts over at once, no trip to the garage.
    game.Key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UIPause>(); }, 2.0));
    game.Key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(game.Focused(), pause->btnRestart);
    const int loads = static_cast<int>(game.loads.size());
    game.Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(game.controller->Restarts(), 1);
    ASSERT_TRUE(game.RunUntil([&] { return game.controller->IsPlay(); }, 10.0));
    EXPECT_LT(game.controller->timeLevel, 0.5f);
    EXPECT_FALSE(pause->GetObject().ActiveSelf());
    EXPECT_FALSE(game.GarageShown());
    EXPECT_EQ(static_cast<int>(game.loads.size()), loads) << "no scene was loaded for it";
}

TEST(MenusByKeys, TheControllersBClosesTheOverviewAndAPressesTheCompleteScreensNext) {
    KeysWorld game;
    game.Boot();
    game.Player().currentLevel = 3;
    game.Ride();
    game.input->InjectControllerAdded(1);
    game.controller->ZoomMap();
    game.Step();
    ASSERT_TRUE(game.controller->isPause);
    game.input->InjectControllerButton(1, SDL_CONTROLLER_BUTTON_B, true);
    game.Step();
    game.input->InjectControllerButton(1, SDL_CONTROLLER_BUTTON_B, false);
    game.Step();
    EXPECT_TRUE(game.controller->IsPlay());
    // Across the line: A on the Next the focus lands on once it shows.
    game.controller->OnGoalReached();
    game::UIComplete* complete = game.Screen<game::UIComplete>();
    ASSERT_TRUE(game.RunUntil([&] { return complete->IsShow() && game.Active(complete->nextButton); }, 15.0));
    game.Step();
    EXPECT_EQ(game.Focused(), complete->nextButton);
    game.input->InjectControllerButton(1, SDL_CONTROLLER_BUTTON_A, true);
    game.Step();
    EXPECT_TRUE(complete->NextTaken());
    EXPECT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 10.0));
}

} // namespace
