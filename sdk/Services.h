#pragma once

// The outside services the game talks to (ads, consent, analytics, remote settings), each behind
// a small interface. Every world holds one Services with an offline default in each place; the
// code that brings a real provider puts it in with Use(). An offline service behaves as the game
// does when that provider has nothing to give: no ad is shown, consent lets the game go on at
// once, no remote settings arrive and events become log lines.

#include "engine/core/Event.h"
#include "engine/core/System.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {
class World;
}

namespace sdk {

// One parameter of an analytics event: a text, a whole number or a double. Parameters keep the
// order they were given in, and their types.
using EventValue = std::variant<std::string, std::int64_t, double>;
struct EventParam {
    std::string key;
    EventValue value;
    friend bool operator==(const EventParam&, const EventParam&) = default;
};
using EventParams = std::vector<EventParam>;

// The longest event name and parameter name, and the longest parameter text, an event may carry;
// longer ones are cut with a warning before they reach the service.
inline constexpr std::size_t MaxEventNameBytes = 40;
inline constexpr std::size_t MaxEventTextBytes = 100;

// The analytics service. The game names its events in one place (game::FirebaseLogger, which
// also decides whether the service is ready); this is where they leave the game.
class Analytics {
public:
    virtual ~Analytics() = default;
    // Never throws and never blocks on a file or the network.
    virtual void LogEvent(std::string_view name, const EventParams& params) = 0;
};

// The install attribution service: revenue reports and custom events (the conversion data comes
// from the attribution start-up in the game).
class Attribution {
public:
    virtual ~Attribution() = default;
    // One paid ad impression: the network label, the ads SDK's network type, revenue in currency units.
    virtual void LogAdRevenue(std::string_view network, std::string_view networkType, double revenue,
                              std::string_view currency,
                              const std::map<std::string, std::string>& extras) = 0;
    virtual void SendEvent(std::string_view name, const std::map<std::string, std::string>& values) = 0;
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
    // The small banner is wanted on screen: a load already running shows it when it lands.
    virtual void ShowSmallBanner() {}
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
    // An info line "[Analytics] <name>" with the parameters after it.
    void LogEvent(std::string_view name, const EventParams& params) override;
};
class OfflineAttribution : public Attribution {
public:
    void LogAdRevenue(std::string_view, std::string_view, double, std::string_view,
                      const std::map<std::string, std::string>&) override {}
    void SendEvent(std::string_view, const std::map<std::string, std::string>&) override {}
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
    Attribution& GetAttribution() { return *attribution; }
    RewardedAds& GetRewardedAds() { return *rewarded; }
    BannerAds& GetBannerAds() { return *banner; }
    RemoteSettings& GetRemoteSettings() { return *remote; }
    Consent& GetConsent() { return *consent; }

    // A provider in place of the offline default (null: the offline default again).
    void Use(std::unique_ptr<Analytics> service);
    void Use(std::unique_ptr<Attribution> service);
    void Use(std::unique_ptr<RewardedAds> service);
    void Use(std::unique_ptr<BannerAds> service);
    void Use(std::unique_ptr<RemoteSettings> service);
    void Use(std::unique_ptr<Consent> service);

    // The world's services; a world built without them gets them here, before its first frame.
    static Services& Of(engine::World& world);

private:
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<Attribution> attribution;
    std::unique_ptr<RewardedAds> rewarded;
    std::unique_ptr<BannerAds> banner;
    std::unique_ptr<RemoteSettings> remote;
    std::unique_ptr<Consent> consent;
};

// Hands an event to the world's analytics service as it stands: names and texts over the caps are
// cut (with a warning), nothing else is checked. The game sends its events through
// game::FirebaseLogger (SendLog or one of the named events), which holds them back until the
// service is ready.
void LogEvent(engine::World& world, std::string_view name, const EventParams& params = {});

// The text of a parameter value: texts as they are, whole numbers in decimal, doubles in their
// shortest round-trip form ("41.5", "0.012345").
std::string EventValueText(const EventValue& value);

} // namespace sdk
