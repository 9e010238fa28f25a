#pragma once

// The outside services the game talks to (ads, consent, analytics, remote settings), each behind
// a small interface. Every world holds one Services with an offline default in each place; the
// code that brings a real provider puts it in with Use(). An offline service behaves as the game
// does when that provider has nothing to give: no ad is shown, consent lets the game go on at
// once, no remote settings arrive and events become log lines.

#include "engine/core/Event.h"
#include "engine/core/System.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace sdk {

// The one way to send an analytics event.
class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void LogEvent(std::string_view name) = 0;
};

// Rewarded videos. Show returns false when no ad can be shown (nothing is granted then);
// otherwise onReward runs once the reward is earned, and never when the ad is closed early.
class RewardedAds {
public:
    virtual ~RewardedAds() = default;
    virtual bool Show(const std::string& reason, std::function<void()> onReward) = 0;
    // False when rewarded ads are switched off altogether: a refused Show then tells the player
    // nothing (there is no "try again later").
    virtual bool Available() const { return true; }
};

// The banners and the opening ads of the ads controller, as the boot controller drives them.
class BannerAds {
public:
    virtual ~BannerAds() = default;
    virtual bool GameLoaded() const = 0;
    virtual void SetGameLoaded(bool loaded) = 0;
    virtual bool UseSmallBanner() const = 0;
    virtual bool CollapseBanner() const = 0;
    virtual bool SmallBannerLoading() const = 0;
    virtual bool RemoveAds() const = 0;
    virtual bool DisabledAds() const = 0;
    virtual bool UseAdmobBanner() const = 0;
    virtual void LoadSmallBanner(bool collapsible) = 0;
    // False when there is no native banner view to fill.
    virtual bool HasNativeBannerView() const = 0;
    // Shows or hides the native banner view (without a view: nothing).
    virtual void ShowNativeBannerView(bool show) = 0;
    virtual void RequestNativeBanner() = 0;
    // Loads the opening interstitial; OnFirstAdsLoaded is raised once the opening loads are done.
    virtual void InitSplashInter() = 0;
    virtual void InitGoogleAds() = 0;
    // The ads start-up; done (when given) runs when it is through.
    virtual void InitIronsource(std::function<void()> done) = 0;
    // Shows the opening interstitial, then calls done.
    virtual void ShowInterSplash(std::function<void()> done) = 0;

    engine::Event<> OnFirstAdsLoaded;
};

// Remote settings: starts the fetch; success runs (through the main-thread dispatcher) when it lands.
class RemoteSettings {
public:
    virtual ~RemoteSettings() = default;
    virtual void Start(std::function<void()> success) = 0;
};

// Consent gathering: proceed runs once the game may go on.
class Consent {
public:
    virtual ~Consent() = default;
    virtual void Gather(std::function<void()> proceed) = 0;
    // The privacy options the settings screen offers: whether the player must be able to change
    // the answer, the form that changes it (done gets the error text, empty when it went well),
    // and forgetting the answer (asked again at the next start).
    virtual bool PrivacyOptionsRequired() const { return false; }
    virtual void ShowPrivacyOptions(std::function<void(const std::string& error)> done) {
        if (done)
            done("No privacy options here");
    }
    virtual void Reset() {}
};

// The offline defaults.
class OfflineAnalytics : public Analytics {
public:
    // An info line "[Analytics] <name>".
    void LogEvent(std::string_view name) override;
};
class OfflineRewardedAds : public RewardedAds {
public:
    bool Show(const std::string&, std::function<void()>) override { return false; }
};
class OfflineBannerAds : public BannerAds {
public:
    bool GameLoaded() const override { return false; }
    void SetGameLoaded(bool) override {}
    bool UseSmallBanner() const override { return true; }
    bool CollapseBanner() const override { return false; }
    bool SmallBannerLoading() const override { return false; }
    bool RemoveAds() const override { return false; }
    bool DisabledAds() const override { return true; }
    bool UseAdmobBanner() const override { return false; }
    void LoadSmallBanner(bool) override {}
    bool HasNativeBannerView() const override { return false; }
    void ShowNativeBannerView(bool) override {}
    void RequestNativeBanner() override {}
    // No opening ad to wait for: the opening loads count as done at once.
    void InitSplashInter() override { OnFirstAdsLoaded.Raise(); }
    void InitGoogleAds() override {}
    void InitIronsource(std::function<void()> done) override {
        if (done)
            done();
    }
    void ShowInterSplash(std::function<void()> done) override {
        if (done)
            done();
    }
};
class OfflineRemoteSettings : public RemoteSettings {
public:
    // Nothing arrives: the boot's own update check decides.
    void Start(std::function<void()>) override {}
};
class OfflineConsent : public Consent {
public:
    void Gather(std::function<void()> proceed) override {
        if (proceed)
            proceed();
    }
};

// The services of one world; held by the world (the game world builder adds it).
class Services : public engine::System {
public:
    Services();

    Analytics& GetAnalytics() { return *analytics; }
    RewardedAds& GetRewardedAds() { return *rewarded; }
    BannerAds& GetBannerAds() { return *banner; }
    RemoteSettings& GetRemoteSettings() { return *remote; }
    Consent& GetConsent() { return *consent; }

    // A provider in place of the offline default (null: the offline default again).
    void Use(std::unique_ptr<Analytics> service);
    void Use(std::unique_ptr<RewardedAds> service);
    void Use(std::unique_ptr<BannerAds> service);
    void Use(std::unique_ptr<RemoteSettings> service);
    void Use(std::unique_ptr<Consent> service);

    // The world's services; a world built without them gets them here, before its first frame.
    static Services& Of(engine::World& world);

private:
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<RewardedAds> rewarded;
    std::unique_ptr<BannerAds> banner;
    std::unique_ptr<RemoteSettings> remote;
    std::unique_ptr<Consent> consent;
};

// Sends an analytics event through the world's services.
void LogEvent(engine::World& world, std::string_view name);

} // namespace sdk
