#pragma once

// The game's own test ad network: a real, local ad provider that never goes on the network. It
// loads ads with a configurable latency and fill rate, draws test interstitial, rewarded, app-open,
// banner and medium-rectangle ads in the game window (native ads are laid out by the game), and
// raises its events in the order a mobile ad SDK does:
//  - never re-entrantly: Initialize, Load, LoadAd, Show and Destroy return before any callback;
//  - on the main loop only: callbacks fire from Pump, once per frame (the network is a world
//    System and pumps itself in OnFrame); RunOnMainLoop is a FIFO executor whose work runs in the
//    next frame (work posted while it drains runs the frame after);
//  - on real time: latencies, the close-button delay and the reward threshold ignore the game
//    clock's speed, which the game sets to 0 while a full-screen ad is up;
//  - a full-screen show: Show -> (next frame) OnOpened -> OnPaid -> (rewarded, after rewardAfter s)
//    the earned callback -> OnClosed once the user closes; or OnFailedToShow instead of OnOpened.
// A real provider would sit behind the same classes (see docs/architecture.md).

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "engine/platform/Random.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Button;
class Canvas;
class Label;
class Object;
class World;
} // namespace engine

namespace adsdk {

class Network;

enum class Format { Interstitial, Rewarded, AppOpen, Banner, Mrec, Native };
const char* FormatName(Format format);
enum class AppState { Foreground, Background };

struct AdRequest {
    std::map<std::string, std::string> extras; // "collapsible" = "bottom"; "npa" = "1" (not personalised)
};
struct AdError {
    int code = 0;
    std::string message;
};
struct AdValue {
    enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
    std::int64_t valueMicros = 0;
    std::string currencyCode = "USD";
    Precision precision = Precision::Estimated;
};
struct Reward {
    std::string type = "coins";
    double amount = 1.0;
};
struct InitStatus {
    bool success = true;
};

// ---- Configuration (content/ads/network.json, or a file of the player's data folder).

// How loads and shows of one ad-unit id go. Unset fields come from the broader rule: an exact id,
// then the longest matching prefix ("standin/inter*"), then the format's rule, then the defaults.
struct UnitRule {
    std::optional<double> fillRate;               // 0..1, default 1
    std::optional<double> latencyMin, latencyMax; // seconds, default 0.3 .. 1.5
    std::optional<AdError> noFill;                // default {3, "No fill."}
    std::optional<bool> networkDown;              // every load fails {2, "Network error."}
    std::optional<double> showFailRate;           // default 0
    std::optional<AdError> showError;             // default {1, "Ad not ready / failed to show"}
};
struct ResolvedRule {
    double fillRate = 1.0;
    double latencyMin = 0.3, latencyMax = 1.5;
    AdError noFill{3, "No fill."};
    bool networkDown = false;
    double showFailRate = 0.0;
    AdError showError{1, "Ad not ready / failed to show"};
};

struct NativeAssets {
    int iconWidth = 256, iconHeight = 256;
    int imageWidth = 1200, imageHeight = 627;
    int adChoicesSize = 40;
    std::string headline = "Test native ad";
    std::string advertiser = "Test Advertiser";
    std::string callToAction = "Install";
    std::string body = "This is a test ad.";
    double starRating = 4.5;
    std::string price = "Free";
    std::string store = "Test Store";
};

struct NetworkConfig {
    UnitRule defaults;
    std::map<Format, UnitRule> formats;
    std::vector<std::pair<std::string, UnitRule>> units; // id, or a prefix ending in '*'
    double expirySeconds = 3600.0;
    double closeButtonDelay = 2.0;
    double rewardAfter = 5.0;
    std::optional<double> autoCloseAfter; // soak runs: the ad closes itself after this long
    std::int64_t valueMicrosMin = 1000, valueMicrosMax = 50000;
    std::string currency = "USD";
    NativeAssets native;
    double initLatency = 0.2;
    std::uint64_t seed = 1;
    float deviceScale = 1.0f; // px per dp on the desktop (the window's DPI factor)

    ResolvedRule Rule(const std::string& id, Format format) const;
};

// Strict: unknown keys, wrong types and values out of range are errors (message in error).
std::optional<NetworkConfig> ParseNetworkConfig(std::string_view json, std::string* error);

// ---- Scripted outcomes for tests, queued per id (they win over the rates).
struct LoadScript {
    bool fill = true;
    AdError error{3, "No fill."};
    static LoadScript Fill() { return {}; }
    static LoadScript NoFill(int code = 3, std::string msg = "No fill.") {
        return {false, {code, std::move(msg)}};
    }
};
struct ShowScript {
    enum class Kind { EarnThenClose, CloseEarly, FailToShow };
    Kind kind = Kind::EarnThenClose;
    AdError error{1, "Ad not ready / failed to show"};
};

// ---- Full-screen formats.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;
    // Loaded, not shown yet, not destroyed and not expired.
    bool CanShowAd() const;
    void Destroy();
    const std::string& AdUnitId() const { return id; }
    Format GetFormat() const { return format; }

    engine::Event<> OnOpened;
    engine::Event<> OnClosed;
    engine::Event<AdError> OnFailedToShow;
    engine::Event<AdValue> OnPaid; // once per impression, after OnOpened

protected:
    friend class Network;
    void DoShow(std::function<void(const Reward&)> onEarned);

    Network* network = nullptr;
    std::weak_ptr<int> life;
    std::string id;
    Format format = Format::Interstitial;
    double loadedAt = 0.0;
    bool shown = false;
    bool destroyed = false;
    bool personalised = true;
};

template <class T> using LoadCb = std::function<void(std::shared_ptr<T> ad, std::optional<AdError> err)>;

class InterstitialAd : public FullScreenAd {
public:
    void Show() { DoShow({}); }
};
class RewardedAd : public FullScreenAd {
public:
    void Show(std::function<void(const Reward&)> onUserEarnedReward) {
        DoShow(std::move(onUserEarnedReward));
    }
};
class AppOpenAd : public FullScreenAd {
public:
    void Show() { DoShow({}); }
};

// ---- Banner views.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* PositionName(AdPosition position);
struct AdSize {
    int widthDp = 320, heightDp = 50;
    bool adaptive = false;
};

class BannerView {
public:
    void LoadAd(const AdRequest& request); // a view is loaded once; the game makes a new one to reload
    void Show();                           // visible once loaded; before that: visible on load
    void Hide();
    void Destroy(); // safe during a load; no events afterwards
    float GetWidthInPixels() const;
    float GetHeightInPixels() const;
    void SetPosition(AdPosition position);
    void SetPosition(int xDp, int yDp); // top-left origin, dp

    const std::string& AdUnitId() const { return id; }
    bool Loaded() const { return loaded; }
    // Shown and loaded: what the player sees.
    bool Visible() const { return visible && loaded && !destroyed; }
    // The screen rect in px, top-left origin: x, y, width, height.
    std::array<float, 4> ScreenRect() const;
    bool Collapsed() const { return collapsed; }

    engine::Event<> OnLoaded;
    engine::Event<AdError> OnLoadFailed;
    engine::Event<AdValue> OnPaid; // on the first display after each load

private:
    friend class Network;
    Network* network = nullptr;
    std::weak_ptr<int> life;
    std::string id;
    AdSize size;
    AdPosition anchor = AdPosition::Bottom;
    std::optional<std::pair<int, int>> xy;
    bool loading = false, loaded = false, visible = false, destroyed = false, paid = false;
    bool collapsible = false, collapsed = false, personalised = true;
    Format format = Format::Banner;
};

// ---- Native ads (the game lays them out).
struct NativeImage {
    int width = 0, height = 0;
};
class NativeAd {
public:
    NativeImage GetIconTexture() const { return icon; }
    std::vector<NativeImage> GetImageTextures() const { return {image}; }
    NativeImage GetAdChoicesLogoTexture() const { return adChoices; }
    const std::string& GetHeadlineText() const { return assets.headline; }
    const std::string& GetAdvertiserText() const { return assets.advertiser; }
    const std::string& GetCallToActionText() const { return assets.callToAction; }
    const std::string& GetBodyText() const { return assets.body; }
    const std::string& GetPrice() const { return assets.price; }
    const std::string& GetStore() const { return assets.store; }
    double GetStarRating() const { return assets.starRating; }
    const std::string& AdUnitId() const { return id; }

    // The game's views of the parts; a part with a button behind it counts clicks, and the first
    // frame any registered view is visible is the impression (with its paid event).
    bool RegisterIconImage(engine::Object* view) { return Register(view); }
    bool RegisterImages(const std::vector<engine::Object*>& views);
    bool RegisterAdChoicesLogo(engine::Object* view) { return Register(view); }
    bool RegisterHeadlineText(engine::Object* view) { return Register(view); }
    bool RegisterAdvertiserText(engine::Object* view) { return Register(view); }
    bool RegisterCallToAction(engine::Object* view) { return Register(view); }
    bool RegisterBodyText(engine::Object* view) { return Register(view); }
    bool RegisterPrice(engine::Object* view) { return Register(view); }
    bool RegisterStore(engine::Object* view) { return Register(view); }

    engine::Event<AdValue> OnPaid;

private:
    friend class Network;
    friend class NativeAdLoader;
    bool Register(engine::Object* view);
    Network* network = nullptr;
    std::weak_ptr<int> life;
    std::string id;
    NativeAssets assets;
    NativeImage icon, image, adChoices;
    std::vector<engine::Object*> views;
    std::vector<engine::Subscription> clicks;
    bool impressed = false;
    std::weak_ptr<class NativeAdLoader> loader;
};

class NativeAdLoader {
public:
    void LoadAd(const AdRequest& request);
    const std::string& AdUnitId() const { return id; }

    engine::Event<std::shared_ptr<NativeAd>> OnNativeAdLoaded;
    engine::Event<std::string> OnAdFailedToLoad;
    engine::Event<> OnNativeAdClicked;
    engine::Event<> OnNativeAdImpression;

private:
    friend class Network;
    friend class NativeAd;
    Network* network = nullptr;
    std::weak_ptr<int> life;
    std::weak_ptr<NativeAdLoader> self;
    std::string id;
};

// What the network holds now, for tests and the soak.
struct Inspection {
    std::optional<Format> fullScreenFormat;
    std::string fullScreenId;
    bool closeEnabled = false;
    double fullScreenShownFor = 0.0;
    std::vector<std::pair<std::string, std::array<float, 4>>> visibleBanners; // id, screen rect px
    std::map<std::string, int> loads, shows;
    std::map<std::string, std::string> lastExtras;
    int paidImpressions = 0;
    std::int64_t paidMicros = 0;
};

class Network : public engine::System {
public:
    Network();
    ~Network() override;

    // The world's network; added (with the default configuration) when missing.
    static Network& Of(engine::World& world);
    void Configure(NetworkConfig config);
    const NetworkConfig& Config() const { return config; }

    // Global.
    void SetPauseAppWhenBackgrounded(bool) {} // mobile only
    void SetRaiseEventsOnMainLoop(bool value) { raiseOnMainLoop = value; }
    void DisableMediationAdapterInit() { mediationAdapters = false; }
    // Once; a second call is logged and ignored. onComplete runs after initLatency.
    void Initialize(std::function<void(const InitStatus&)> onComplete);
    bool Initialized() const { return initialized; }
    int InitializeCalls() const { return initializeCalls; }
    void RunOnMainLoop(std::function<void()> fn);
    engine::Event<AppState> AppStateChanged;
    float DeviceScale() const { return config.deviceScale; }
    float DeviceSafeWidthDp() const;
    // The window in px (pointer coordinates), as the UI sees it.
    engine::Vec2 ScreenPixels() const { return screenPx; }
    // Ads are personalised unless the consent answer says otherwise ("npa" = "1" in requests).

    // Full-screen loads.
    void LoadInterstitial(const std::string& id, const AdRequest& request, LoadCb<InterstitialAd> cb);
    void LoadRewarded(const std::string& id, const AdRequest& request, LoadCb<RewardedAd> cb);
    void LoadAppOpen(const std::string& id, const AdRequest& request, LoadCb<AppOpenAd> cb);
    // Views.
    static AdSize BannerSize() { return {320, 50, false}; }
    static AdSize MediumRectangleSize() { return {300, 250, false}; }
    AdSize AnchoredAdaptiveFullWidth() const;
    std::shared_ptr<BannerView> CreateBanner(const std::string& id, AdSize size, AdPosition position);
    std::shared_ptr<NativeAdLoader> CreateNativeLoader(const std::string& id);

    // One frame of real time: the executor, then due completions, then the ads on screen.
    void Pump(double realDt);
    void OnFrame(float dt, float realDt) override;

    // Test hooks.
    void ScriptLoad(const std::string& id, LoadScript script) {
        loadScripts[id].push_back(std::move(script));
    }
    void ScriptShow(const std::string& id, ShowScript script) {
        showScripts[id].push_back(std::move(script));
    }
    void TriggerAppState(AppState state);
    // The player's close: false while the close button is still counting down (or nothing is up).
    bool CloseFullScreen();
    bool ClickNative(const std::string& id);
    void CollapseBanner();
    Inspection Inspect() const;
    // The close button of the full-screen ad while one is up (it takes taps once its countdown
    // is over), else null.
    engine::Button* CloseButton() const;
    double Now() const { return now; }

private:
    friend class FullScreenAd;
    friend class BannerView;
    friend class NativeAd;
    friend class NativeAdLoader;

    struct Timer {
        double due;
        std::uint64_t order;
        std::function<void()> fn;
    };
    struct Showing {
        std::shared_ptr<FullScreenAd> ad;
        std::function<void(const Reward&)> onEarned;
        ShowScript::Kind script = ShowScript::Kind::EarnThenClose;
        bool scripted = false;
        double shownFor = 0.0;
        bool opened = false, earned = false, closing = false;
    };

    void After(double seconds, std::function<void()> fn);
    double Latency(const ResolvedRule& rule);
    // The outcome of one load of id: nullopt when it fills.
    std::optional<AdError> LoadOutcome(const std::string& id, Format format);
    template <class T>
    void LoadFullScreen(const std::string& id, const AdRequest& request, Format format, LoadCb<T> cb);
    void StartShow(std::shared_ptr<FullScreenAd> ad, std::function<void(const Reward&)> onEarned);
    void Close(bool byUser);
    AdValue DrawValue();
    void Paid(Format format, const std::string& id, const AdValue& value);
    void LoadBanner(const std::shared_ptr<BannerView>& view, const AdRequest& request);
    void LoadNative(const std::shared_ptr<NativeAdLoader>& loader, const AdRequest& request);
    void CheckNativeImpressions();

    // The overlay drawn over the game's UI.
    void EnsureOverlay();
    void UpdateOverlay();

    NetworkConfig config;
    engine::Random random;
    std::shared_ptr<int> token = std::make_shared<int>(0);
    double now = 0.0;
    engine::Vec2 screenPx{1920.0f, 1080.0f};
    std::uint64_t timerOrder = 0;
    std::vector<Timer> timers;
    std::deque<std::function<void()>> mainLoop;
    bool raiseOnMainLoop = true, mediationAdapters = true;
    bool initialized = false, initStarted = false;
    int initializeCalls = 0;
    std::map<std::string, std::deque<LoadScript>> loadScripts;
    std::map<std::string, std::deque<ShowScript>> showScripts;
    std::map<std::string, int> loads, shows;
    std::map<std::string, std::string> lastExtras;
    std::optional<Showing> showing;
    std::vector<std::weak_ptr<BannerView>> banners;
    std::vector<std::weak_ptr<NativeAd>> natives;
    int paidImpressions = 0;
    std::int64_t paidMicros = 0;

    struct Overlay;
    std::unique_ptr<Overlay> overlay;
};

} // namespace adsdk
