#pragma once

// Outside services for tests, each answering through a function the test gives, and a way to put
// one into a world's services (sdk::Services) before its first frame.

#include "engine/core/World.h"
#include "sdk/Services.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sdktest {

// Puts the service into the world's services and returns it, for the test to look at later.
template <class T> T& Install(engine::World& world, std::unique_ptr<T> service) {
    T& installed = *service;
    sdk::Services::Of(world).Use(std::move(service));
    return installed;
}

struct RemoteSettingsFn : sdk::RemoteSettings {
    std::function<void(std::function<void()> success)> start;
    explicit RemoteSettingsFn(decltype(start) f) : start(std::move(f)) {}
    void Start(std::function<void()> success) override { start(std::move(success)); }
};

struct ConsentFn : sdk::Consent {
    std::function<void(std::function<void()> proceed)> gather;
    explicit ConsentFn(decltype(gather) f) : gather(std::move(f)) {}
    void Gather(std::function<void()> proceed) override { gather(std::move(proceed)); }
};

struct RewardedFn : sdk::RewardedAds {
    std::function<bool(const std::string& reason, std::function<void()> onReward)> show;
    explicit RewardedFn(decltype(show) f) : show(std::move(f)) {}
    bool Show(const std::string& reason, std::function<void()> onReward) override {
        return show(reason, std::move(onReward));
    }
};

// Records every event it is sent: the names, and each event with its parameters.
struct AnalyticsLog : sdk::Analytics {
    struct Event {
        std::string name;
        sdk::EventParams params;
    };
    std::vector<std::string> events;
    std::vector<Event> sent;
    void LogEvent(std::string_view name, const sdk::EventParams& params) override {
        events.emplace_back(name);
        sent.push_back({std::string(name), params});
    }
};

// The offline ads, but with an opening interstitial that the test plays.
struct InterSplashFn : sdk::OfflineBannerAds {
    std::function<void(std::function<void()> done)> show;
    explicit InterSplashFn(decltype(show) f) : show(std::move(f)) {}
    void ShowInterSplash(std::function<void()> done) override { show(std::move(done)); }
};

// The banner side of an ads controller in native-banner mode, counting what the shell asks of it.
struct NativeBannerAds : sdk::BannerAds {
    bool gameLoaded = false;
    bool viewShown = true;
    int viewChanges = 0;
    int requests = 0;
    bool GameLoaded() const override { return gameLoaded; }
    void SetGameLoaded(bool loaded) override { gameLoaded = loaded; }
    bool UseSmallBanner() const override { return false; }
    bool CollapseBanner() const override { return false; }
    bool SmallBannerLoading() const override { return false; }
    bool RemoveAds() const override { return false; }
    bool DisabledAds() const override { return false; }
    bool UseAdmobBanner() const override { return true; }
    void LoadSmallBanner(bool) override {}
    bool HasNativeBannerView() const override { return true; }
    void ShowNativeBannerView(bool show) override {
        viewShown = show;
        ++viewChanges;
    }
    void RequestNativeBanner() override { ++requests; }
    void InitSplashInter() override { OnFirstAdsLoaded.Raise(); }
    void InitGoogleAds() override {}
    void InitIronsource(std::function<void()> done) override {
        if (done)
            done();
    }
    void ShowInterSplash(std::function<void()> done) override { done(); }
};

} // namespace sdktest
