#pragma once

// The one owner of advertising. It starts the ad network after consent, holds every ad unit
// (interstitial, rewarded, medium rectangles, native, the small banner and the app-open ad), decides
// whether an interstitial may show now (pacing), routes rewarded requests and tells every listener
// which reward was earned, mutes and pauses the game while a full-screen ad is up, and forwards
// paid impressions to analytics. No screen talks to the ad network itself.

#include "ads/AdsLayout.h"
#include "ads/AdsTypes.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "sdk/ads/AdNetwork.h"

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

class AdmobNativeUI;

class AdsController : public engine::Behaviour, public engine::Singleton<AdsController> {
public:
    static constexpr const char* LogPrefix = "[AdsController] ";
    static constexpr float DefaultDuration = 5.0f; // seconds between interstitials without a data manager
    static constexpr float DefaultTimeLoadInter = 6.0f;
    static constexpr float DefaultTimeLoadOpenAds = 4.0f;
    static constexpr const char* SmallBannerLabel = "small_banner";
    static constexpr const char* IronLabel = "ironsrc";

    // ---- Units.
    struct InterUnit {
        InterUnitDef def;
        int failCount = 0;
        std::string currentPlacement = "start";
        double timeLoad = -std::numeric_limits<double>::infinity();
        std::function<void()> OnInterComplete;
        std::shared_ptr<adsdk::InterstitialAd> inter;
        int interRetry = 0;
        bool isLoading = false;
        bool onScreen = false;
        std::vector<engine::Subscription> subs;
        const char* Label() const { return Name(def.name); }
    };
    struct RewardUnit {
        RewardUnitDef def;
        int failCount = 0;
        std::string currentPlacement = "start";
        double timeLoad = -std::numeric_limits<double>::infinity();
        std::shared_ptr<adsdk::RewardedAd> rewardedAd;
        int rewardRetry = 0;
        bool isLoading = false;
        bool onScreen = false;
        std::vector<engine::Subscription> subs;
        const char* Label() const { return Name(def.name); }
    };
    struct MrecUnit {
        MrecUnitDef def;
        int failCount = 0;
        bool showMrec = false;
        RectanglePosition shownAt = RectanglePosition::None; // where the screen asked for it
        std::shared_ptr<adsdk::BannerView> mrecBanner;
        int mrecRetry = 0;
        bool isDisplayed = false, isAvailable = false, isLoading = false;
        double timeLoad = -std::numeric_limits<double>::infinity();
        std::vector<engine::Subscription> subs;
        const char* Label() const { return Name(def.name); }
        bool IsReady() const { return mrecBanner != nullptr; }
    };
    struct NativeUnit {
        NativeUnitDef def;
        bool firstClickNative = false;
        std::shared_ptr<adsdk::NativeAd> nativeAd;
        std::shared_ptr<adsdk::NativeAdLoader> loader;
        int nativeRetry = 0;
        bool isLoading = false;
        float bannerSizeW = 2500.0f; // inert: the click area is the visible panel
        int bannerSizeH = 240;
        int iconSizeW = 140;
        std::vector<engine::Subscription> subs;
        const char* Label() const { return Name(def.name); }
    };

    // Set by the registration before the controller wakes.
    AdsLayout layout;
    // Wall-clock seconds (UTC, so a clock change does not skew pacing); time in the background counts.
    std::function<double()> clock;

    std::vector<InterUnit> InterAds;
    std::vector<RewardUnit> RewardAds;
    std::vector<MrecUnit> mrec_banner;
    std::vector<NativeUnit> NativeAds;

    // ---- Runtime state.
    bool firstStart = true;
    double lastAdTime = 0.0;
    double startTime = 0.0;
    ADTYPE currentAdType = ADTYPE::NONE;
    std::string interPlacement = "start", rewardPlacement;
    bool ShowAds = false;
    bool gameLoaded = false;
    int adCount = 0;
    bool loadAllAds = false;
    bool hideApp = false;
    bool initialized = false;
    bool firstAdsRaised = false;
    // Small banner.
    std::shared_ptr<adsdk::BannerView> bannerSmall;
    bool showSmallBanner = false;
    int smallBannerRetry = 0;
    bool smallBannerLoading = false;
    std::vector<engine::Subscription> bannerSubs;
    // App-open.
    std::shared_ptr<adsdk::AppOpenAd> openAd;
    int openAdsRetry = 0;
    bool loadOpenAd = false;
    bool isShowingAppOpen = false;
    std::vector<engine::Subscription> openSubs;
    // Native banner (the boot controller's bottom banner when the small banner is not used).
    AdmobNativeUI* nativeBannerPanel = nullptr;

    // ---- Events.
    engine::Event<ADTYPE> OnRewardComplete;
    engine::Event<> OnRewardLoaded, OnRewardNotReady, OnRewardLoadFail;
    engine::Event<> OnInterLoaded, OnInterFailed;
    engine::Event<> OnFirstAdsLoaded;
    engine::Event<bool> OnAppOpenLoad;
    engine::Event<> OnMrecLoaded;
    engine::Event<MrecName> OnMrecFail;
    engine::Event<> OnNativeLoaded, OnNativeClick;

    // ---- Derived settings (read on every use).
    bool RemoveAds() const;
    bool DisabledAds() const;
    bool UseAdmobInter() const;
    bool UseAdmobReward() const;
    bool UseAdmobBanner() const;
    bool UseAdmobMrec() const;
    bool UseAdmobInterSplash() const;
    bool UseOpenAd() const;
    bool UserOrganic() const;
    bool UseInterOpen() const;
    float DurationBetweenAds() const;
    float TimeFirstInter() const;
    float TimeLoadInter() const;
    float TimeLoadOpenAds() const;
    int CurrentLevel() const;
    int CurrentMode() const;
    bool PreloadInterDefault();
    bool PreloadRewardDefault();
    double Now() const;

    // ---- Interstitials.
    // Pacing-checked; then always runs once: on the ad's close, its failure, or at once.
    void ShowInter(const std::string& placement, std::function<void()> then);
    bool IsInterReady();
    bool IsDuration();
    void LoadAdmobInter(InterName name);
    void PreloadAdmobInter(InterName name);
    bool AdmobInterReady(InterName name);
    void LoadInterSuccess(InterName name);
    void LoadInterFail(InterName name);
    // The opening interstitial at the end of the boot bar: no pacing; then always runs once.
    void ShowInterSplash(std::function<void()> then);

    // ---- Rewarded.
    void ShowReward(ADTYPE reason, std::function<void()> success = {});
    bool IsRewardReady();
    void LoadAdmobReward(RewardName name);
    void PreloadAdmobReward(RewardName name);
    bool AdmobRewardReady(RewardName name);

    // ---- Start and sound.
    void InitSplashInter();
    void InitGoogleAds();
    void InitIronsource(std::function<void()> done);
    void LoadAdmobAds();
    void MuteGameSound();
    void OpenGameSound();
    void SetVolumeFade(float end, float duration);
    void OnAdPaid(const adsdk::AdValue& value);

    // ---- Banners and medium rectangles.
    void LoadMrec(MrecName name);
    // At the unit's own place, or at position.
    void ShowMrec(MrecName name, bool reload, RectanglePosition position = RectanglePosition::None);
    void HideMrec(MrecName name);
    void HideMrec();
    void LoadMrecSuccess(MrecName name);
    void LoadMrecFail(MrecName name);
    void LoadSmallBanner(bool reset);
    void ShowSmallBanner();
    void HideSmallBanner();
    // The x, y (dp) of a rectangle placed Left or Right, from the view's pixel size.
    static std::pair<int, int> SidePosition(RectanglePosition pos, int offsetX, int offsetY,
                                            float safeWidthDp, float scale, float aspect, float viewWpx,
                                            float viewHpx);

    // ---- Native.
    void RequestNative(NativeName name, AdmobNativeUI* panel);
    void SetNativeAds(NativeName name, AdmobNativeUI* panel);
    void NativeClick();
    // Height of the native banner's click area as configured: BannerSize, scaled after a click.
    float NativeBannerClickHeight(const NativeUnit& unit) const;

    // ---- App-open.
    void LoadAdOpen(bool reset);
    void ShowAdmobOpenAds();
    bool OpenAdsReady() const;
    bool IsAppOpenAvailable() const;
    void OnAppStateChanged(adsdk::AppState state);

    // Finds a unit by name, first match (null when the list lacks it).
    InterUnit* FindInter(InterName name);
    RewardUnit* FindReward(RewardName name);
    MrecUnit* FindMrec(MrecName name);
    NativeUnit* FindNative(NativeName name);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // A debug line with the controller's prefix, only with logDebug.
    void Log(const std::string& line) const;

private:
    adsdk::Network& Net();
    adsdk::AdRequest Request() const;
    void LoadInterUnit(InterUnit& unit, bool reset);
    void ShowInterUnit(InterUnit& unit, std::function<void()> completion, const std::string& placement);
    // A full-screen ad has gone (closed or failed to show): sound and clock back, the next one
    // loading when the unit preloads; the interstitial's requester is released.
    void EndInterShow(InterUnit& unit);
    void LoadRewardUnit(RewardUnit& unit, bool reset);
    void ShowRewardUnit(RewardUnit& unit, std::function<void()> success, const std::string& placement);
    void EndRewardShow(RewardUnit& unit);
    // Whether full-screen ads of a format come from this network under the configured mediation.
    bool AdmobServes(bool useAdmob) const;
    void LoadMrecBanner(MrecUnit& unit, bool reset);
    void ShowMrecBanner(MrecUnit& unit, bool reload, RectanglePosition position);
    void PlaceMrec(MrecUnit& unit, RectanglePosition position);
    void HideMrecBanner(MrecUnit& unit);
    void LoadNativeAd(NativeUnit& unit, AdmobNativeUI* panel, bool reset);
    void CountOpening(bool raise);
    void OpeningLoads();
    void ShowAdmobInter(const std::string& placement, std::function<void()> then);
    void StartSdk(bool first);

    InterUnit* FindUnit(InterName name) { return FindInter(name); }
    RewardUnit* FindUnit(RewardName name) { return FindReward(name); }
    MrecUnit* FindUnit(MrecName name) { return FindMrec(name); }
    NativeUnit* FindUnit(NativeName name) { return FindNative(name); }
    // A failed load of a unit: logged ("Admob " + label + logText + message), reported as
    // report(world, label, code, id) and counted; true when the unit's next identifier is to load now.
    template <class Unit, class Report>
    bool LoadFailed(Unit& unit, int& retry, const char* logText, Report report,
                    const std::optional<adsdk::AdError>& error, const std::string& id);
    // Runs handler(unit, arguments...) with the unit found by name at the time of the call, and
    // not at all once the unit is gone.
    template <class Name, class Handler> auto WithUnit(Name name, Handler handler);
    // An ad's event handler for the network: its executor runs handler(unit, event arguments...)
    // on the main loop, with the unit found again by name there (nothing runs once it is gone).
    template <class Name, class Handler> auto OnUnitEvent(Name name, Handler handler);

    // The start of one load attempt of a full-screen unit: the id to load, or nothing (on screen,
    // past the list, capped).
    template <class Unit, class Ad>
    std::optional<std::string> StartAttempt(Unit& unit, int& retry, std::shared_ptr<Ad>& held, bool reset);
    bool Capped(int& failCount, std::size_t listSize, bool cappingFail, float cappingTime, double timeLoad);
    engine::RoutineHandle showAdsReset{};
    bool showAdsResetPending = false;
    std::vector<engine::Subscription> subs;
};

} // namespace game
