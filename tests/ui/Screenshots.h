#pragma once

// The game's screenshots, one shared table: each row names a screen, how the booted game reaches it
// and the picture it writes. Every row goes through the real boot (ScreensWorld: the game world as
// the game builds it, drawn offscreen at 960 x 540); the pictures land in
// $TMPDIR/crestline-shots to be looked at. A new screen adds its row here.

#include "ads/AdButtons.h"
#include "ads/AdmobNativeUI.h"
#include "ads/AdsController.h"
#include "ads/AdsSetup.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Strings.h"
#include "garage/GarageController.h"
#include "level/GhostManager.h"
#include "level/UIIngame.h"
#include "shell/DebugManager.h"
#include "shell/RouteController.h"
#include "shell/ShellSeams.h"
#include "tests/engine/render/GlTestContext.h"
#include "tests/ui/level/ScreensWorld.h"
#include "ui/garage/UIClaimCar.h"
#include "ui/garage/UIGarage.h"
#include "ui/garage/UIGarageCustomize.h"
#include "ui/level/UIWorldClass.h"
#include "ui/rewards/UIDaily.h"
#include "ui/rewards/UIGacha.h"
#include "ui/rewards/UILuckyBoard.h"
#include "ui/rewards/UILuckyBox.h"
#include "ui/rewards/UILuckyCard.h"
#include "ui/startup/StartupScreens.h"
#include "ui/startup/UILanguage.h"
#include "ui/startup/UIMoreGame.h"
#include "ui/startup/UIRate.h"
#include "ui/startup/UISelectAge.h"
#include "ui/startup/UIUpdate.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shots {

constexpr int Width = 960;
constexpr int Height = 540;

struct ShotRow {
    const char* screen;
    std::function<void(screenstest::ScreensWorld&)> reach;
    const char* file;
    // With advertising on, set up by this (the test ad network and the consent dialog).
    std::function<void(game::AdsDef&)> ads = {};
    // The game is built with the debug keys switched on (CRESTLINE_DEBUG_KEYS=1).
    bool debugKeys = false;
};

// Ads for a picture: every load fills in half a second; no opening interstitial, so the boot
// reaches the garage on the game clock.
inline void ShotAds(game::AdsDef& ads) {
    ads.enabled = true;
    adsdk::NetworkConfig net;
    net.defaults.fillRate = 1.0;
    net.defaults.latencyMin = net.defaults.latencyMax = 0.5;
    net.initLatency = 0.1;
    ads.network = net;
    consent::ConsentConfig c;
    c.geography = consent::ConsentConfig::Geography::NotEEA;
    ads.consent = c;
    game::AdsLayout layout =
        *game::LoadAdsLayout(engine::Resources::ContentRoot() / "ads" / "ads.json", nullptr);
    layout.inter.erase(layout.inter.begin());
    layout.openAd.clear();
    ads.layout = layout;
}

inline void PressKey(screenstest::ScreensWorld& game, SDL_Scancode key) {
    engine::Input& input = game.world->GetSystem<engine::InputSystem>()->Get();
    input.InjectKey(key, true);
    game.Step();
    input.InjectKey(key, false);
    game.Step();
}

inline void ReachGarage(screenstest::ScreensWorld& game) {
    game.LoadMainScene();
    // With the ads on, the boot offers a launch without ads first: "No thanks", as a player would.
    ASSERT_TRUE(game.RunUntil(
        [&] {
            auto* offer = game::UIManager::GetUI<game::UIRemoveAds>();
            if (offer && offer->IsShow() && !offer->Animating() && !offer->Done() && offer->btnDone &&
                offer->btnDone->GetObject().ActiveInHierarchy())
                offer->btnDone->Click();
            return game.GarageShown();
        },
        5.0));
    // This visit's welcome popup has been seen already: the garage stands alone.
    if (game::GarageController* controller = game::GarageController::Instance())
        controller->IsSpamPopup(false);
    game.RunFor(1.2);
}

// The garage with the ads started; then a full-screen ad shown as ask does it, a second in.
inline void ReachFullScreenAd(screenstest::ScreensWorld& game,
                              const std::function<void(game::AdsController&)>& ask) {
    ReachGarage(game);
    game::AdsController* ads = game::AdsController::Instance();
    ASSERT_NE(ads, nullptr);
    ASSERT_TRUE(game.RunUntil([&] { return ads->IsInterReady() && ads->IsRewardReady(); }, 5.0));
    ask(*ads);
    game.Step(75); // real frames: the game clock stands still under the ad
}

// Level 3 finished in 31.4 s on a 30 s course (three stars), four flips and twelve coins, the
// fourth completion: the complete screen counted out to its end.
inline void ReachComplete(screenstest::ScreensWorld& game) {
    game.Boot();
    game.Player().currentLevel = 3;
    game::LevelModel* level = game.Data().CurrentLevel();
    level->BaseGold = 300;
    level->BaseTime = 30;
    game.Ride();
    game.Player().completeCount = 4;
    game.controller->FlipCount = 4;
    game.controller->CoinCollected = 12;
    game.controller->timeLevel = 31.4f;
    game.controller->OnGoalReached();
    auto* screen = game.Screen<game::UIComplete>();
    ASSERT_TRUE(game.RunUntil([&] { return screen->IsShow() && game.Active(screen->nextButton); }, 12.0));
    game.RunFor(0.5);
}

inline void ReachPause(screenstest::ScreensWorld& game) {
    game.Boot();
    game.Player().currentLevel = 3;
    game.Ride();
    game.RunFor(0.5);
    game.world->FindObjectOfType<game::UIIngame>(true)->OnPause();
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<game::UIPause>(); }, 2.0));
}

// Level 3 of a mode with a kept run: the autopilot rides two and a half seconds of it and that is
// kept as the best run; then the level starts again and the rider waits at the start while the
// ghost rides off.
inline void ReachGhostRide(screenstest::ScreensWorld& game, int mode) {
    game.Boot();
    game.Data().SetCurrentMode(mode);
    game.Player().currentLevel = 3;
    game.Data().CurrentLevel()->Unlock = true;
    game.controller->autopilot = true;
    // Straight from the garage into the mode's level (the garage's Drive opens the classic list).
    game::RouteController::Instance()->StartLevel();
    ASSERT_TRUE(game.RunUntil([&] { return game.controller->IsPlay(); }, 15.0));
    ASSERT_EQ(game.controller->CurrentLevel()->Mode, mode);
    game.RunFor(2.5);
    auto* ghosts = game.controller->GetObject().GetComponent<game::GhostManager>();
    ASSERT_NE(ghosts, nullptr);
    ASSERT_TRUE(ghosts->StopRecord(true, game.controller->timeLevel, 0.0f, mode, 3));
    ghosts->FlushWrites();
    game.controller->autopilot = false;
    game.controller->RestartLevel();
    ASSERT_TRUE(game.RunUntil([&] { return game.controller->IsPlay(); }, 5.0));
    ASSERT_TRUE(ghosts->ghostPlaying);
    game.RunFor(1.6);
}

// The garage with the debug switch on: the admin panel beside it.
inline void ReachDebugPanel(screenstest::ScreensWorld& game) {
    ReachGarage(game);
    game::DebugManager* manager = game::DebugManager::Instance();
    ASSERT_NE(manager, nullptr);
    manager->ChangeDebugMode();
    manager->OnCurrency();
    game.RunFor(0.3);
}

// The customize screen on a tab (1 bikes .. 4 wheels) with entry `entry` (from 1) shown.
inline void ReachCustomize(screenstest::ScreensWorld& game, int tab, int entry) {
    ReachGarage(game);
    game.garage()->customizeButton->Click();
    auto* screen = game.Screen<game::UIGarageCustomize>();
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<game::UIGarageCustomize>(); }, 2.0));
    if (tab != 1) {
        screen->tabButtons[static_cast<size_t>(tab - 1)]->Click();
        game.RunFor(0.2);
    }
    game.RunFor(1.2); // every entry has popped in
    auto entries = screen->Entries(static_cast<game::CUSTOMIZE_SELECT>(tab));
    ASSERT_GE(entries.size(), static_cast<size_t>(entry));
    entries[static_cast<size_t>(entry - 1)]->button->Click();
    game.RunFor(0.5);
}

// A first start: the boot offers the language popup (or, with the language answered, the age).
template <class Popup> void ReachStartupPopup(screenstest::ScreensWorld& game, bool language) {
    game.LoadMainScene();
    game.route()->ShowLanguage = language;
    game.route()->ShowAge = true;
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<Popup>(); }, 6.0));
}

// The classic mode on level 8: the second page with stars won, the marker and four locks.
inline void ReachLevelSelect(screenstest::ScreensWorld& game) {
    game.Boot();
    const int stars[8] = {3, 2, 3, 1, 2, 3, 2, 0};
    for (game::LevelModel& level : game.Data().GetMode(0)->levels) {
        level.Unlock = level.ID <= 8;
        level.Star = level.ID <= 8 ? stars[level.ID - 1] : 0;
    }
    game.Player().currentLevel = 8;
    game.garage()->driveButton->Click();
    ASSERT_TRUE(game.RunUntil([&] { return game.LevelSelectSettled(); }, 5.0));
    game.RunFor(0.3);
}

// Ten levels open: CANDY can be played, VILLAGE still asks for level 20.
inline void ReachWorldClass(screenstest::ScreensWorld& game) {
    game.Boot();
    for (game::LevelModel& level : game.Data().GetMode(0)->levels)
        level.Unlock = level.ID <= 10;
    game::Seams(*game.world).garage.openWorldClass();
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<game::UIWorldClass>(); }, 3.0));
    game.RunFor(0.3);
}

// The garage up, then a reward popup opened over it the way the garage opens it.
template <class T> inline T* ReachReward(screenstest::ScreensWorld& game, const std::function<void()>& open) {
    ReachGarage(game);
    open();
    T* popup = game.Screen<T>();
    EXPECT_TRUE(game.RunUntil([&] { return game.Shown<T>(); }, 3.0));
    return popup;
}

// Day 3 of the calendar, not yet claimed: two days ticked, today glowing, the rest locked.
inline void ReachDaily(screenstest::ScreensWorld& game) {
    ReachReward<game::UIDaily>(game, [&] {
        game.Player().dayLogin = 3;
        game.Player().dailyReward = false;
        game.Player().dailyRewardShow = false;
        game::Seams(*game.world).garage.showDaily();
    });
    game.RunFor(0.3);
}

// The lucky spin a second and a half into a spin.
inline void ReachWheelSpinning(screenstest::ScreensWorld& game) {
    auto* gacha = ReachReward<game::UIGacha>(game, [&] { game::Seams(*game.world).garage.openGacha(false); });
    gacha->TurnButton->Click();
    game.RunFor(1.5);
}

// The lucky spin's win turned over on its card, a second after the wheel stopped.
inline void ReachWheelReward(screenstest::ScreensWorld& game) {
    auto* gacha = ReachReward<game::UIGacha>(game, [&] { game::Seams(*game.world).garage.openGacha(false); });
    gacha->TurnButton->Click();
    auto* wheel = dynamic_cast<game::UILuckyWheel*>(gacha->luckyGacha);
    ASSERT_TRUE(game.RunUntil([&] { return !wheel->IsSpinning(); }, 5.0));
    game.RunFor(1.0);
}

// The lucky box: the free card turned, the other two waiting for a video each.
inline void ReachLuckyCards(screenstest::ScreensWorld& game) {
    auto* box =
        ReachReward<game::UILuckyBox>(game, [] { game::UIManager::ShowPopup<game::UILuckyBox>(true); });
    ASSERT_TRUE(game.RunUntil([&] { return box->luckyGacha->Cards().size() == 3; }, 3.0));
    game.RunFor(0.6);
    box->luckyGacha->Cards()[1]->button->Click();
    game.RunFor(2.8);
}

// The lucky board with its highlight half-way round.
inline void ReachBoard(screenstest::ScreensWorld& game) {
    auto* board = ReachReward<game::UILuckyBoardPopup>(
        game, [] { game::UIManager::ShowPopup<game::UILuckyBoardPopup>(true); });
    board->btnGo->Click();
    game.RunFor(0.62);
}

inline const std::vector<ShotRow>& Rows() {
    static const std::vector<ShotRow> rows = {
        {"loading",
         [](screenstest::ScreensWorld& game) {
             game.LoadMainScene();
             game.RunFor(1.0);
         },
         "loading.png"},
        {"garage", ReachGarage, "garage.png"},
        {"garage locked bike",
         [](screenstest::ScreensWorld& game) {
             ReachGarage(game);
             game.garage()->nextButton->Click(); // bike 2, locked, with its price on the plate
             game.RunFor(0.5);
         },
         "garage-locked.png"},
        {"garage on keys",
         [](screenstest::ScreensWorld& game) {
             ReachGarage(game);
             PressKey(game, SDL_SCANCODE_UP); // the first key shows the focus on Drive
             EXPECT_EQ(game.ui->Navigation().Focused(), game.garage()->driveButton);
             // The ring on the settings button beside the balance.
             game.ui->Navigation().SetFocus(game.garage()->settingsButton);
             game.RunFor(0.2);
         },
         "garage-focus.png"},
        {"settings",
         [](screenstest::ScreensWorld& game) {
             ReachGarage(game);
             game.garage()->settingsButton->Click();
             ASSERT_TRUE(game.RunUntil([&] { return game.Shown<game::UISetting>(); }, 2.0));
         },
         "screen-setting.png"},
        {"complete", ReachComplete, "complete-screen.png"},
        {"pause on keys",
         [](screenstest::ScreensWorld& game) {
             ReachPause(game);
             game.ui->Navigation().SetFocus(game.Screen<game::UIPause>()->btnRestart);
             game.Step();
         },
         "pause-screen.png"},
        {"fail",
         [](screenstest::ScreensWorld& game) {
             game.CrashOnLevelThree();
             game.RunFor(4.0); // replay is offered after three and a half seconds
         },
         "screen-fail.png"},
        {"time up",
         [](screenstest::ScreensWorld& game) {
             game.RunOutOfTime();
             game.RunFor(4.0);
         },
         "screen-timeup.png"},
        {"skip", [](screenstest::ScreensWorld& game) { game.FailTwiceOnLevelFour(); }, "screen-skip.png"},
        {"ghost ride-along", [](screenstest::ScreensWorld& game) { ReachGhostRide(game, 0); },
         "level-ghost.png"},
        {"race against the ghost",
         [](screenstest::ScreensWorld& game) {
             ReachGhostRide(game, 3);
             EXPECT_FALSE(game.world->FindObjectOfType<game::UIIngame>(true)->GapText().empty());
         },
         "level-race-ghost.png"},
        {"debug panel", ReachDebugPanel, "garage-debug.png", {}, true},
        // Bike 2 is bought with gold, rider 4 built from blueprints, helmet 3 unlocked by ads.
        {"customize bikes", [](screenstest::ScreensWorld& game) { ReachCustomize(game, 1, 2); },
         "customize-bikes.png"},
        {"customize riders", [](screenstest::ScreensWorld& game) { ReachCustomize(game, 2, 4); },
         "customize-riders.png"},
        {"customize helmets", [](screenstest::ScreensWorld& game) { ReachCustomize(game, 3, 3); },
         "customize-helmets.png"},
        {"customize wheels", [](screenstest::ScreensWorld& game) { ReachCustomize(game, 4, 1); },
         "customize-wheels.png"},
        {"claim bike",
         [](screenstest::ScreensWorld& game) {
             ReachCustomize(game, 1, 2);
             game.Player().currentGold = 1200; // short of the 5,000
             game.Screen<game::UIGarageCustomize>()->bar->btnBuy->Click();
             ASSERT_TRUE(game.RunUntil([&] { return game.Shown<game::UIClaimCar>(); }, 2.0));
             game.RunFor(0.5);
         },
         "claim-bike.png"},
        {"free item",
         [](screenstest::ScreensWorld& game) {
             ReachGarage(game);
             auto* popup = game.Screen<game::UIFreeItem>();
             popup->draw = [](int) { return 0; }; // a bike
             game::Seams(*game.world).garage.openFreeItem();
             ASSERT_TRUE(game.RunUntil([&] { return game.Shown<game::UIFreeItem>(); }, 2.0));
             game.RunFor(2.5); // the close button is there
         },
         "free-item.png"},
        {"level select", ReachLevelSelect, "screen-level-select.png"},
        {"world class", ReachWorldClass, "screen-world-class.png"},
        {"unlock mode",
         [](screenstest::ScreensWorld& game) {
             game.Boot();
             game.Data().levels.UnlockMode(1, false);
             game.Data().modeToUnlock = 1;
             game::Seams(*game.world).garage.showUnlockMode();
             ASSERT_TRUE(game.RunUntil([&] { return game.Shown<game::UIUnlockMode>(); }, 3.0));
             game.RunFor(0.3);
         },
         "screen-unlock-mode.png"},
        {"daily", ReachDaily, "reward-daily.png"},
        {"wheel", ReachWheelSpinning, "reward-wheel.png"},
        {"wheel reward", ReachWheelReward, "reward-wheel-won.png"},
        {"lucky cards", ReachLuckyCards, "reward-cards.png"},
        {"lucky board", ReachBoard, "reward-board.png"},
        {"level bike dressed",
         [](screenstest::ScreensWorld& game) {
             game.Boot();
             game.Player().currentLevel = 3;
             game.Player().currentChar = 3;
             game.Player().currentHelmet = 5;
             game.Player().currentWheel = 6;
             game.Ride();
             game.RunFor(1.5);
         },
         "level-bike.png"},
        {"ad interstitial",
         [](screenstest::ScreensWorld& game) {
             ReachFullScreenAd(game, [](game::AdsController& ads) {
                 ads.firstStart = false;
                 ads.lastAdTime = ads.Now() - 100.0;
                 ads.ShowInter("Level_Complete", {});
             });
         },
         "ad-interstitial.png", ShotAds},
        {"ad rewarded",
         [](screenstest::ScreensWorld& game) {
             ReachFullScreenAd(game, [](game::AdsController& ads) { ads.ShowReward(game::ADTYPE::REVIVE); });
         },
         "ad-rewarded.png", ShotAds},
        {"ad banner and mrec",
         [](screenstest::ScreensWorld& game) {
             ReachGarage(game);
             game::AdsController* ads = game::AdsController::Instance();
             ASSERT_NE(ads, nullptr);
             ASSERT_TRUE(game.RunUntil([&] { return ads->bannerSmall && ads->bannerSmall->Visible(); }, 5.0));
             ads->ShowMrec(game::MrecName::Mrec_Default, true, game::RectanglePosition::Right);
             ASSERT_TRUE(game.RunUntil(
                 [&] { return ads->FindMrec(game::MrecName::Mrec_Default)->mrecBanner->Visible(); }, 5.0));
             game.RunFor(0.3);
         },
         "ad-banner-mrec.png", ShotAds},
        {"ad native banner",
         [](screenstest::ScreensWorld& game) {
             ReachGarage(game);
             game::AdsController* ads = game::AdsController::Instance();
             ASSERT_NE(ads, nullptr);
             ASSERT_TRUE(game.RunUntil(
                 [&] {
                     return ads->nativeBannerPanel && ads->nativeBannerPanel->GetObject().ActiveInHierarchy();
                 },
                 5.0));
             game.RunFor(0.3);
         },
         "ad-native.png",
         [](game::AdsDef& ads) {
             ShotAds(ads);
             ads.layout->useSmallBanner = false;
         }},
        {"settings with privacy options",
         [](screenstest::ScreensWorld& game) {
             ReachGarage(game);
             game.garage()->settingsButton->Click();
             ASSERT_TRUE(game.RunUntil([&] { return game.Shown<game::UISetting>(); }, 2.0));
         },
         "screen-setting-privacy.png",
         [](game::AdsDef& ads) {
             ShotAds(ads);
             ads.consent->geography = consent::ConsentConfig::Geography::EEA;
             ads.consent->autoAnswer = consent::ConsentConfig::AutoAnswer::Consent;
         }},
        {"consent dialog",
         [](screenstest::ScreensWorld& game) {
             game.LoadMainScene();
             ASSERT_TRUE(
                 game.RunUntil([&] { return consent::ConsentSdk::Of(*game.world).FormShowing(); }, 10.0));
             game.RunFor(0.3);
         },
         "consent-dialog.png",
         [](game::AdsDef& ads) {
             ShotAds(ads);
             ads.consent->geography = consent::ConsentConfig::Geography::EEA;
         }},
        {"splash",
         [](screenstest::ScreensWorld& game) {
             game::BuildSplashScene(*game.world);
             game.RunFor(0.3);
         },
         "splash.png"},
        {"language",
         [](screenstest::ScreensWorld& game) {
             ReachStartupPopup<game::UILanguage>(game, true);
             game.RunFor(1.0); // the countdown runs
         },
         "startup-language.png"},
        {"age",
         [](screenstest::ScreensWorld& game) {
             ReachStartupPopup<game::UISelectAge>(game, false);
             game.Screen<game::UISelectAge>()->btnNext->Click();
             game.Screen<game::UISelectAge>()->btnNext->Click();
             game.RunFor(0.7);
         },
         "startup-age.png"},
        {"rate",
         [](screenstest::ScreensWorld& game) {
             ReachGarage(game);
             ASSERT_TRUE(game::LevelSeams(*game.world).showRate());
             ASSERT_TRUE(game.RunUntil([&] { return game.Shown<game::UIRate>(); }, 2.0));
         },
         "startup-rate.png"},
        {"update",
         [](screenstest::ScreensWorld& game) {
             game.LoadMainScene();
             game.Step(2);
             game.Data().Remote().Version = "9.0";
             ASSERT_TRUE(game.RunUntil([&] { return game.Shown<game::UIUpdate>(); }, 6.0));
         },
         "startup-update.png"},
        {"more games",
         [](screenstest::ScreensWorld& game) {
             ReachGarage(game);
             game::Seams(*game.world).garage.openMoreGames();
             ASSERT_TRUE(game.RunUntil([&] { return game.Shown<game::UIMoreGame>(); }, 2.0));
             game.RunFor(1.0); // every game has popped in
         },
         "startup-moregames.png"},
        {"garage in German",
         [](screenstest::ScreensWorld& game) {
             ASSERT_TRUE(engine::Strings::Of(*game.world).SetLanguage("de"));
             ReachGarage(game);
         },
         "garage-de.png"},
    };
    return rows;
}

inline const ShotRow& Row(const std::string& screen) {
    for (const ShotRow& row : Rows())
        if (screen == row.screen)
            return row;
    ADD_FAILURE() << "no screenshot row " << screen;
    return Rows().front();
}

inline std::string ShotPath(const std::string& file) {
    auto folder = std::filesystem::temp_directory_path() / "crestline-shots";
    std::filesystem::create_directories(folder);
    return (folder / file).string();
}

// The booted game drawn offscreen, with no network unless asked.
inline shelltest::ShellWorldDef
OffscreenDef(engine::NetworkReachability network = engine::NetworkReachability::NotReachable) {
    shelltest::ShellWorldDef def;
    def.network = network;
    def.video = engine::testing::OffscreenVideo();
    if (def.video)
        def.video->Resize(Width, Height);
    return def;
}

// Reaches the row's screen in the game and writes its picture; returns the frame.
inline engine::Image Shoot(screenstest::ScreensWorld& game, const ShotRow& row) {
    row.reach(game);
    engine::Image frame = game.render->GetRenderer()->CaptureFrame();
    EXPECT_EQ(engine::SavePng(frame, ShotPath(row.file)), "") << row.screen;
    return frame;
}

} // namespace shots
