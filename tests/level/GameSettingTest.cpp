/*
 * Exercises the settings panel against a player profile, a settings file and an audio controller.
 * Tests put values into the profile, open the panel by activating its object, press its rows
 * through the Change methods, then compare the captions, the profile and what was applied. Closing
 * the panel writes the profile to disk, and the ghost choice goes to the separate settings file.
 * Quality is stored as 1 to 4 but applied as an index 0 to 3, so the two differ by one throughout.
 */
#include "level/GameSetting.h"

#include "app/GameWorld.h"
#include "data/DataManager.h"
#include "data/SaveFormat.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/platform/Settings.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "level/GhostManager.h"
#include "shell/AudioController.h"
#include "shell/UIManager.h"
#include "shell/UIToast.h"
#include "tests/data/DataFixtures.h"
#include "tests/engine/platform/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace game {
namespace {

using namespace engine;

// The settings panel content over a real profile in a temp folder, the real audio controller on
// a silent device and a toast.
class GameSettingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        catalogues = testing::SmallCatalogues();
        DataManagerDef def;
        def.catalogues = &catalogues;
        def.saveFolder = folder.Path();
        def.saveName = "game";
        def.settings = &settings;
        // A fixed clock keeps the profile's dates the same on whatever day the test runs.
        def.clock = [] { return DateTime::FromUtc(2026, 12, 23, 9, 0, 0); };
        dm = world.CreateObject("DataManager")->AddComponent<DataManager>(def);
        dm->LoadData();
        audioController = world.CreateObject("AudioController")->AddComponent<AudioController>();
        audioController->AutoPlayMusic = false;

        Object* toastObject = world.CreateObject("UIToast");
        toastObject->AddComponent<RectTransform>();
        toastObject->SetActive(false);
        toast = toastObject->AddComponent<UIToast>();
        // The debug test reads its messages from this toast, which the panel does not know
        // directly: it is registered with the UIManager instead.
        UIManager::Register(toast);

        // The settings show their texts from the game's string table.
        Strings::Of(world).Load(Resources::ContentRoot() / "strings");
        panel = world.CreateObject("Settings");
        // The panel is switched off before GameSetting is added, so the component does not open
        // until a test calls Open().
        panel->SetActive(false);
        setting = panel->AddComponent<GameSetting>();
        setting->txtQuality = world.CreateObject("Quality", panel)->AddComponent<Label>();
        setting->btnNext = world.CreateObject("Next", panel)->AddComponent<Button>();
        setting->btnPrev = world.CreateObject("Prev", panel)->AddComponent<Button>();
        // Each row gets a caption of its own. The texts are keys into the string table, which
        // turns them into the "ON" and "OFF" that the tests read.
        for (SwapIcon* swap : {&setting->imgSound, &setting->imgMusic, &setting->imgControl,
                               &setting->imgDirect, &setting->imgGhost}) {
            swap->caption = world.CreateObject("Caption", panel)->AddComponent<Label>();
            swap->onText = "level.settings.on";
            swap->offText = "level.settings.off";
        }
        world.Step(1.0 / 60.0);
    }

    // Activation is what makes the panel read the profile, so values set through P() before this
    // call show up in it.
    void Open() { panel->SetActive(true); }
    // Deactivation is what saves, so tests that look at the files call this first.
    void Close() { panel->SetActive(false); }
    PlayerModel& P() { return dm->_player; }

    // The order of these members matters. The folder must exist before the settings file is opened
    // in it, and the world comes after the settings and catalogues that its DataManager points to,
    // so it is destroyed before them.
    test::TempFolder folder;
    Settings settings{folder / "settings.json"};
    Catalogues catalogues;
    // A level world from the game world builder: its statics are put back when it goes.
    std::unique_ptr<World> built = game::BuildGameWorld(game::LevelWorldDef());
    World& world = *built;
    DataManager* dm = nullptr;
    AudioController* audioController = nullptr;
    UIToast* toast = nullptr;
    Object* panel = nullptr;
    GameSetting* setting = nullptr;
};

// Opening also repairs the profile: a stored 0 or -7 is written back as 1 and a 99 as 4. The step
// buttons are disabled at the end they point to, so level 1 has no previous and level 4 no next.
TEST_F(GameSettingTest, StoredQualityOpensOnItsNameClampedToTheFourLevels) {
    ASSERT_EQ(GameSetting::lstQuality.size(), 4u);
    struct Case {
        int stored;
        const char* shown;
        int storedAfter;
        bool prev, next;
    } cases[] = {
        {3, "High Quality", 3, true, true},   {1, "Low Quality", 1, false, true},
        {4, "Ultra Quality", 4, true, false}, {0, "Low Quality", 1, false, true},
        {-7, "Low Quality", 1, false, true},  {99, "Ultra Quality", 4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        P().quality = c.stored;
        Open();
        EXPECT_EQ(setting->txtQuality->Text(), c.shown);
        EXPECT_EQ(P().quality, c.storedAfter);
        EXPECT_EQ(setting->btnPrev->Interactable(), c.prev);
        EXPECT_EQ(setting->btnNext->Interactable(), c.next);
        Close();
    }
}

TEST_F(GameSettingTest, SteppingStoresTheSameNumberingItReadsAndStopsAtTheEnds) {
    P().quality = 3;
    Open();
    setting->ChangeQuality(1);
    EXPECT_EQ(setting->txtQuality->Text(), "Ultra Quality");
    EXPECT_EQ(P().quality, 4);
    // Stored 4 is applied index 3.
    EXPECT_EQ(GameSetting::AppliedIndex(world), 3);
    // A step beyond the top changes nothing; it does not wrap round to Low.
    setting->ChangeQuality(1);
    EXPECT_EQ(P().quality, 4);
    // Three steps go from 4 down to 1, and the other two must be stopped at the end.
    for (int i = 0; i < 5; ++i)
        setting->ChangeQuality(-1);
    EXPECT_EQ(setting->txtQuality->Text(), "Low Quality");
    EXPECT_EQ(P().quality, 1);
    EXPECT_EQ(GameSetting::AppliedIndex(world), 0);
    EXPECT_EQ(GameSetting::Applied(world).foliageDensity, 0.5f);
    // Closing and opening again shows what was stored.
    Close();
    Open();
    EXPECT_EQ(setting->txtQuality->Text(), "Low Quality");
}

// Compares each level with the one below it. No knob may get worse on the way up, and at least one
// must get better, so no two neighbouring levels are the same.
TEST_F(GameSettingTest, QualityLevelsGrowFromLowToUltra) {
    const auto& levels = GameSetting::QualityLevels();
    for (size_t i = 1; i < levels.size(); ++i) {
        EXPECT_GE(levels[i].msaaSamples, levels[i - 1].msaaSamples);
        EXPECT_GE(levels[i].renderScale, levels[i - 1].renderScale);
        EXPECT_GE(levels[i].foliageDensity, levels[i - 1].foliageDensity);
    }
    for (size_t i = 1; i < levels.size(); ++i) {
        const QualityLevel& a = levels[i - 1];
        const QualityLevel& b = levels[i];
        EXPECT_GE(b.backdropScale, a.backdropScale);
        // Per-vertex light is the cheaper mode, so going up it may be switched off but not on.
        EXPECT_FALSE(b.vertexLighting && !a.vertexLighting);
        // Each level costs more than the one below it: some knob really goes up.
        EXPECT_TRUE(b.msaaSamples > a.msaaSamples || b.renderScale > a.renderScale ||
                    b.foliageDensity > a.foliageDensity || b.backdropScale > a.backdropScale ||
                    (a.vertexLighting && !b.vertexLighting))
            << GameSetting::lstQuality[i];
    }
    // Low is the software rasteriser's: no multisampling, no scaled scene (its extra target and
    // upscale cost more than the pixels they save), per-vertex light.
    EXPECT_EQ(levels.front().msaaSamples, 1);
    EXPECT_EQ(levels.front().renderScale, 1.0f);
    EXPECT_TRUE(levels.front().vertexLighting);
    EXPECT_EQ(levels.back().foliageDensity, 1.0f);
    // No level has a negative density, so -1 shows whether the event arrived at all.
    float foliage = -1.0f;
    Subscription s =
        GameSetting::OnQualityApplied.Subscribe([&](const QualityLevel& q) { foliage = q.foliageDensity; });
    // Stored 2 is applied index 1, and the subscriber must be handed that same level.
    P().quality = 2;
    GameSetting::ApplyStoredQuality(world);
    EXPECT_EQ(GameSetting::AppliedIndex(world), 1);
    EXPECT_EQ(foliage, levels[1].foliageDensity);
}

TEST_F(GameSettingTest, SessionQualityWinsOverTheStoredOneAndIsNotStored) {
    P().quality = 4;
    // The session level is given as an index, so 0 is Low, while the profile keeps its 4.
    GameSetting::SetSessionQuality(world, 0);
    GameSetting::ApplyStoredQuality(world);
    // Clearing the session level applies nothing by itself: index 0 stays in force until the next
    // ApplyStoredQuality, which then goes back to the stored 4, index 3.
    GameSetting::ClearSessionQuality(world);
    EXPECT_EQ(GameSetting::AppliedIndex(world), 0);
    EXPECT_EQ(P().quality, 4);
    // Without a renderer there is nothing to measure: the stored level stands and nothing is noted.
    GameSetting::SetAutoChooseQuality(world, true);
    GameSetting::ApplyStoredQuality(world);
    EXPECT_EQ(GameSetting::AppliedIndex(world), 3);
    EXPECT_EQ(P().quality, 4);
}

// A change turns the value v into 1 - v, so 0.3 becomes 0.7 and 0.75 becomes 0.25. The icon is on
// for every result above 0, which is why 0.25 still reads ON.
TEST_F(GameSettingTest, SoundAndMusicToggleAndActOnTheVoicesAtOnce) {
    struct Case {
        float stored;
        float after;
        bool iconOn;
    } cases[] = {{1.0f, 0.0f, false}, {0.0f, 1.0f, true}, {0.3f, 0.7f, true}, {0.75f, 0.25f, true}};
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The profile is changed behind the open panel, so ChangeSound and ChangeMusic have to
        // start from the stored value and not from one remembered at opening.
        P().sound = c.stored;
        P().music = c.stored;
        setting->ChangeSound();
        setting->ChangeMusic();
        EXPECT_FLOAT_EQ(P().sound, c.after);
        EXPECT_FLOAT_EQ(P().music, c.after);
        // No frame is stepped before this, so the new volume must reach the sources within the
        // call itself.
        EXPECT_FLOAT_EQ(audioController->SoundSource()->Volume(), c.after);
        EXPECT_FLOAT_EQ(audioController->MusicSource()->Volume(), c.after);
        EXPECT_EQ(setting->imgSound.ShowsOn(), c.iconOn);
        EXPECT_EQ(setting->imgMusic.caption->Text(), c.iconOn ? "ON" : "OFF");
    }
    // On, off and back on.
    P().sound = 1.0f;
    setting->ChangeSound();
    setting->ChangeSound();
    EXPECT_FLOAT_EQ(P().sound, 1.0f);
}

// The drive type switches between Steer and Button. Tilt also goes to Button, and no change leads
// back to it.
TEST_F(GameSettingTest, DriveTypeAndSideAreStoredAndShown) {
    struct Case {
        DriveMobile before, after;
    } types[] = {{DriveMobile::Steer, DriveMobile::Button},
                 {DriveMobile::Button, DriveMobile::Steer},
                 {DriveMobile::Tilt, DriveMobile::Button}};
    Open();
    for (const Case& c : types) {
        P().driveType = c.before;
        setting->ChangeDriver();
        EXPECT_EQ(P().driveType, c.after);
        EXPECT_EQ(setting->imgControl.ShowsOn(), c.after == DriveMobile::Button);
    }
    std::vector<DriveDirect> sides;
    Subscription s = GameSetting::OnDriveDirectChanged.Subscribe([&](DriveDirect d) { sides.push_back(d); });
    P().driveDirect = DriveDirect::Left;
    setting->ChangeDirect();
    EXPECT_EQ(P().driveDirect, DriveDirect::Right);
    // The event carries the new side, once per change; the list is compared before the second
    // change adds to it.
    EXPECT_EQ(sides, std::vector<DriveDirect>{DriveDirect::Right});
    EXPECT_TRUE(setting->imgDirect.ShowsOn());
    setting->ChangeDirect();
    EXPECT_EQ(P().driveDirect, DriveDirect::Left);
}

// Every tenth tap flips the mode, so 20 taps switch it on and off again, and the last message is
// the one about off. Without permission ten taps do nothing.
TEST_F(GameSettingTest, EveryTenthHiddenTapTogglesDebugModeWhenAllowed) {
    struct Case {
        bool allowed;
        int taps;
        bool debugAfter;
        const char* toast;
    } cases[] = {
        {true, 9, false, ""},
        {true, 10, true, "Debug mode is on"},
        {true, 20, false, "Debug mode is off"},
        {false, 10, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps);
        // The cases share one panel and one profile, so mode and count are put back to the start
        // each time.
        dm->DebugMode = false;
        setting->countDebug = 0;
        setting->debugToggleAllowed = c.allowed;
        toast->text = nullptr;
        Open();
        for (int i = 0; i < c.taps; ++i)
            setting->CountDebug();
        EXPECT_EQ(dm->DebugMode, c.debugAfter);
        if (*c.toast) {
            EXPECT_EQ(toast->Message(), c.toast);
        }
        Close();
        // 300 steps of 1/60 s let 5 s of world time pass before the next case begins.
        for (int i = 0; i < 300; ++i)
            world.Step(1.0 / 60.0);
    }
}

// Nine taps before closing and one after make ten: the mode flips and the count starts again at 0.
TEST_F(GameSettingTest, TheTapCountSurvivesClosingThePanel) {
    setting->debugToggleAllowed = true;
    dm->DebugMode = false;
    Open();
    for (int i = 0; i < 9; ++i)
        setting->CountDebug();
    Close();
    Open();
    setting->CountDebug();
    EXPECT_TRUE(dm->DebugMode);
    EXPECT_EQ(setting->countDebug, 0);
}

TEST_F(GameSettingTest, TheGhostRowTurnsTheRideAlongGhostOffAndOnAndKeepsItOnThisMachine) {
    Open();
    EXPECT_TRUE(setting->imgGhost.ShowsOn()) << "ghosts ride along until the player says otherwise";
    setting->ChangeGhost();
    EXPECT_FALSE(setting->imgGhost.ShowsOn());
    EXPECT_FALSE(GhostManager::ShowGhostSetting());
    Close();
    // A second Settings object reads the file afresh. The fallback is 1, so a 0 can only come from
    // what was written to disk.
    EXPECT_EQ(Settings(folder / "settings.json").GetInt(GhostManager::ShowGhostKey, 1), 0);
    Open();
    EXPECT_FALSE(setting->imgGhost.ShowsOn());
    setting->ChangeGhost();
    EXPECT_TRUE(GhostManager::ShowGhostSetting());
    Close();
}

// Changes three values, closes the panel and decodes the file from disk, so the check does not
// rely on the profile in memory.
TEST_F(GameSettingTest, ClosingThePanelSavesTheProfile) {
    Open();
    P().quality = 3;
    setting->ChangeQuality(-1);
    setting->ChangeSound();
    setting->ChangeDirect();
    Close();
    // Binary mode keeps the bytes as they are on platforms that translate line ends. The file name
    // is the saveName from SetUp with ".gd" added.
    std::ifstream in(folder / "game.gd", std::ios::binary);
    // The extra parentheses round the first argument keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ProfileReadResult saved =
        ReadProfile(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    // This has to stop the test on failure, because the lines below reach into the decoded
    // profile.
    ASSERT_TRUE(saved.Ok()) << saved.error;
    EXPECT_EQ(saved.profile->quality, 2);
    // The new profile started with sound at 1 and the left side, so one change of each gives 0 and
    // Right.
    EXPECT_FLOAT_EQ(saved.profile->sound, 0.0f);
    EXPECT_EQ(saved.profile->driveDirect, DriveDirect::Right);
}

} // namespace
} // namespace game
