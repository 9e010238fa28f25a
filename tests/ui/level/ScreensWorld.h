#pragma once

// The headless game with the level screens, as the game world builder makes it: the real shell
// (boot, garage, popups, toast, saves in a temp folder), level play (the controller in the main
// scene, the shipped courses in the race scene) and the six level screens. Rewarded ads are the one
// stand-in: no ads provider exists, so a test says whether the player "watched" the video.

#include "data/DataManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "level/LevelController.h"
#include "level/LevelPlay.h"
#include "level/ScoreText.h"
#include "level/UIIngame.h"
#include "shell/AudioController.h"
#include "shell/ShellScenes.h"
#include "shell/UIToast.h"
#include "tests/sdk/ServiceStandIns.h"
#include "tests/shell/ShellTestWorld.h"
#include "ui/level/LevelScreens.h"
#include "ui/level/UIComplete.h"
#include "ui/level/UIFail.h"
#include "ui/level/UILevel.h"
#include "ui/level/UIPause.h"
#include "ui/level/UISetting.h"
#include "ui/level/UISkipLevel.h"
#include "ui/level/UITimeUp.h"

#include <string>
#include <vector>

namespace screenstest {

class ScreensWorld : public shelltest::ShellTestWorld {
    static shelltest::ShellWorldDef Def(const game::LevelScreensDef& screens, bool autopilot,
                                        shelltest::ShellWorldDef def = {}) {
        def.play.autopilot = autopilot;
        def.screens = screens;
        return def;
    }

public:
    // Whether a rewarded ad, when asked for, is watched to the end.
    bool watchAds = true;
    std::vector<std::string> adsAsked;
    game::LevelController* controller = nullptr;

    explicit ScreensWorld(const game::LevelScreensDef& screens = {}, bool autopilot = false,
                          const shelltest::ShellWorldDef& base = {})
        : ShellTestWorld(Def(screens, autopilot, base)) {
        engine::Log::SetConsole(std::getenv("SCREENS_LOG") != nullptr);
        sdktest::Install(*world, std::make_unique<sdktest::RewardedFn>(
                                     [this](const std::string& reason, std::function<void()> onReward) {
                                         adsAsked.push_back(reason);
                                         if (watchAds && onReward)
                                             onReward();
                                         return true;
                                     }));
    }

    // Boots to the garage.
    void Boot() {
        LoadMainScene();
        ASSERT_TRUE(RunUntil([this] { return GarageShown(); }, 15.0));
        controller = game::LevelController::instance();
        ASSERT_NE(controller, nullptr);
        RunFor(0.5);
    }
    // Drives from the garage into a run of the current level: Drive opens the level select, whose
    // play button starts the level (opened first, as if the player had reached it).
    void Ride() {
        if (game::LevelModel* level = Data().CurrentLevel())
            level->Unlock = true;
        garage()->driveButton->Click();
        ASSERT_TRUE(RunUntil([this] { return LevelSelectSettled(); }, 5.0));
        Screen<game::UILevel>()->raceButton->Click();
        ASSERT_TRUE(RunUntil([this] { return controller->IsPlay(); }, 15.0));
    }
    bool LevelSelectSettled() const {
        game::UILevel* select = Screen<game::UILevel>();
        return select && Shown<game::UILevel>() && select->Settled();
    }

    // The ways into the level screens that tests and the screenshot table share.
    // Level 3 ridden and crashed: the fail screen.
    game::UIFail* CrashOnLevelThree() {
        Boot();
        Player().currentLevel = 3;
        Ride();
        controller->StartRoutine(controller->CrashCar());
        EXPECT_TRUE(RunUntil([&] { return Screen<game::UIFail>()->IsShow(); }, 6.0));
        return Screen<game::UIFail>();
    }
    // Level 3 with a one-second limit: the time-up offer.
    game::UITimeUp* RunOutOfTime() {
        Boot();
        controller->config.UseTimeUp = true;
        controller->config.TimeUpValue = 1.0f;
        controller->config.MaxRevive = 3;
        Player().currentLevel = 3;
        Ride();
        EXPECT_TRUE(RunUntil([&] { return Shown<game::UITimeUp>(); }, 6.0));
        return Screen<game::UITimeUp>();
    }
    // Level 4: crash, revive, crash again; the second fail in a row brings the skip offer.
    game::UISkipLevel* FailTwiceOnLevelFour() {
        Boot();
        Player().currentLevel = 4;
        Data().CurrentLevel()->Star = 2;
        Data().CurrentLevel()->Time = 41.5f;
        Ride();
        controller->StartRoutine(controller->CrashCar());
        EXPECT_TRUE(RunUntil([&] { return Shown<game::UIFail>(); }, 6.0));
        Screen<game::UIFail>()->btnContinue->Click();
        EXPECT_TRUE(RunUntil([&] { return controller->IsPlay(); }, 3.0));
        RunFor(0.5);
        controller->StartRoutine(controller->CrashCar());
        EXPECT_TRUE(RunUntil([&] { return Shown<game::UISkipLevel>(); }, 6.0));
        return Screen<game::UISkipLevel>();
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
