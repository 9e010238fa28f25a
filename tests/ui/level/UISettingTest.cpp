/*
 * Changes the settings through clicks on the panel shown over the garage, and reads each effect
 * back from the player profile, the audio source, the ghost setting or the labels. The steps share
 * one world and build on each other. Closing the popup comes last, after which a second data
 * manager loads the save folder to prove that the values reached the disk and not just memory.
 */
#include "ui/level/UISetting.h"

#include "level/GameSetting.h"
#include "level/GhostManager.h"
#include "tests/ui/level/ScreensWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using game::GameSetting;
using game::UISetting;
using screenstest::ScreensWorld;

TEST(UISetting, OpensOverTheGarageAndItsButtonsAct) {
    ScreensWorld game;
    game.Boot();
    // The stored quality is on the renderer from the start, before the panel was ever opened.
    EXPECT_EQ(GameSetting::AppliedIndex(*game.world), GameSetting::IndexOfStored(game.Player().quality));
    game::UIManager::ShowPopup<UISetting>(false);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UISetting>(); }, 2.0));
    EXPECT_TRUE(game.GarageShown());
    UISetting* screen = game.Screen<UISetting>();
    GameSetting* setting = screen->setting;
    EXPECT_EQ(setting->txtQuality->Text(), "High Quality");
    setting->btnNext->Click();
    EXPECT_EQ(setting->txtQuality->Text(), "Ultra Quality");
    EXPECT_FALSE(setting->btnNext->Interactable());
    // Next is already disabled at the last quality, so this extra click must not step past it.
    setting->btnNext->Click();
    EXPECT_EQ(game.Player().quality, 4);
    // Read before the taps, since each tap replaces the value with one minus itself: 1 becomes 0
    // and 0 becomes 1.
    const float sound = game.Player().sound;
    const float music = game.Player().music;
    game::AudioController* audio = game::AudioController::Instance();
    // The panel's own rows, tapped as a player would.
    Object* card = screen->GetObject().FindChild("Card");
    card->FindChild("Sound")->FindChild("Button")->GetComponent<Button>()->Click();
    card->FindChild("Music")->FindChild("Button")->GetComponent<Button>()->Click();
    EXPECT_FLOAT_EQ(game.Player().sound, 1.0f - sound);
    EXPECT_FLOAT_EQ(game.Player().music, 1.0f - music);
    EXPECT_FLOAT_EQ(audio->SoundSource()->Volume(), 1.0f - sound);
    card->FindChild("Controls")->FindChild("Button")->GetComponent<Button>()->Click();
    EXPECT_EQ(game.Player().driveType, game::DriveMobile::Button);
    ASSERT_NE(card->FindChild("Ghost rider"), nullptr);
    // Toggled twice, so the setting ends as it began; the icon is checked in the flipped state,
    // where a picture that did not follow would show.
    const bool ghost = game::GhostManager::ShowGhostSetting();
    card->FindChild("Ghost rider")->FindChild("Button")->GetComponent<Button>()->Click();
    EXPECT_EQ(game::GhostManager::ShowGhostSetting(), !ghost);
    EXPECT_EQ(setting->imgGhost.ShowsOn(), !ghost);
    card->FindChild("Ghost rider")->FindChild("Button")->GetComponent<Button>()->Click();
    EXPECT_EQ(game::GhostManager::ShowGhostSetting(), ghost);

    // Set by hand so the ten taps may switch debug mode whatever the flag held before.
    setting->debugToggleAllowed = true;
    Button* tap = card->FindChild("DebugTap")->GetComponent<Button>();
    for (int i = 0; i < 10; ++i)
        tap->Click();
    EXPECT_TRUE(game.Data().DebugMode);
    game.RunFor(0.4);
    EXPECT_EQ(game.ToastText(), "Debug mode is on");

    screen->btnClose->Click();
    ASSERT_TRUE(game.RunUntil([&] { return !screen->GetObject().ActiveSelf(); }, 2.0));
    EXPECT_TRUE(game.GarageShown());
    // Closing saved the profile: a fresh load of the save sees the new settings.
    game::DataManagerDef def;
    def.catalogues = &shelltest::GameCatalogues();
    // Folder and save name have to match the running world's, otherwise LoadData would read some
    // other profile and the two checks below would say nothing about the one just saved.
    def.saveFolder = game.folder.Path();
    def.saveName = "test";
    def.settings = &game.settings;
    game::DataManager reread(def);
    reread.LoadData();
    EXPECT_EQ(reread._player.quality, 4);
    EXPECT_EQ(reread._player.driveType, game::DriveMobile::Button);
}

} // namespace
