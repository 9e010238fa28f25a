#pragma once

// The headless game with the level screens: the real shell (boot, garage, popups, toast, saves in
// a temp folder), the level controller in the main scene, the race scene playing a short flat
// course, and the six level screens as the game builds them. Rewarded ads are the one stand-in:
// no ads controller exists, so a test says whether the player "watched" the video.

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "level/LevelApp.h"
#include "level/LevelController.h"
#include "level/ScoreText.h"
#include "level/UIIngame.h"
#include "shell/AudioController.h"
#include "shell/ShellScenes.h"
#include "shell/UIToast.h"
#include "tests/level/LevelFixtures.h"
#include "tests/shell/ShellTestWorld.h"
#include "ui/level/LevelScreens.h"
#include "ui/level/UIComplete.h"
#include "ui/level/UIFail.h"
#include "ui/level/UIPause.h"
#include "ui/level/UISetting.h"
#include "ui/level/UISkipLevel.h"
#include "ui/level/UITimeUp.h"

#include <string>
#include <vector>

namespace screenstest {

class ScreensWorld : public shelltest::ShellTestWorld {
public:
    // Whether a rewarded ad, when asked for, is watched to the end.
    bool watchAds = true;
    std::vector<std::string> adsAsked;
    game::LevelController* controller = nullptr;
    // The course the race scene plays; the level's ID and mode come from the profile.
    packages::terrain::TerrainLevelData course = leveltest::FlatCourse(60.0f);
    std::function<void(game::LevelController&)> beforeRun;

    ScreensWorld() {
        engine::Log::SetConsole(std::getenv("SCREENS_LOG") == nullptr ? false : true);
        game::ResetLevelSeams();
        game::AddLevelSystems(*world, {.physics = true, .tweens = true, .input = true, .audio = false});
        game::RegisterLevelContent(*world);
        game::AddSceneContent(game::ShellMainScene, "test-level-controller", [this](engine::Scene& scene) {
            controller =
                scene.GetWorld().CreateObject("LevelController")->AddComponent<game::LevelController>();
        });
        game::AddSceneContent(game::ShellRaceScene, "test-level", [this](engine::Scene& scene) {
            game::DataManager* dm = game::DataManager::Instance();
            game::LevelSelection s;
            s.ID = dm->_player.currentLevel;
            s.Mode = dm->_player.currentMode;
            s.BaseTime = 20;
            s.Theme = "FOREST";
            s.data = course;
            s.record = dm->CurrentLevel();
            controller->SetLevel(std::move(s));
            if (beforeRun)
                beforeRun(*controller);
            game::BuildRaceScene(scene);
        });
        game::RegisterLevelScreens();
        // The shell's clearBike slot is left empty: dropping the bike while the race scene's
        // camera still follows it is not safe yet, so the next run places the same bike again.
        game::LevelSeams().showReward = [this](const std::string& reason, std::function<void()> onReward) {
            adsAsked.push_back(reason);
            if (watchAds && onReward)
                onReward();
        };
    }
    ~ScreensWorld() {
        game::ClearSceneContent();
        game::ResetLevelSeams();
    }

    // Boots to the garage.
    void Boot() {
        LoadMainScene();
        ASSERT_TRUE(RunUntil([this] { return GarageShown(); }, 15.0));
        RunFor(0.5);
    }
    // Drives from the garage into a run of the flat course.
    void Ride() {
        garage()->driveButton->Click();
        ASSERT_TRUE(RunUntil([this] { return controller->IsPlay(); }, 15.0));
    }

    game::DataManager& Data() const { return *game::DataManager::Instance(); }
    game::PlayerModel& Player() const { return Data()._player; }
    template <class T> T* Screen() const { return game::UIManager::GetUI<T>(); }
    template <class T> bool Shown() const {
        T* s = Screen<T>();
        return s && s->IsShow() && !s->Animating();
    }
    bool Active(engine::Button* b) const { return b && b->GetObject().ActiveInHierarchy(); }
    std::string ToastText() const {
        game::UIToast* t = Screen<game::UIToast>();
        return t && t->IsShow() ? t->Message() : std::string();
    }
};

} // namespace screenstest
