// The test ad network on its own: a world holding only the network, stepped frame by frame.

#include "sdk/ads/AdNetwork.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace adsdk;

namespace {

constexpr double Frame = 1.0 / 60.0;

// The constructor takes the network through its initialization, so a test starts with a network
// ready to load and an empty log.
struct Bare {
    Bare(NetworkConfig config = Quick()) : world("Bare") {
        net = &Network::Of(world);
        net->Configure(config);
        net->Initialize([this](const InitStatus&) { log.push_back("init"); });
        // Half a second is well past the initialization latency of 0.1 s. The log is then cleared
        // so that "init" does not show up in the event orders the tests compare.
        Run(0.5);
        log.clear();
    }
    static NetworkConfig Quick() {
        NetworkConfig c;
        // Every load fills unless a script says otherwise, and equal latency bounds make each
        // answer come after exactly 0.5 s. Nothing is left to chance.
        c.defaults.fillRate = 1.0;
        c.defaults.latencyMin = c.defaults.latencyMax = 0.5;
        c.initLatency = 0.1;
        return c;
    }
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest frame. 0.6 s is 36 frames, but a quotient slightly
        // under 36 would otherwise be cut to 35.
        for (int i = 0; i < static_cast<int>(seconds / Frame + 0.5); ++i)
            world.Step(Frame);
    }
    // Returns null when the load failed. The callback writes to a local by reference, so the
    // answer has to arrive within the run below: 0.6 s against a latency of 0.5 s.
    std::shared_ptr<InterstitialAd> LoadInter(const std::string& id) {
        std::shared_ptr<InterstitialAd> got;
        net->LoadInterstitial(id, {},
                              [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError>) { got = ad; });
        Run(0.6);
        return got;
    }
    engine::World world;
    Network* net = nullptr;
    std::vector<std::string> log;
};

TEST(AdNetwork, CallbacksNeverComeFromInsideTheCallAndFollowTheLatency) {
    Bare b;
    bool answered = false;
    b.net->LoadInterstitial(
        "x", {}, [&](std::shared_ptr<InterstitialAd>, std::optional<AdError>) { answered = true; });
    EXPECT_FALSE(answered) << "Load returned with its answer already given";
    // 0.4 s is short of the 0.5 s latency; the next 0.2 s bring the total to 0.6 s and past it.
    b.Run(0.4);
    EXPECT_FALSE(answered);
    b.Run(0.2);
    EXPECT_TRUE(answered);
    // The executor: work posted now runs next frame; work posted while it drains, the frame after.
    int ran = 0;
    // The inner post is made while the queue is being drained. Running it in the same frame would
    // let work that keeps posting itself hold the frame forever.
    b.net->RunOnMainLoop([&] {
        ++ran;
        b.net->RunOnMainLoop([&] { ++ran; });
    });
    EXPECT_EQ(ran, 0);
    b.world.Step(Frame);
    EXPECT_EQ(ran, 1);
    b.world.Step(Frame);
    EXPECT_EQ(ran, 2);
}

TEST(AdNetwork, RewardedShowRaisesOpenPaidEarnedThenClosedAndTheCloseWaitsForItsCountdown) {
    NetworkConfig c = Bare::Quick();
    // The close opens at 2 s and the reward comes at 5 s. The checks below fall at 1.0, 2.2 and
    // 5.2 s, on either side of both times.
    c.closeButtonDelay = 2.0;
    c.rewardAfter = 5.0;
    Bare b(c);
    std::shared_ptr<RewardedAd> ad;
    b.net->LoadRewarded("r", {}, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { ad = a; });
    b.Run(0.6);
    ASSERT_TRUE(ad && ad->CanShowAd());
    std::vector<std::string>& log = b.log;
    auto s1 = ad->OnOpened.Subscribe([&] { log.push_back("opened"); });
    auto s2 = ad->OnPaid.Subscribe([&](const AdValue& v) {
        log.push_back("paid");
        EXPECT_GE(v.valueMicros, 1000);
        EXPECT_EQ(v.currencyCode, "USD");
    });
    auto s3 = ad->OnClosed.Subscribe([&] { log.push_back("closed"); });
    ad->Show([&](const Reward&) { log.push_back("earned"); });
    // Code that calls Show can finish its own bookkeeping first, because even the opening event
    // comes in a later frame.
    EXPECT_TRUE(log.empty()) << "Show raised an event from inside the call";
    b.Run(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"opened", "paid"}));
    EXPECT_FALSE(b.net->CloseFullScreen()) << "the close was usable before its countdown ended";
    b.Run(1.2);
    // 1.0 + 1.2 + 3.0 = 5.2 s since Show, just past the reward.
    b.Run(3.0);
    EXPECT_EQ(log.back(), "earned");
    EXPECT_TRUE(b.net->CloseFullScreen());
    // The accepted close raises its event on the next frame, not inside CloseFullScreen.
    b.world.Step(Frame);
    EXPECT_EQ(log, (std::vector<std::string>{"opened", "paid", "earned", "closed"}));
    EXPECT_FALSE(ad->CanShowAd()) << "an ad shows once";
    EXPECT_EQ(b.net->Inspect().paidImpressions, 1);
}

// Loads and shows are scripted by ad-unit id. A script is used up by one load, after which the
// configured rate, here a certain fill, applies again.
TEST(AdNetwork, ScriptedOutcomesWinOverTheRates) {
    Bare b;
    // Loads: a queued no-fill, then the rate again.
    b.net->ScriptLoad("x", LoadScript::NoFill(3, "No fill."));
    std::optional<AdError> err;
    b.net->LoadInterstitial("x", {}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> e) {
        EXPECT_EQ(ad, nullptr);
        err = e;
    });
    b.Run(0.6);
    ASSERT_TRUE(err.has_value());
    EXPECT_EQ(err->code, 3);
    // The same id fills now, so the no-fill was consumed and did not stick.
    ASSERT_NE(b.LoadInter("x"), nullptr);

    struct Case {
        ShowScript::Kind kind;
        bool opened, earned, closed, failed;
    };
    // Each row lists what must be heard: a failed show raises only the failure, an early close
    // opens and closes without a reward, and the last one earns before it closes.
    for (const Case& k : {Case{ShowScript::Kind::FailToShow, false, false, false, true},
                          Case{ShowScript::Kind::CloseEarly, true, false, true, false},
                          Case{ShowScript::Kind::EarnThenClose, true, true, true, false}}) {
        std::shared_ptr<RewardedAd> ad;
        b.net->LoadRewarded("r", {}, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { ad = a; });
        b.Run(0.6);
        ASSERT_NE(ad, nullptr);
        b.net->ScriptShow("r", ShowScript{k.kind, {1, "boom"}});
        bool opened = false, earned = false, closed = false, failed = false;
        auto s1 = ad->OnOpened.Subscribe([&] { opened = true; });
        auto s2 = ad->OnClosed.Subscribe([&] { closed = true; });
        auto s3 = ad->OnFailedToShow.Subscribe([&](const AdError&) { failed = true; });
        ad->Show([&](const Reward&) { earned = true; });
        // Nobody calls CloseFullScreen here; the scripted show has to reach its end on its own
        // within the 8 s.
        b.Run(8.0);
        EXPECT_EQ(opened, k.opened) << static_cast<int>(k.kind);
        EXPECT_EQ(earned, k.earned) << static_cast<int>(k.kind);
        EXPECT_EQ(closed, k.closed) << static_cast<int>(k.kind);
        EXPECT_EQ(failed, k.failed) << static_cast<int>(k.kind);
    }
}

// Two views: one is destroyed while its load is still running and must stay silent, the other is
// shown before it has loaded and must appear and pay once.
TEST(AdNetwork, ABannerDestroyedDuringItsLoadRaisesNothingAndPaysOnItsFirstDisplay) {
    Bare b;
    auto gone = b.net->CreateBanner("b", Network::BannerSize(), AdPosition::Bottom);
    bool goneEvent = false;
    auto s1 = gone->OnLoaded.Subscribe([&] { goneEvent = true; });
    gone->LoadAd({});
    // Destroyed in the same frame as the request, so the answer half a second later finds the view
    // gone.
    gone->Destroy();
    auto view = b.net->CreateBanner("m", Network::MediumRectangleSize(), AdPosition::Bottom);
    int paid = 0;
    auto s2 = view->OnPaid.Subscribe([&](const AdValue&) { ++paid; });
    view->Show(); // before the load: visible once loaded
    view->LoadAd({});
    b.Run(1.0);
    EXPECT_FALSE(goneEvent);
    EXPECT_TRUE(view->Visible());
    // The view has been on screen for a while by now, so 1 also means that the display does not
    // pay again each frame.
    b.Run(1.0);
    EXPECT_EQ(paid, 1);
    EXPECT_FLOAT_EQ(view->GetWidthInPixels(), 300.0f);
    EXPECT_FLOAT_EQ(view->GetHeightInPixels(), 250.0f);
}

// A rule is put together from the widest level to the narrowest: defaults, format, id prefix,
// exact id. Each level overrides just the values it names.
TEST(AdNetwork, ConfigurationIsStrictAndRulesNarrowFromFormatToPrefixToId) {
    std::string error;
    auto c = ParseNetworkConfig(R"({"defaults": {"fillRate": 0.5},
        "formats": {"banner": {"fillRate": 0.6, "loadLatency": [1, 2]}},
        "units": {"standin/mrec*": {"fillRate": 0.7}, "standin/mrec/a": {"networkDown": true}},
        "closeButtonDelay": 3, "seed": 9})",
                                &error);
    ASSERT_TRUE(c) << error;
    EXPECT_DOUBLE_EQ(c->Rule("other", Format::Interstitial).fillRate, 0.5);
    EXPECT_DOUBLE_EQ(c->Rule("other", Format::Banner).fillRate, 0.6);
    EXPECT_DOUBLE_EQ(c->Rule("standin/mrec/b", Format::Banner).fillRate, 0.7);
    // The prefix rule sets only the fill rate, so the latency is still the 1 to 2 s of the banner
    // format.
    EXPECT_DOUBLE_EQ(c->Rule("standin/mrec/b", Format::Banner).latencyMax, 2.0);
    // The exact id and the prefix both match this unit; the exact one adds networkDown.
    EXPECT_TRUE(c->Rule("standin/mrec/a", Format::Banner).networkDown);
    // Each text has its own kind of mistake: a rule key at the top level, a rate above 1, a
    // latency range upside down, an unknown format, a word for a number, a list for the object,
    // and text that is not JSON.
    for (const char* bad : {R"({"fillRate": 2})", R"({"defaults": {"fillRate": 1.5}})",
                            R"({"defaults": {"loadLatency": [2, 1]}})", R"({"formats": {"video": {}}})",
                            R"({"closeButtonDelay": "soon"})", R"([1, 2])", "{not json"}) {
        // Without this the reason left by the text before would satisfy the check.
        error.clear();
        EXPECT_FALSE(ParseNetworkConfig(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

} // namespace
