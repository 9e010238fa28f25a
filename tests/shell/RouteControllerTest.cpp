#include "shell/RouteController.h"

#include "data/DataManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "shell/AudioController.h"
#include "shell/SocialSdk.h"
#include "shell/UIInit.h"
#include "shell/UIToast.h"
#include "tests/sdk/ServiceStandIns.h"
#include "tests/shell/ShellTestWorld.h"
#include "ui/level/UILevel.h"
#include "ui/startup/UIUpdate.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;
using game::RouteController;
using game::StartupScreen;
using shelltest::ShellTestWorld;
using shelltest::ShellWorldDef;
using State = RouteController::State;

namespace {

// Without a network the loading bar does not hold the boot back, so the garage comes after about
// 2.65 s instead of 3.35 s.
ShellWorldDef Offline() {
    ShellWorldDef def;
    def.network = NetworkReachability::NotReachable;
    return def;
}

// The start-up screens that do exist in a test: recorded and closed at once.
struct ScreenLog {
    std::vector<StartupScreen> shown;
    // The hook keeps a pointer to this log, so the log has to outlive the world; tests declare it
    // before their game.
    void Install(engine::World& world) {
        game::Seams(world).showStartupScreen = [this](StartupScreen s, std::function<void()> closed) {
            shown.push_back(s);
            // Reports the screen as closed within the same call, so the start-up flow never waits
            // for a player. The callback may be empty.
            if (closed)
                closed();
            return true;
        };
    }
};

} // namespace

TEST(RouteControllerBoot, OnlineWithoutRemoteSettingsChecksOnceAtTwoPointSixAndReachesTheGarage) {
    ShellTestWorld game;
    game.LoadMainScene();
    // -1 means not seen yet; the polling below stores just the first moment of each.
    double handOver = -1, garageAt = -1;
    ASSERT_TRUE(game.RunUntil(
        [&] {
            // The loading screen may not exist in the earliest frames, hence the null check.
            if (handOver < 0 && game.loading() && game.loading()->HandedOver())
                handOver = game.Since();
            if (garageAt < 0 && game.GarageShown())
                garageAt = game.Since();
            return garageAt >= 0;
        },
        10.0));
    RouteController* route = game.route();
    EXPECT_EQ(route->CheckUpdateRuns(), 1);
    // The check waits 2.6 s for remote settings; none are installed here, so it runs when that
    // wait is over.
    EXPECT_NEAR(route->CheckUpdateTime(), 2.63, 0.05);
    // Consent runs at once (no consent component), 0.1 s later the opening loads count as done, and
    // the bar, then fast, is full 0.6 s after that.
    EXPECT_NEAR(handOver, 3.35, 0.1);
    EXPECT_LT(garageAt, handOver + 0.1);
    EXPECT_EQ(route->CurrentState(), State::Garage);
    EXPECT_TRUE(route->InitDone());
    EXPECT_EQ(game.LoadsOf(game::scenes::Garage), 1);
    // The main scene stays loaded and at most one other scene sits beside it.
    EXPECT_LE(game.maxScenes, 2);
    // A first launch has no save, so the boot itself must have written the new profile.
    EXPECT_TRUE(std::filesystem::exists(game.folder / "test.gd"));
    EXPECT_EQ(game::SocialSdk::InitCalls(), 1);

    // Five more seconds, in which a second run of the check would show.
    game.RunFor(5.0);
    EXPECT_EQ(route->CheckUpdateRuns(), 1) << "the update check does its work once";
    EXPECT_FALSE(game.loading()->GetObject().ActiveSelf()) << "the garage sent the loading screen away";
}

TEST(RouteControllerBoot, OfflineTheBarIsFullAtOnceAndTheGarageFollowsTheUpdateCheck) {
    ShellTestWorld game(Offline());
    game.LoadMainScene();
    // One second is well before the update check, so this sees a full bar that is still held back.
    game.RunFor(1.0);
    EXPECT_FLOAT_EQ(game.loading()->FillAmount(), 1.0f) << "offline the bar runs fast from the start";
    EXPECT_FALSE(game.loading()->HandedOver()) << "but waits for the update check";
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 5.0));
    // The bar is already full, so the hand-over follows the check directly, without the 0.7 s or
    // so that an online boot spends on consent and filling.
    EXPECT_NEAR(game.Since(), 2.65, 0.1);
    EXPECT_EQ(game.route()->ConsentRequests(), 1);

    // The network comes back: exactly one more consent request, however long it stays.
    Reachability::SetOverride(NetworkReachability::ViaLAN);
    game.RunFor(2.0);
    EXPECT_EQ(game.route()->ConsentRequests(), 2);
    // Losing the network and getting it back a second time must not ask again: the count stays at
    // 2, one from the boot and one from the first return.
    Reachability::SetOverride(NetworkReachability::NotReachable);
    game.RunFor(0.5);
    Reachability::SetOverride(NetworkReachability::ViaLAN);
    game.RunFor(0.5);
    EXPECT_EQ(game.route()->ConsentRequests(), 2);
}

TEST(RouteControllerBoot, RemoteSuccessBeforeTheWaitRunsTheCheckEarlyAndTheLaterCallDoesNothing) {
    ShellTestWorld game;
    // A remote side that answers at once, through the dispatcher as the real one does.
    sdktest::Install(*game.world,
                     std::make_unique<sdktest::RemoteSettingsFn>([](std::function<void()> success) {
                         // Queued, not called here, so the answer arrives from the dispatcher
                         // after Start has returned.
                         MainThreadDispatcher::Enqueue(std::move(success));
                     }));
    game.LoadMainScene();
    // Runs past 2.6 s, when the timed call comes as well and must find the work already done.
    game.RunFor(4.0);
    EXPECT_EQ(game.route()->CheckUpdateRuns(), 1);
    EXPECT_LT(game.route()->CheckUpdateTime(), 0.3);
}

TEST(RouteControllerBoot, AForcedUpdateEndsTheRoadAtTheUpdateMessage) {
    ShellTestWorld game;
    game.LoadMainScene();
    game.Step(2); // the profile is loaded in the first frame
    // Set long before the check at about 2.6 s, which compares it with the running version.
    game::DataManager::Instance()->Remote().Version = "1.0.1";
    // More than ten times the length of a normal boot, so a route that was merely delayed, not
    // ended, would be noticed.
    game.RunFor(40.0);
    RouteController* route = game.route();
    EXPECT_EQ(route->CurrentState(), State::ForcedUpdate);
    EXPECT_FALSE(route->InitDone());
    EXPECT_FALSE(game.loading()->HandedOver());
    EXPECT_FALSE(game.GarageShown());
    auto* update = game::UIManager::GetUI<game::UIUpdate>();
    ASSERT_NE(update, nullptr);
    EXPECT_TRUE(update->IsShow()) << "the update screen is the end of the road";
}

TEST(RouteControllerBoot, RemoteSettingsThatForceAnUpdateAtOnceEndTheRoadToo) {
    ShellTestWorld game;
    // The fetch lands within the first frames and brings a newer minimum version.
    sdktest::Install(*game.world,
                     std::make_unique<sdktest::RemoteSettingsFn>([](std::function<void()> success) {
                         MainThreadDispatcher::Enqueue([success = std::move(success)] {
                             // The version has to be in place before success is called, because
                             // success sets off the check that reads it.
                             game::DataManager::Instance()->Remote().Version = "1.0.1";
                             success();
                         });
                     }));
    game.LoadMainScene();
    game.RunFor(40.0);
    RouteController* route = game.route();
    EXPECT_LT(route->CheckUpdateTime(), 0.3);
    EXPECT_EQ(route->CurrentState(), State::ForcedUpdate);
    EXPECT_FALSE(game.loading()->HandedOver());
    EXPECT_FALSE(game.GarageShown());
}

TEST(RouteControllerBoot, TheSaveFilesDebugLinesFollowTheBootSwitch) {
    for (bool verbose : {true, false}) {
        engine::Log::SetConsole(false);
        // Declared outside the block, so it also catches what the world logs while it is being
        // destroyed. It records lines even with the console switched off.
        LogCapture log;
        {
            ShellWorldDef def;
            def.logDebug = verbose;
            ShellTestWorld game(def);
            game.LoadMainScene();
            ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 10.0));
        }
        // A first start: no save yet, then the new profile is written.
        EXPECT_EQ(log.Contains("[LoadData] Error test NOT found"), verbose);
        EXPECT_EQ(log.Contains("[FileData] Save Done: test"), verbose);
    }
}

// Progress the player may lose is never lost silently: each case shows its toast during the boot.
TEST(RouteControllerBoot, SaveTroubleAtTheStartIsToldWithAToast) {
    // The function spoils the folder before the boot, and the message is the exact text the toast
    // must show.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& folder)> plant;
        const char* message;
    };
    // In the first row both files are spoilt, so neither can supply the profile. In the second a
    // directory takes the name of the save file, which makes writing fail even for a user whom
    // file permissions would not stop.
    const Case cases[] = {
        {"save and backup garbled",
         [](const auto& folder) {
             test::WriteRaw(folder / "test.gd", "garbled");
             test::WriteRaw(folder / "test.gd.bak", "garbled too");
         },
         game::UIInit::ProfileUnreadableText},
        {"save cannot be written",
         [](const auto& folder) { std::filesystem::create_directory(folder / "test.gd"); },
         game::UIInit::SaveFailedText},
    };
    for (const Case& c : cases) {
        LogCapture quiet;
        ShellTestWorld game;
        // Has to happen before the main scene runs, since the profile is read in its first frame.
        c.plant(game.folder.Path());
        game.LoadMainScene();
        game.Step(3);
        auto* toast = game::UIManager::GetUI<game::UIToast>();
        ASSERT_NE(toast, nullptr) << c.what;
        EXPECT_TRUE(toast->IsShow()) << c.what;
        EXPECT_EQ(toast->Message(), c.message) << c.what;
    }
}

TEST(RouteControllerBoot, StartUpScreensOfferLanguageThenAgeOnTheNextLaunch) {
    // Shared by both launches and declared before either world, which it has to outlive.
    ScreenLog screens;
    {
        ShellWorldDef def;
        def.startupPopups = true;
        ShellTestWorld game(def);
        screens.Install(*game.world);
        game.LoadMainScene();
        ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 10.0));
        ASSERT_EQ(screens.shown.size(), 1u);
        EXPECT_EQ(screens.shown[0], StartupScreen::Language);
        EXPECT_TRUE(game.route()->FirstLoad());
    }
    {
        ShellWorldDef def;
        def.startupPopups = true;
        ShellTestWorld game(def);
        // Drops the entry of the first launch, so that the count below is about the second alone.
        screens.shown.clear();
        screens.Install(*game.world);
        game.LoadMainScene();
        game.Step(2);
        // Plays the part of a language chosen on an earlier launch. It comes after the first
        // frame, which loads the profile, and before the hand-over, after which the screens are
        // offered.
        game::DataManager::Instance()->_player.chooseLang = true;
        ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 10.0));
        ASSERT_EQ(screens.shown.size(), 1u);
        EXPECT_EQ(screens.shown[0], StartupScreen::SelectAge);
    }
}

// However the opening interstitial ends, the game goes on exactly once.
TEST(RouteControllerBoot, TheHandOverHappensExactlyOnceWhateverTheOpeningAdDoes) {
    // The rows differ in how the ad reports back: once, twice, never, or late. With no report at
    // all only the safety timeout can move the game on, so that row allows HandOverSafety plus
    // half a second.
    struct Case {
        const char* name;
        int doneCalls;      // how often the ad reports back at once
        double adSeconds;   // > 0: the ad stays up this long with the game clock stopped, then closes
        double garageAfter; // the garage comes within this long of the hand-over
    } cases[] = {
        {"closed at once", 1, 0.0, 0.5},
        {"reported twice", 2, 0.0, 0.5},
        {"failed to show and never reports", 0, 0.0, game::UILoading::HandOverSafety + 0.5},
        {"a long ad on screen", 0, 25.0, 25.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenLog screens;
        ShellTestWorld game;
        screens.Install(*game.world);
        std::function<void()> pending;
        int doneCalls = c.doneCalls;
        double adSeconds = c.adSeconds;
        // The service is owned by this same world, so the pointer it captures is valid whenever
        // the service can be called.
        World* world = game.world.get();
        sdktest::Install(*world, std::make_unique<sdktest::InterSplashFn>(
                                     [&pending, doneCalls, adSeconds, world](std::function<void()> done) {
                                         // Reports from inside the ShowInterSplash call itself;
                                         // the second report in the "reported twice" row must have
                                         // no effect.
                                         for (int i = 0; i < doneCalls; ++i)
                                             done();
                                         if (adSeconds > 0) {
                                             // Stops the game clock as a full-screen ad would and
                                             // keeps the callback, so the test decides when the ad
                                             // closes.
                                             world->Time().SetTimeScale(0.0f);
                                             pending = done;
                                         }
                                     }));
        game.LoadMainScene();
        ASSERT_TRUE(game.RunUntil([&] { return game.loading()->HandedOver(); }, 5.0));
        // Measured in real time, because the game clock stands still in the long ad row.
        double realStart = world->Time().RealTimeSinceStart();
        if (c.adSeconds > 0) {
            for (double t = 0; t < c.adSeconds; t += ShellTestWorld::Frame)
                game.Step();
            EXPECT_TRUE(screens.shown.empty()) << "nothing goes on while the ad is up";
            // The clock starts again before the report, so the game goes on with time running.
            world->Time().SetTimeScale(1.0f);
            pending();
        }
        ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, c.garageAfter + 1.0));
        // The RunUntil above allows a whole second extra, just to get an answer; this is the real
        // limit.
        EXPECT_LT(world->Time().RealTimeSinceStart() - realStart, c.garageAfter + 0.2);
        // Waits out the safety timeout too: if it still fired after the ad had reported, a second
        // screen would be recorded.
        game.RunFor(game::UILoading::HandOverSafety + 1.0);
        EXPECT_EQ(screens.shown.size(), 1u) << "GetUserInfo ran once";
    }
}

TEST(RouteControllerBoot, AGarageThatWillNotLoadIsRetriedThenThePlayerIsTold) {
    LogCapture log;
    ShellTestWorld game;
    game.LoadMainScene();
    // The route exists once the main scene is loaded, and the garage is not requested until later
    // in the boot, so the wrong name is in place in time.
    game.route()->garageScene = "1_Missing";
    game.RunFor(12.0);
    // Each try logs one line with this word, so the count is the number of tries.
    EXPECT_EQ(log.Count("attempt"), RouteController::GarageLoadAttempts);
    EXPECT_TRUE(log.Contains("attempt 3 of 3"));
    EXPECT_FALSE(game.route()->InitDone());
    auto* toast = game::UIManager::GetUI<game::UIToast>();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->IsShow());
    EXPECT_EQ(toast->Message(), RouteController::GarageFailedMessage);
}

// Brings every test to a garage that is already showing. The offline world makes the boot shorter,
// and the extra half second lets the last of it settle before a test starts a transition.
class RouteControllerRoutes : public ::testing::Test {
protected:
    void SetUp() override {
        game.LoadMainScene();
        ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 10.0));
        game.RunFor(0.5);
    }
    ShellTestWorld game{Offline()};
};

TEST_F(RouteControllerRoutes, StartLevelTwiceAndPrepareGarageMeanwhileMakeOneTransition) {
    RouteController* route = game.route();
    route->StartLevel();
    game.Step();
    // Both this call and the next arrive while the first transition is running and must be
    // dropped, not queued.
    route->StartLevel();
    route->PrepareGarage();
    EXPECT_TRUE(route->TransitionRunning());
    ASSERT_TRUE(game.RunUntil([&] { return !route->TransitionRunning(); }, 5.0));
    // A queued request would start its own transition in this second and change the counts below.
    game.RunFor(1.0);
    EXPECT_EQ(game.LoadsOf(game::scenes::Race), 1);
    EXPECT_EQ(game.LoadsOf(game::scenes::Garage), 1) << "the garage was not loaded again";
    EXPECT_EQ(route->CurrentState(), State::Level);
    // Index 0 is the main scene; the race or the garage takes the place after it.
    EXPECT_EQ(game.world->GetSceneAt(1)->Name(), game::scenes::Race);
    EXPECT_LE(game.maxScenes, 2);

    // The same call that was dropped before is accepted now that no transition is running.
    route->PrepareGarage();
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown() && !route->TransitionRunning(); }, 5.0));
    EXPECT_EQ(route->CurrentState(), State::Garage);
    EXPECT_EQ(game.world->GetSceneAt(1)->Name(), game::scenes::Garage);
    EXPECT_LE(game.maxScenes, 2);
}

TEST_F(RouteControllerRoutes, AFailedLevelLoadReturnsToTheGarage) {
    RouteController* route = game.route();
    // No such scene exists, so the load fails after the garage has been left.
    route->raceScene = "2_Missing";
    route->StartLevel();
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown() && !route->TransitionRunning(); }, 8.0));
    game.RunFor(0.5);
    EXPECT_EQ(route->CurrentState(), State::Garage);
    EXPECT_FALSE(game.loading()->GetObject().ActiveSelf());
    // The main scene and the garage: nothing is left over from the failed load.
    EXPECT_EQ(game.world->SceneCount(), 2);
}

TEST_F(RouteControllerRoutes, MusicIsFullInTheGarageAndHalfInALevel) {
    // Changed after the boot, so StartGarage has to read the profile again to apply it.
    game::DataManager::Instance()->_player.music = 0.8f;
    auto* audio = game::AudioController::Instance();
    game.route()->StartGarage();
    EXPECT_FLOAT_EQ(audio->MusicSource()->Volume(), 0.8f);
    game.RunFor(0.5);
    game.route()->StartLevel();
    game.Step();
    // 0.8 * 0.5 = 0.4, already one frame into the transition: the music drops when the level is
    // requested, not when it has loaded.
    EXPECT_FLOAT_EQ(audio->MusicSource()->Volume(), 0.4f);
    ASSERT_TRUE(game.RunUntil([&] { return !game.route()->TransitionRunning(); }, 5.0));
    game.route()->PrepareGarage();
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 5.0));
    EXPECT_FLOAT_EQ(audio->MusicSource()->Volume(), 0.8f);
}

TEST_F(RouteControllerRoutes, TheDriveButtonLeadsThroughTheLevelSelectIntoALevel) {
    game.garage()->driveButton->Click();
    auto* select = game::UIManager::GetUI<game::UILevel>();
    ASSERT_NE(select, nullptr);
    // Waits until the screen is shown, has stopped moving and has settled, so the click lands on a
    // level select at rest.
    ASSERT_TRUE(
        game.RunUntil([&] { return select->IsShow() && !select->Animating() && select->Settled(); }, 5.0));
    select->raceButton->Click();
    EXPECT_TRUE(game.route()->TransitionRunning());
    ASSERT_TRUE(game.RunUntil([&] { return game.route()->CurrentState() == State::Level; }, 5.0));
}

// 0 and -3 are raised to 1 and 15 is kept. Infinity would pass a plain lower limit but also comes
// out as 1, since a banner with an endless period would never be refreshed.
TEST(RouteControllerBanner, PeriodsFromTheSaveOrTheRemoteSideAreAtLeastASecond) {
    struct Case {
        float in, out;
    } cases[] = {{15.0f, 15.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {-3.0f, 1.0f}, {NAN, 1.0f}, {INFINITY, 1.0f}};
    for (auto c : cases)
        EXPECT_EQ(RouteController::BannerPeriod(c.in), c.out) << c.in;
}

TEST(RouteControllerBanner, APopupHidesTheNativeBannerAndItIsNotRefreshedMeanwhile) {
    ShellTestWorld game;
    // The world owns the service, so this reference is good for as long as game lives.
    sdktest::NativeBannerAds& ads =
        sdktest::Install(*game.world, std::make_unique<sdktest::NativeBannerAds>());
    game.LoadMainScene();
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 10.0));
    RouteController* route = game.route();
    // Without an argument this reads the flag; with one, as below, it sets the flag and switches
    // the view.
    EXPECT_TRUE(route->ShowNativeBanner());
    EXPECT_EQ(ads.viewChanges, 0) << "entering the game sets the flag only";
    EXPECT_EQ(ads.requests, 1);
    // Just past one period of 15 s and well short of a second, so exactly one refresh is due.
    game.RunFor(15.5);
    EXPECT_EQ(ads.requests, 2) << "refreshed every 15 s";

    route->ShowNativeBanner(false);
    EXPECT_FALSE(route->ShowNativeBanner());
    EXPECT_FALSE(ads.viewShown);
    // Covers more than two periods, in which a banner that was still being refreshed would ask
    // again.
    game.RunFor(40.0);
    EXPECT_EQ(ads.requests, 2) << "a hidden banner is not re-requested";

    route->ShowNativeBanner(true);
    EXPECT_TRUE(ads.viewShown);
    // Much shorter than a period, so the third request can only come from the return of the
    // banner.
    game.RunFor(0.5);
    EXPECT_EQ(ads.requests, 3) << "its period had passed: refreshed as it comes back";
    // One change for hiding and one for showing again; the refreshes did not touch the view.
    EXPECT_EQ(ads.viewChanges, 2);
}
