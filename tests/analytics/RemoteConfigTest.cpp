/*
 * Follows remote settings from the text of an answer to the game's behaviour. A value passes three
 * stages: Fetch obtains it, Activate puts it in use, and ApplyKeys copies it into a RemoteConfig
 * record, checking each key by itself. The first tests drive the service directly and block on a
 * promise, since a fetch ends on a worker thread. The boot tests run a whole game against a local
 * server and step its loop until the static RemoteStatus shows the outcome, because the profile is
 * changed from that loop. The last ones check that the applied values really pace the ads.
 */
#include "analytics/FirebaseManager.h"
#include "data/DataManager.h"
#include "data/RemoteConfigKeys.h"
#include "engine/core/Log.h"
#include "sdk/RemoteValues.h"
#include "tests/ads/AdsWorld.h"
#include "tests/analytics/AnalyticsTestKit.h"
#include "tests/shell/ShellTestWorld.h"

#include <fstream>
#include <future>
#include <gtest/gtest.h>

using analyticstest::Json;
using analyticstest::LocalServer;
using game::FirebaseManager;
using game::FirebaseStatus;
using game::RemoteConfig;
using sdk::FetchFailureReason;
using sdk::FetchStatus;

namespace {

// Fetches once and waits for the worker to finish.
sdk::FetchInfo FetchNow(sdk::RemoteValues& service) {
    // The callback holds a reference to this local promise, so the function must not return before
    // the callback has run; the wait guarantees that.
    std::promise<void> done;
    service.Fetch([&done] { done.set_value(); });
    done.get_future().wait();
    return service.LastFetchInfo();
}

void ActivateNow(sdk::RemoteValues& service) {
    std::promise<void> done;
    // The callback's flag is ignored: callers judge the activation by the values they read
    // afterwards.
    service.Activate([&done](bool) { done.set_value(); });
    done.get_future().wait();
}

// The remote side's answer read from a file, activated and applied to a fresh record.
RemoteConfig Applied(const std::string& body, RemoteConfig start = {}) {
    test::TempFolder folder;
    const auto file = folder / "remote.json";
    std::ofstream(file) << body;
    sdk::RemoteValuesDef def;
    def.localFile = file;
    sdk::RemoteValues service(def);
    // The defaults go in before the keys are applied, so a key the file leaves out reads back as
    // its default.
    service.SetDefaults(FirebaseManager::RegisteredDefaults());
    // This is an EXPECT because an ASSERT can't be used in a function that returns a value; after
    // a failure the record is still returned.
    EXPECT_EQ(FetchNow(service).status, FetchStatus::Success) << body;
    ActivateNow(service);
    FirebaseManager::ApplyKeys(service, start);
    return start;
}

} // namespace

TEST(RemoteValue, TypedReadsParseTheTextTheyAreGiven) {
    using sdk::RemoteValue;
    using sdk::ValueSource;
    struct Case {
        const char* text;
        std::optional<bool> b;
        std::optional<std::int64_t> whole;
        std::optional<double> d;
    };
    // A text that doesn't fit the type asked for gives an empty optional, not zero or false. "1"
    // and "0" can be read in all three ways, while "8" is no Bool and "1e3" is a Double but no
    // Long. The words count in any letter case, and nan and inf are refused although common number
    // parsers accept them.
    for (const Case& c : std::vector<Case>{{"true", true, {}, {}},
                                           {"OFF", false, {}, {}},
                                           {"Yes", true, {}, {}},
                                           {"1", true, 1, 1.0},
                                           {"0", false, 0, 0.0},
                                           {"8", {}, 8, 8.0},
                                           {"-3", {}, -3, -3.0},
                                           {"0.5", {}, {}, 0.5},
                                           {"1e3", {}, {}, 1000.0},
                                           {"nan", {}, {}, {}},
                                           {"inf", {}, {}, {}},
                                           {"", {}, {}, {}},
                                           {"soon", {}, {}, {}}}) {
        SCOPED_TRACE(c.text);
        const RemoteValue v(c.text, ValueSource::Remote);
        EXPECT_EQ(v.Bool(), c.b);
        EXPECT_EQ(v.Long(), c.whole);
        EXPECT_EQ(v.Double(), c.d);
    }
}

TEST(RemoteValues, TheDefaultsAreTheFreshRecordsValuesInRegistrationOrder) {
    const auto defaults = FirebaseManager::RegisteredDefaults();
    // The size and three positions, first, tenth and last, pin the registration order, so adding
    // or moving a key means changing these lines.
    ASSERT_EQ(defaults.size(), 25u);
    EXPECT_EQ(defaults.front().first, "Version");
    EXPECT_EQ(defaults[9].first, "TimeLoadBanner");
    EXPECT_EQ(defaults.back().first, "TimeLoadInter");
    // A key the remote side does not define reads back as its default; an unknown key as nothing.
    sdk::RemoteValues service({});
    service.SetDefaults(defaults);
    EXPECT_EQ(service.GetValue("TimeShowCloseAge").Double(), 0.5);
    EXPECT_EQ(service.GetValue("InterStartFromLevel").Long(), 100);
    EXPECT_EQ(service.GetValue("Version").String(), "1.0");
    // The Static source marks a key that neither the remote side nor the defaults define, which
    // tells it apart from a defined value.
    EXPECT_EQ(service.GetValue("Nothing").Source(), sdk::ValueSource::Static);
    EXPECT_EQ(service.GetValue("Nothing").String(), "");
}

TEST(FirebaseManagerApply, EachKeyIsReadOnItsOwnAndAKeyTheRemoteSideLeavesOutKeepsItsDefault) {
    struct Case {
        const char* body;
        // Each case edits just the fields it expects to move. The whole record is compared
        // afterwards, so a key that changed without being listed fails too.
        std::function<void(RemoteConfig&)> expect; // changes from a fresh record
    };
    const std::vector<Case> cases = {
        // Only ShowInter defined: everything else is the default, the fractional 0.5 s included.
        {R"({"ShowInter": false})", [](RemoteConfig& r) { r.ShowInter = false; }},
        {R"({"TimeLoadInter": 8, "BannerSizeScale": 0.85})",
         [](RemoteConfig& r) {
             r.TimeLoadInter = 8.0f;
             r.BannerSizeScale = 0.85f;
         }},
        {R"({"entries": {"ShowInter": "off", "TimeLoadInter": "8", "MoreGame": "YES"}})",
         [](RemoteConfig& r) {
             // The settings may also sit inside an "entries" object with texts as values. "off",
             // "8" and "YES" then mean the same as false, 8 and true.
             r.ShowInter = false;
             r.TimeLoadInter = 8.0f;
             r.MoreGame = true;
         }},
        // Junk keeps the default, out-of-range numbers are brought into range, and neither stops
        // the keys after them.
        {R"({"TimeLoadInter": "soon", "ShowInter": "maybe", "BannerSize": 1e9, "TimeLoadNative": 0,
            "Version": "1.x", "ShowRemoveAds": 50.7, "InterStartFromLevel": -5, "DurationBetweenAds": "1e400",
            "TimeShowCloseAge": 2.5, "MoreGame": true, "Version2": "ignored"})",
         [](RemoteConfig& r) {
             // 1e9 comes down to 4096, 0 goes up to 1, -5 goes up to 0 and 50.7 loses its
             // fraction. The 2.5 is within range and stays. "soon", "maybe", "1.x" and "1e400",
             // which is too large for a double, leave their four fields alone.
             r.BannerSize = 4096;
             r.TimeLoadNative = 1.0f;
             r.ShowRemoveAds = 50;
             r.InterStartFromLevel = 0;
             r.TimeShowCloseAge = 2.5f;
             r.MoreGame = true;
         }},
        {R"({"Version": "1.2.3", "RemoteAds": 1, "UseAdmobMrec": "no"})",
         [](RemoteConfig& r) {
             // The number 1 counts as true for a switch and "no" as false. "1.2.3" is accepted as
             // a version, unlike "1.x" in the case above.
             r.Version = "1.2.3";
             r.RemoteAds = true;
             r.UseAdmobMrec = false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        engine::LogCapture quiet;
        RemoteConfig expected;
        c.expect(expected);
        EXPECT_EQ(Applied(c.body), expected);
    }
}

TEST(FirebaseManagerApply, TheRemoteSideCannotChangeTheSmallBannerPeriod) {
    RemoteConfig profile;
    // The record starts at 45 while the remote side says 2. The key is among the registered
    // defaults, yet the record's own value has to come through ApplyKeys untouched.
    profile.TimeLoadBanner = 45.0f;
    EXPECT_EQ(Applied(R"({"TimeLoadBanner": 2})", profile).TimeLoadBanner, 45.0f);
}

TEST(RemoteValues, AnswersFromTheServerAreTakenOnlyWhenTheyAreAJsonObject) {
    struct Case {
        const char* what;
        LocalServer::Handler handler;
        FetchStatus status;
        FetchFailureReason reason;
    };
    // The refused answers fail for different reasons: the array is valid JSON but no object, the
    // 500 has a good body under a bad status, and the 71,680 digits make a proper object that is
    // too large. All of them end as Error, not as Throttled.
    const std::vector<Case> cases = {
        {"good", Json(R"({"ShowInter": false})"), FetchStatus::Success, FetchFailureReason::None},
        {"garbage", Json("<html>oops</html>"), FetchStatus::Failure, FetchFailureReason::Error},
        {"an array", Json("[1, 2]"), FetchStatus::Failure, FetchFailureReason::Error},
        {"500", Json(R"({"ShowInter": false})", 500), FetchStatus::Failure, FetchFailureReason::Error},
        {"too big", Json(R"({"Version": ")" + std::string(70 * 1024, '1') + R"("})"), FetchStatus::Failure,
         FetchFailureReason::Error},
        {"slow",
         [](const httplib::Request&, httplib::Response& res) {
             // The server answers after 1.5 s, three times the client's timeout of 0.5 s.
             std::this_thread::sleep_for(std::chrono::milliseconds(1500));
             res.set_content("{}", "application/json");
         },
         FetchStatus::Failure, FetchFailureReason::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture quiet;
        LocalServer server(c.handler);
        sdk::RemoteValuesDef def;
        def.url = server.Url();
        def.timeoutSeconds = 0.5;
        sdk::RemoteValues service(def);
        const sdk::FetchInfo info = FetchNow(service);
        EXPECT_EQ(info.status, c.status);
        EXPECT_EQ(info.reason, c.reason);
        // Activation is tried after a failed fetch too, to show that nothing of a refused answer
        // comes into use. No defaults were set, so ShowInter reads as empty unless the answer was
        // taken.
        ActivateNow(service);
        EXPECT_EQ(service.GetValue("ShowInter").Bool(),
                  c.status == FetchStatus::Success ? std::optional(false) : std::nullopt);
    }
}

TEST(RemoteValues, AThrottledFetchSaysUntilWhenAndAnEmptyAddressFailsWithoutARequest) {
    LocalServer server([](const httplib::Request&, httplib::Response& res) {
        res.status = 429;
        res.set_header("Retry-After", "120");
    });
    sdk::RemoteValuesDef def;
    def.url = server.Url();
    // A fixed clock makes the end of the throttling exact: 1,700,000,000,000 ms plus 120 s, which
    // is 120,000 ms.
    def.clock = [] { return std::int64_t{1'700'000'000'000}; };
    sdk::RemoteValues throttled(def);
    const sdk::FetchInfo info = FetchNow(throttled);
    EXPECT_EQ(info.status, FetchStatus::Failure);
    EXPECT_EQ(info.reason, FetchFailureReason::Throttled);
    EXPECT_EQ(info.throttledEndTime, 1'700'000'120'000);

    engine::LogCapture quiet;
    sdk::RemoteValues none({});
    EXPECT_EQ(FetchNow(none).reason, FetchFailureReason::Error);
    // The single request is the throttled one, so the service without an address sent nothing.
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(RemoteValues, AnUnchangedConfigurationIsAskedForByItsTagAndTakenFromTheKeptCopy) {
    test::TempFolder folder;
    // The 304 answer has no body, so on the second launch the value 8 can come only from the copy
    // kept on disk.
    LocalServer server([](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value("If-None-Match") == "\"v1\"") {
            res.status = 304;
            return;
        }
        res.set_header("ETag", "\"v1\"");
        res.set_content(R"({"TimeLoadInter": 8})", "application/json");
    });
    sdk::RemoteValuesDef def;
    def.url = server.Url();
    def.cacheFile = folder / "remote" / "last-good.json";
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        // A new service in each round plays a restart of the game: the cache file is what carries
        // the tag and the values over.
        sdk::RemoteValues service(def);
        EXPECT_EQ(FetchNow(service).status, FetchStatus::Success);
        ActivateNow(service);
        EXPECT_EQ(service.GetValue("TimeLoadInter").Long(), 8);
    }
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].has_header("If-None-Match"));
    // The quotes belong to the tag in HTTP, so it must be kept and sent back with them.
    EXPECT_EQ(requests[1].get_header_value("If-None-Match"), "\"v1\"");
}

TEST(RemoteValues, AFetchAskedForWhileOneRunsEndsAtOnceAsPending) {
    std::promise<void> release;
    // The handler is stored as a copyable function and may be copied for each request. A plain
    // future can't be copied, a shared one can.
    std::shared_future<void> released = release.get_future().share();
    LocalServer server([released](const httplib::Request&, httplib::Response& res) {
        // The limit of 5 s lets the server thread finish even if the test fails before it releases
        // the answer.
        released.wait_for(std::chrono::seconds(5));
        res.set_content("{}", "application/json");
    });
    sdk::RemoteValuesDef def;
    def.url = server.Url();
    sdk::RemoteValues service(def);
    std::promise<void> first;
    service.Fetch([&first] { first.set_value(); });
    // Waiting until the server has the request makes sure that the first fetch is really under way
    // when the second one is asked for.
    while (server.Requests().empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A plain bool is enough because the second callback has to run on this thread before Fetch
    // returns; the check below doesn't wait for it.
    bool secondDone = false;
    service.Fetch([&secondDone] { secondDone = true; });
    EXPECT_TRUE(secondDone);
    EXPECT_EQ(service.LastFetchInfo().status, FetchStatus::Pending);
    // The answer is released only after the Pending checks, since the first fetch could otherwise
    // end early and overwrite the status.
    release.set_value();
    first.get_future().wait();
    EXPECT_EQ(service.LastFetchInfo().status, FetchStatus::Success);
}

// ---- The boot with its remote side.

namespace {

// The constructor builds the world and installs the recorder but loads nothing, so a test can
// still add services before it calls Boot.
struct BootedGame {
    explicit BootedGame(game::AnalyticsDef analytics) {
        shelltest::ShellWorldDef def;
        def.level = false;
        def.analytics = std::move(analytics);
        game = std::make_unique<shelltest::ShellTestWorld>(def);
        events = &sdktest::Install(*game->world, std::make_unique<sdktest::AnalyticsLog>());
    }
    // Boot waits for the garage, not for the fetch, which may still be running then. A test that
    // needs remote values waits for RemoteStatus as well.
    void Boot() {
        game->LoadMainScene();
        ASSERT_TRUE(game->RunUntil([this] { return game->GarageShown(); }, 20.0));
    }
    bool Sent(const std::string& name) const {
        return std::find(events->events.begin(), events->events.end(), name) != events->events.end();
    }
    RemoteConfig& Remote() { return game::DataManager::Instance()->Remote(); }

    std::unique_ptr<shelltest::ShellTestWorld> game;
    sdktest::AnalyticsLog* events = nullptr;
};

// Just the address goes into the definition, so the server has to outlive the game. The tests
// declare it first, which makes it the last to be destroyed.
game::AnalyticsDef FromServer(const LocalServer& server) {
    game::AnalyticsDef def;
    def.manager.service.url = server.Url();
    return def;
}

} // namespace

TEST(FirebaseManagerBoot, AFirstLaunchWithoutARemoteSideKeepsTheFreshDefaultsAndRunsNoSuccessStep) {
    engine::LogCapture log;
    BootedGame boot({});
    boot.Boot();
    // The two statuses are independent: analytics is ready although the fetch has failed.
    EXPECT_EQ(FirebaseManager::AnalyticStatus, FirebaseStatus::Initialized);
    EXPECT_EQ(FirebaseManager::RemoteStatus, FirebaseStatus::UnkownError);
    EXPECT_EQ(boot.Remote(), RemoteConfig{});
    // The comparison above would follow a changed default without complaint. These literal values
    // make such a change show up.
    EXPECT_TRUE(boot.Remote().UseAdmobInter && boot.Remote().ShowInter && boot.Remote().UseOpenAd);
    EXPECT_EQ(boot.Remote().DurationBetweenAds, 0.0f);
    EXPECT_EQ(boot.Remote().TimeFirstInter, 1.0f);
    EXPECT_EQ(boot.Remote().InterStartFromLevel, 100);
    EXPECT_FALSE(boot.Sent("Fetch_remote_success"));
    EXPECT_TRUE(log.Contains("[Firebase Remote] Fetch failed for unknown reason"));
    EXPECT_EQ(boot.game->route()->CheckUpdateRuns(), 1) << "only the boot's own timer ran the update check";
}

TEST(FirebaseManagerBoot, FetchedValuesLandInTheProfileOnTheMainLoopAndTheSuccessStepFollows) {
    LocalServer server(Json(R"({"ShowInter": false, "TimeLoadInter": 8, "Version": "0.9"})"));
    BootedGame boot(FromServer(server));
    boot.Boot();
    ASSERT_TRUE(
        boot.game->RunUntil([] { return FirebaseManager::RemoteStatus == FirebaseStatus::Initialized; }, 10));
    // Two more frames leave room for the success step, which comes after the status changes.
    boot.game->Step(2);
    EXPECT_FALSE(boot.Remote().ShowInter);
    EXPECT_EQ(boot.Remote().TimeLoadInter, 8.0f);
    EXPECT_EQ(boot.Remote().TimeShowCloseAge, 0.5f);
    EXPECT_TRUE(boot.Remote().UseAdmobReward) << "keys the remote side leaves out keep their defaults";
    const auto it = std::find_if(boot.events->sent.begin(), boot.events->sent.end(),
                                 [](const auto& e) { return e.name == "Fetch_remote_success"; });
    ASSERT_NE(it, boot.events->sent.end());
    ASSERT_EQ(it->params.size(), 1u);
    EXPECT_EQ(it->params[0].key, "time_wait");
    // The wait is sent as text in whole seconds. Real time has passed here, so only a range can be
    // checked.
    const int seconds = std::stoi(std::get<std::string>(it->params[0].value));
    EXPECT_TRUE(seconds >= 0 && seconds < 60);
    EXPECT_TRUE(boot.game->route()->CheckedUpdate());
}

TEST(FirebaseManagerBoot, AThrottledFetchNamesTheEndAndLeavesTheSavedValues) {
    engine::LogCapture log;
    LocalServer server([](const httplib::Request&, httplib::Response& res) {
        // With a Retry-After header a 503 counts as throttling, just as the 429 does in the
        // service's own test.
        res.status = 503;
        res.set_header("Retry-After", "600");
    });
    BootedGame boot(FromServer(server));
    boot.Boot();
    ASSERT_TRUE(
        boot.game->RunUntil([] { return FirebaseManager::RemoteStatus == FirebaseStatus::UnkownError; }, 10));
    // The clock isn't fixed here, so the text is matched only up to the first two digits of the
    // year.
    EXPECT_TRUE(log.Contains("[Firebase Remote] Fetch throttled until 20")) << "an ISO time follows";
    EXPECT_EQ(boot.Remote(), RemoteConfig{});
    EXPECT_FALSE(boot.Sent("Fetch_remote_success"));
}

TEST(FirebaseManagerBoot, AFetchAgainWhileTheFirstRunsIsPending) {
    engine::LogCapture log;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    LocalServer server([released](const httplib::Request&, httplib::Response& res) {
        released.wait_for(std::chrono::seconds(5));
        res.set_content(R"({"MoreGame": true})", "application/json");
    });
    BootedGame boot(FromServer(server));
    // Boot isn't used, because the test has to go on as soon as the server holds the request,
    // whether or not the garage is shown.
    boot.game->LoadMainScene();
    ASSERT_TRUE(boot.game->RunUntil([&] { return !server.Requests().empty(); }, 10));
    FirebaseManager::Instance()->FetchFireBase();
    // The second call's result reaches RemoteStatus through the main loop, so the loop has to run
    // before Pending can be seen.
    ASSERT_TRUE(
        boot.game->RunUntil([] { return FirebaseManager::RemoteStatus == FirebaseStatus::Pending; }, 2));
    EXPECT_TRUE(log.Contains("[Firebase Remote] Latest Fetch call still pending."));
    release.set_value();
    // The refused second call must not spoil the first: once released, it still ends as
    // Initialized and its value reaches the profile.
    ASSERT_TRUE(
        boot.game->RunUntil([] { return FirebaseManager::RemoteStatus == FirebaseStatus::Initialized; }, 10));
    EXPECT_TRUE(boot.Remote().MoreGame);
}

TEST(FirebaseManagerBoot, AFailedDependencyCheckSendsNoEventAllLaunchAndFetchesNothing) {
    LocalServer server(Json(R"({"ShowInter": false})"));
    game::AnalyticsDef def = FromServer(server);
    def.manager.service.dependencies = sdk::DependencyStatus::Missing;
    def.manager.logDebug = true;
    engine::Log::SetVerbose(true);
    engine::LogCapture log;
    BootedGame boot(def);
    boot.Boot();
    // Three more seconds give a late event or fetch time to show itself before the empty lists are
    // checked.
    boot.game->RunFor(3.0);
    engine::Log::SetVerbose(false);
    EXPECT_EQ(FirebaseManager::AnalyticStatus, FirebaseStatus::UnkownError);
    EXPECT_TRUE(boot.events->events.empty());
    EXPECT_TRUE(server.Requests().empty());
    // The server would have turned this off, so finding it still on confirms that no remote value
    // was applied.
    EXPECT_TRUE(boot.Remote().ShowInter);
    EXPECT_TRUE(log.Contains("[Firebase] Could not resolve all Firebase dependencies: Missing"));
}

TEST(FirebaseManagerBoot, RemoteSettingsFromTheServerChangeHowOftenTheNativeBannerRefreshes) {
    for (const auto& [body, period] :
         std::vector<std::pair<std::string, double>>{{"{}", 15.0}, {R"({"TimeLoadNative": 4})", 4.0}}) {
        SCOPED_TRACE(body);
        LocalServer server(Json(body));
        BootedGame boot(FromServer(server));
        auto& ads = sdktest::Install(*boot.game->world, std::make_unique<sdktest::NativeBannerAds>());
        boot.Boot();
        ASSERT_TRUE(boot.game->RunUntil(
            [] { return FirebaseManager::RemoteStatus == FirebaseStatus::Initialized; }, 10));
        // Counting starts once the remote values are in, so requests made at the old pace during
        // the boot don't matter.
        const int before = ads.requests;
        boot.game->RunFor(24.0);
        // In 24 s a period of 15 gives 1.6 requests and a period of 4 gives 6. The tolerance of
        // one covers where in its period the timer stands at the start, and the two ranges, 0.6 to
        // 2.6 and 5 to 7, don't overlap.
        EXPECT_NEAR(ads.requests - before, 24.0 / period, 1.0);
    }
}

// The ads controller reads its pacing from the remote side on every use: what a local server
// answers decides whether, and when, a level's interstitial shows.
TEST(FirebaseManagerBoot, RemoteSettingsFromTheServerPaceTheInterstitials) {
    struct Case {
        std::string body;
        bool shownAtOnce; // 30 s into the run
        bool shownLater;  // 10 minutes in
    };
    // Without remote values the first interstitial is due after 1 s, so it shows both times. A
    // first wait of 120 s blocks the one at 30 s but not the one at 600 s, and the switch blocks
    // both.
    for (const Case& c : std::vector<Case>{{"{}", true, true},
                                           {R"({"TimeFirstInter": 120})", false, true},
                                           {R"({"ShowInter": false})", false, false}}) {
        SCOPED_TRACE(c.body);
        LocalServer server(Json(c.body));
        adstest::AdsWorldDef def;
        def.analytics = FromServer(server);
        adstest::AdsWorld game(def);
        game.LoadMainScene();
        // With the interstitials off no opening ads speed the loading bar up: its full 30 s, then the
        // opening offer's countdown.
        ASSERT_TRUE(game.RunRealUntil(
            [&] {
                // The condition also acts: it closes a full-screen ad as soon as closing is
                // allowed, since an open one would keep the wait from ending.
                if (game.net().Inspect().closeEnabled)
                    game.net().CloseFullScreen();
                return game.GarageShown() && !game.FullScreen() &&
                       FirebaseManager::RemoteStatus == FirebaseStatus::Initialized;
            },
            60.0));
        game.RunReal(3.0);
        game::AdsController& ads = *game.ads();
        // As if the run had just begun: the first interstitial is measured from here.
        ads.firstStart = true;
        ads.lastAdTime = ads.Now();
        const bool enabled = game.data().Remote().ShowInter;
        // The jumps add up: 30 s first, then 570 s more, which makes the 10 minutes of the second
        // check.
        for (const auto& [jump, shown] : {std::pair{30.0, c.shownAtOnce}, std::pair{570.0, c.shownLater}}) {
            if (enabled) {
                // The ad must be loaded before the clock jumps, so that a refusal below can come
                // only from the pacing and not from a missing ad.
                ASSERT_TRUE(game.RunRealUntil([&] { return ads.IsInterReady(); }, 10.0));
            } else {
                EXPECT_FALSE(ads.IsInterReady()) << "nothing is even loaded";
            }
            game.JumpWallClock(jump);
            int released = 0;
            ads.ShowInter("Level_Complete", [&] { ++released; });
            // A short real run gives the ad time to appear before the screen is checked.
            game.RunReal(0.2);
            EXPECT_EQ(game.FullScreen().has_value(), shown) << jump;
            if (shown) {
                ASSERT_TRUE(game.CloseAdWhenAllowed());
            }
            game.RunReal(0.2);
            // The callback must run exactly once, after the ad is closed or straight away when
            // none is shown. Otherwise the level would hang or continue twice.
            EXPECT_EQ(released, 1) << "the level goes on either way";
        }
    }
}

// The ads and the consent step report through the same gate as every other event: without
// analytics, a boot with the test ads sends nothing, though the ads load, show and pay.
TEST(FirebaseManagerBoot, WithoutAnalyticsTheAdsAndTheConsentStepSendNoEventEither) {
    adstest::AdsWorldDef def;
    def.analytics.manager.service.dependencies = sdk::DependencyStatus::Missing;
    adstest::AdsWorld game(def);
    // The recorder is put in before the boot, since the first paid ads come during it.
    auto& attribution = sdktest::Install(*game.world, std::make_unique<analyticstest::AttributionLog>());
    game.Boot();
    EXPECT_EQ(FirebaseManager::AnalyticStatus, FirebaseStatus::UnkownError);
    // This shows that ads really ran and paid; without it, the empty event list below would prove
    // nothing.
    EXPECT_GT(game.net().Inspect().paidImpressions, 0);
    // The message is built only when the check fails, so front() is called only when there is a
    // first event to name.
    EXPECT_TRUE(game.events->events.empty()) << game.events->events.front();
    EXPECT_FALSE(attribution.revenue.empty())
        << "the revenue report goes to attribution whatever analytics does";
}
