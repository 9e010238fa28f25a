#pragma once

// The headless game with advertising on: the real shell, level play and screens, the game's test
// ad network (fixed latency, a fixed seed) and the consent provider, with the pacing clock in the
// test's hand (the world's real time plus an offset a test may jump forward).

#include "ads/AdButtons.h"
#include "ads/AdsController.h"
#include "ads/AdsSetup.h"
#include "ads/LoadingInter.h"
#include "ads/UMP.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/consent/ConsentSdk.h"
#include "tests/sdk/ServiceStandIns.h"
#include "tests/shell/ShellTestWorld.h"

#include <memory>
#include <string>
#include <vector>

namespace adstest {

inline adsdk::NetworkConfig QuickNetwork(double fill = 1.0, double latency = 0.5) {
    adsdk::NetworkConfig c;
    c.defaults.fillRate = fill;
    c.defaults.latencyMin = latency;
    c.defaults.latencyMax = latency;
    c.initLatency = 0.1;
    c.seed = 7;
    return c;
}

inline consent::ConsentConfig
AutoConsent(consent::ConsentConfig::AutoAnswer answer = consent::ConsentConfig::AutoAnswer::Consent,
            consent::ConsentConfig::Geography where = consent::ConsentConfig::Geography::NotEEA) {
    consent::ConsentConfig c;
    c.autoAnswer = answer;
    c.geography = where;
    c.updateLatency = 0.1;
    return c;
}

struct AdsWorldDef {
    adsdk::NetworkConfig network = QuickNetwork();
    consent::ConsentConfig consent = AutoConsent();
    // The shipped layout, or another file of content/ads, or these units.
    std::string layoutFile = "ads.json";
    std::optional<game::AdsLayout> layout;
    bool logDebug = true;
    // The menu autopilot plays (--autopilot).
    bool autopilot = false;
    // Remote settings, analytics and attribution (no remote side unless the test gives one).
    game::AnalyticsDef analytics;
};

class AdsWorld : public shelltest::ShellTestWorld {
public:
    static shelltest::ShellWorldDef Def(const AdsWorldDef& d, std::shared_ptr<double> offset,
                                        std::shared_ptr<engine::World*> self) {
        shelltest::ShellWorldDef def;
        def.ads.enabled = true;
        def.ads.network = d.network;
        def.ads.consent = d.consent;
        def.ads.layoutFile = engine::Resources::ContentRoot() / "ads" / d.layoutFile;
        def.ads.layout = d.layout;
        def.ads.logDebug = d.logDebug;
        def.screens.autopilot = d.autopilot;
        def.analytics = d.analytics;
        def.ads.clock = [offset, self] {
            return 1.0e9 + *offset + (*self ? (*self)->Time().RealTimeSinceStart() : 0.0);
        };
        return def;
    }

    explicit AdsWorld(const AdsWorldDef& d = {},
                      std::shared_ptr<double> offset = std::make_shared<double>(0.0),
                      std::shared_ptr<engine::World*> self = std::make_shared<engine::World*>(nullptr))
        : ShellTestWorld(Def(d, offset, self)), wallOffset(std::move(offset)) {
        *self = world.get();
        events = &sdktest::Install(*world, std::make_unique<sdktest::AnalyticsLog>());
        engine::Log::SetConsole(std::getenv("ADS_LOG") != nullptr);
    }

    game::AdsController* ads() const { return game::AdsController::Instance(); }
    adsdk::Network& net() const { return adsdk::Network::Of(*world); }
    consent::ConsentSdk& consentSdk() const { return consent::ConsentSdk::Of(*world); }
    game::DataManager& data() const { return *game::DataManager::Instance(); }
    // Moves the pacing clock on without running frames (time in the background).
    void JumpWallClock(double seconds) { *wallOffset += seconds; }

    // Boots to the garage with the ads started and the opening loads done; an opening
    // interstitial is closed as a player would once it can be.
    void Boot() {
        LoadMainScene();
        ASSERT_TRUE(RunRealUntil(
            [this] {
                if (net().Inspect().closeEnabled)
                    net().CloseFullScreen();
                return GarageShown() && ads() && ads()->loadAllAds && !FullScreen();
            },
            40.0));
        RunReal(2.0);
    }
    int Count(const std::string& event) const {
        return static_cast<int>(std::count(events->events.begin(), events->events.end(), event));
    }
    // The full-screen ad's format on screen, if any.
    std::optional<adsdk::Format> FullScreen() const { return net().Inspect().fullScreenFormat; }
    // Waits for a full-screen ad and closes it as the player would, once its close can be used.
    bool CloseAdWhenAllowed(double limit = 10.0) {
        if (!RunUntil([this] { return net().Inspect().closeEnabled; }, limit))
            return false;
        return net().CloseFullScreen();
    }
    // Runs real frames while the game clock may stand still (a full-screen ad).
    void RunReal(double seconds) {
        int frames = static_cast<int>(seconds / Frame + 0.5);
        Step(frames);
    }
    bool RunRealUntil(const std::function<bool()>& condition, double limit) {
        for (double t = 0.0; t < limit; t += Frame) {
            if (condition())
                return true;
            Step();
        }
        return condition();
    }

    std::shared_ptr<double> wallOffset;
    sdktest::AnalyticsLog* events = nullptr;
};

} // namespace adstest
