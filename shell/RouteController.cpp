/*
 * Boots the game and then moves the player between the garage and a level. The boot routine loads
 * the player data, starts the remote settings, and loads the garage on a second routine while the
 * update check waits for its answer. InitDone joins those two branches; after it GetUserInfo shows
 * at most one start-up popup and InitGame enters the garage. From then on PrepareGarage and
 * StartLevel swap scenes through SceneHelper, sharing transitionRunning so that one swap runs at a
 * time. Update works alongside, refreshing banners and asking for consent again once a launch that
 * began offline gets a connection.
 */
#include "shell/RouteController.h"

#include "data/DataManager.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/Strings.h"
#include "sdk/Services.h"
#include "shell/AudioController.h"
#include "shell/SceneHelper.h"
#include "shell/ShellSeams.h"
#include "shell/SocialSdk.h"
#include "shell/UILoading.h"
#include "shell/UIManager.h"
#include "shell/UIToast.h"
#include "shell/UpdateCheck.h"

#include <cmath>

namespace game {

using namespace engine;

void RouteController::Awake() {
    if (!ClaimInstance())
        return;
    GetWorld().DontDestroyOnLoad(&GetObject());
}

void RouteController::Start() {
    GetWorld().Time().SetTargetFrameRate(60);
    // The save files' debug lines follow this controller's switch; the boot loads the save next.
    FileDataHelper::LogDebug = logDebug;
    // An app version that does not parse only means no forced update; the boot goes on.
    appVersion = AppVersion::Parse(AppInfo::VersionText());
    if (!appVersion)
        Log::Warning("[RouteController] App version \"" + AppInfo::VersionText() + "\" does not parse");
    StartRoutine(StartGame());
    scoreComplete = Seams(GetWorld()).OnScoreEmitComplete.Subscribe([this] { OnScoreComplete(); });
    // Offline at launch: Update watches for the connection and then makes the Google ads consent
    // request once.
    if (!Reachable())
        checkNetwork = true;
}

void RouteController::OnDestroy() {
    scoreComplete.Reset();
    // A duplicate that never claimed the instance must not switch off the live controller's
    // save-file logging, so this is tested before the instance is released.
    if (Instance() == this)
        FileDataHelper::LogDebug = false;
    ReleaseInstance();
}

bool RouteController::Reachable() const {
    return Reachability::Now() != NetworkReachability::NotReachable;
}

void RouteController::Debug(const std::string& line) const {
    if (logDebug)
        Log::Debug(line);
}

Routine RouteController::StartGame() {
    DataManager* dm = DataManager::Instance();
    if (dm) {
        Routine load = dm->DoLoadData();
        co_await load;
        // Bounded by the data manager's own time-out: a silent server cannot hold the boot.
        Routine country = dm->DetectCountry();
        co_await country;
    }
    co_await WaitSeconds(0.1f);
    sdk::Services::Of(GetWorld()).GetRemoteSettings().Start([this] { CheckUpdate(); });
    co_await NextFrame();

    // Not awaited: the garage loads while the remote settings have their chance. Remote settings
    // that arrived within the frame may already have forced an update, which stays the state.
    if (state == State::Booting)
        state = State::WaitingForHandOver;
    // The lambda captures nothing and takes the controller as a parameter, because a coroutine's
    // parameters are copied into its frame, while captures would die with the temporary lambda at
    // the end of this statement.
    StartRoutine([](RouteController* self) -> Routine {
        bool ok = false;
        Routine garage = self->LoadGarage(&ok);
        co_await garage;
        // One half of InitDone; after a failed load it stays false and the loading screen cannot
        // hand over.
        self->sceneLoaded = ok;
        if (!ok) {
            Log::Error("[RouteController] The garage scene did not load; the game cannot go on");
            UIToast::Toast(Tr(self->GetWorld(), "shell.garage_failed"), 1.0e6f);
        }
    }(this));
    co_await WaitSeconds(timeWaitRemote);

    // The fallback for remote settings that have not answered within timeWaitRemote, 2.5 seconds
    // by default. If their callback has already run the check, this call returns at once.
    CheckUpdate();
    co_await WaitSeconds(0.1f);

    // The start-up stub takes no callback here; an empty one must never be called.
    sdk::Services::Of(GetWorld()).GetBannerAds().InitIronsource({});
    InitFacebook();
}

// The scene name is taken by value so that it outlives the caller's string across suspensions. The
// callback writes into this routine's frame, which stays alive while the load is awaited, and a
// load that ends without reporting counts as failed.
Routine RouteController::LoadPlayScene(std::string scene, bool* ok) {
    std::optional<bool> result;
    std::optional<bool>* resultPtr = &result;
    SceneHelper::Callback done = [resultPtr](bool r) { *resultPtr = r; };
    Routine load = SceneHelper::DOLoadScene(scene, done);
    co_await load;
    *ok = result.value_or(false);
}

Routine RouteController::LoadGarage(bool* ok) {
    *ok = false;
    // With the defaults a garage that keeps failing costs three loads and two one-second waits;
    // there is no wait after the last attempt. The caller reads the outcome from ok, which is
    // false from the start.
    for (int attempt = 1; attempt <= GarageLoadAttempts; ++attempt) {
        Routine load = LoadPlayScene(garageScene, ok);
        co_await load;
        if (*ok)
            co_return;
        Log::Warning("[RouteController] Loading \"" + garageScene + "\" failed (attempt " +
                     std::to_string(attempt) + " of " + std::to_string(GarageLoadAttempts) + ")");
        if (attempt < GarageLoadAttempts)
            co_await WaitSeconds(GarageRetryWait);
    }
}

bool RouteController::ForceUpdate() const {
    DataManager* dm = DataManager::Instance();
    if (!dm)
        return false;
    const std::string& minimum = dm->Remote().Version;
    if (logDebug) {
        auto local = appVersion.value_or(engine::AppVersion{0, 0, -1, -1});
        auto min = minimum.size() <= MaxVersionText ? engine::AppVersion::Parse(minimum) : std::nullopt;
        Debug("Local version: " + VersionDebugText(local) +
              ";\nMin version: " + (min ? VersionDebugText(*min) : std::string("unreadable")));
    }
    return ForceUpdateNeeded(AppInfo::VersionText(), minimum);
}

void RouteController::CheckUpdate() {
    // Both the remote settings callback and the boot's timed fallback end here. The flag is not
    // cleared again, so the first call decides for the whole launch and later ones do nothing.
    if (checkingUpdate)
        return;
    checkingUpdate = true;
    ++checkUpdateRuns;
    checkUpdateTime = Now();
    if (ForceUpdate()) {
        state = State::ForcedUpdate;
        Log::Info("[RouteController] Update required");
        // The update screen; until it exists, every screen leaves and a message stays up.
        UIManager::HideAll();
        bool shown = Seams(GetWorld()).showStartupScreen &&
                     Seams(GetWorld()).showStartupScreen(StartupScreen::Update, {});
        if (!shown)
            UIToast::Toast(Tr(GetWorld(), "shell.update_required"), 1.0e6f);
        // Leaving before checkedUpdate is set keeps InitDone false, so the game stays closed
        // behind the update message, and no consent is requested.
        return;
    }
    checkedUpdate = true;
    GatherConsent(false);
}

void RouteController::GatherConsent(bool googleAds) {
    ++consentRequests;
    std::function<Routine()> next = googleAds ? std::function<Routine()>([this] { return InitGoogleAds(); })
                                              : std::function<Routine()>([this] { return InitAdmob(); });
    // The chosen routine factory is copied into the callback, since consent may be answered after
    // this method has returned. The ads start-up therefore begins only after that answer.
    sdk::Services::Of(GetWorld()).GetConsent().Gather([this, next] { StartRoutine(next()); });
}

Routine RouteController::InitAdmob() {
    co_await WaitSeconds(0.1f);
    // Offline there is no opening ad to wait for, so the opening loads count as done at once.
    sdk::Services::Of(GetWorld()).GetBannerAds().InitSplashInter();
}

Routine RouteController::InitGoogleAds() {
    co_await WaitSeconds(0.1f);
    sdk::Services::Of(GetWorld()).GetBannerAds().InitGoogleAds();
}

void RouteController::GetUserInfo() {
    DataManager* dm = DataManager::Instance();
    state = State::StartupPopup;
    // Opens one popup and continues to InitGame either way: through the popup's callback when it
    // is shown, or directly when no screen hook is set or the hook declines. Without the second
    // path the launch would stop here.
    auto open = [this](StartupScreen screen) {
        // Every screen leaves, as the popup would send them out with hideAll.
        UIManager::HideAll();
        bool shown = Seams(GetWorld()).showStartupScreen &&
                     Seams(GetWorld()).showStartupScreen(screen, [this] { InitGame(); });
        static constexpr const char* Names[] = {"update", "language", "age", "ad offer"};
        // The value indexes Names, so the table must keep the enum's order; a value past its end
        // is logged as "other".
        const auto index = static_cast<std::size_t>(screen);
        engine::Log::Info(std::string("[RouteController] Start-up popup: ") +
                          (index < std::size(Names) ? Names[index] : "other") +
                          (shown ? "" : " (none; on to the garage)"));
        if (!shown)
            InitGame();
    };
    // The order sets the priority: language, age, then the ad offer. A player who has answered
    // neither question gets the language popup, and because firstLoad is now set, another call in
    // the same launch passes over the age popup. Without a data manager all three are skipped.
    if (ShowLanguage && dm && !dm->_player.chooseLang) {
        firstLoad = true;
        open(StartupScreen::Language);
    } else if (!firstLoad && ShowAge && dm && !dm->_player.chooseAge) {
        firstLoad = true;
        open(StartupScreen::SelectAge);
    } else if (dm && dm->LoadAdsOpen()) {
        open(StartupScreen::RemoveAds);
    } else {
        engine::Log::Info("[RouteController] Start-up popup: none");
        InitGame();
    }
}

void RouteController::InitGame() {
    sdk::BannerAds& ads = sdk::Services::Of(GetWorld()).GetBannerAds();
    // Update refreshes no banner until this is set.
    ads.SetGameLoaded(true);
    if (!ads.UseSmallBanner()) {
        _nativebannerShowing = true;
        ShowNativeDefault();
    } else {
        ShowSmallBanner();
    }
    StartGarage();
}

void RouteController::StartGarage() {
    state = State::Garage;
    if (Seams(GetWorld()).showGarage)
        Seams(GetWorld()).showGarage();
    else
        engine::Log::Warning("[RouteController] no garage screen to show");
    // Restores the full music level after DoStartLevel halved it.
    if (AudioController* audio = AudioController::Instance())
        audio->ScaleMusic(1.0f);
}

void RouteController::PrepareGarage() {
    if (transitionRunning)
        return;
    // Set here rather than inside the routine, so the guard already holds when this method
    // returns.
    transitionRunning = true;
    StartRoutine(DoPrepareGarage());
}

Routine RouteController::DoPrepareGarage() {
    state = State::Transition;
    UIManager::ShowPopup<UILoading>(true);
    if (Seams(GetWorld()).clearBike)
        Seams(GetWorld()).clearBike();
    bool ok = false;
    Routine garage = LoadGarage(&ok);
    co_await garage;
    transitionRunning = false;
    if (!ok) {
        UIToast::Toast(Tr(GetWorld(), "shell.garage_failed"), 1.0e6f);
        co_return;
    }
    co_await WaitSeconds(0.3f);
    StartGarage();
}

void RouteController::StartLevel() {
    if (transitionRunning)
        return;
    transitionRunning = true;
    StartRoutine(DoStartLevel());
}

Routine RouteController::DoStartLevel() {
    state = State::Transition;
    UIManager::ShowPopup<UILoading>(true);
    if (AudioController* audio = AudioController::Instance())
        audio->ScaleMusic(0.5f);
    bool ok = false;
    Routine load = LoadPlayScene(raceScene, &ok);
    co_await load;
    if (!ok) {
        // Never leave the player under the loading veil: back to the garage.
        Log::Error("[RouteController] Loading \"" + raceScene + "\" failed; back to the garage");
        // The flag must be cleared first, or PrepareGarage would return at its guard. A full
        // garage load is needed because SceneHelper may already have unloaded the garage before
        // the race failed.
        transitionRunning = false;
        PrepareGarage();
        co_return;
    }
    // The level's own start-up routine is awaited inside the transition, so requests for the
    // garage or another level are ignored until it finishes.
    if (Seams(GetWorld()).startLevel) {
        Routine run = Seams(GetWorld()).startLevel();
        co_await run;
    }
    state = State::Level;
    transitionRunning = false;
}

float RouteController::BannerPeriod(float seconds) {
    // NaN needs the explicit test: it is not below the minimum, and no elapsed time compares as
    // reaching it, so the banner would never refresh. For example 0.2, NaN and infinity all give
    // 1, while 15 stays 15.
    if (!std::isfinite(seconds) || seconds < MinBannerPeriod)
        return MinBannerPeriod;
    return seconds;
}

void RouteController::Update() {
    if (checkNetwork && Reachable()) {
        checkNetwork = false;
        GatherConsent(true);
    }
    sdk::BannerAds* ads = &sdk::Services::Of(GetWorld()).GetBannerAds();
    if (!Reachable() || !ads->GameLoaded())
        return;
    DataManager* dm = DataManager::Instance();
    float nativePeriod = BannerPeriod(dm ? dm->Remote().TimeLoadNative : 15.0f);
    float bannerPeriod = BannerPeriod(dm ? dm->Remote().TimeLoadBanner : 30.0f);
    // Both banner kinds share this start time, and each show method resets it. With the native
    // default of 15 seconds, a request at 100 is repeated on the first frame at or after 115.
    double elapsed = Now() - _timeStartBanner;
    if (!ads->UseSmallBanner() && _nativebannerShowing && elapsed >= nativePeriod) {
        ShowNativeDefault();
        return;
    }
    // A small banner is reloaded on a timer only when it is the collapsible kind; otherwise the
    // one from InitGame stays.
    if (ads->UseSmallBanner() && ads->CollapseBanner() && elapsed >= bannerPeriod)
        ShowSmallBanner();
}

void RouteController::ShowNativeDefault() {
    sdk::BannerAds* ads = &sdk::Services::Of(GetWorld()).GetBannerAds();
    // Without a view there is nothing to fill; try again a period later rather than every frame.
    _timeStartBanner = Now();
    if (!ads->HasNativeBannerView())
        return;
    if (!ads->RemoveAds() && !ads->DisabledAds() && ads->UseAdmobBanner())
        ads->RequestNativeBanner();
}

void RouteController::ShowNativeBanner(bool show) {
    // Update reads this flag too. The elapsed time keeps growing while the view is hidden, so a
    // refresh may follow at once when it is shown again.
    _nativebannerShowing = show;
    sdk::Services::Of(GetWorld()).GetBannerAds().ShowNativeBannerView(show);
}

void RouteController::ShowSmallBanner() {
    // Restarted before the checks, so a player without ads is tested once a period and not on
    // every frame.
    _timeStartBanner = Now();
    sdk::BannerAds* ads = &sdk::Services::Of(GetWorld()).GetBannerAds();
    if (ads->RemoveAds() || ads->DisabledAds() || !ads->UseAdmobBanner())
        return;
    // A load already running (the ads' own start-up one, when the garage opens while it is out)
    // is not started again, but the banner it brings must show.
    if (!ads->SmallBannerLoading())
        ads->LoadSmallBanner(true);
    else
        ads->ShowSmallBanner();
}

void RouteController::InitFacebook() {
    if (SocialSdk::IsInitialized()) {
        SocialSdk::ActivateApp();
        return;
    }
    SocialSdk::Init(
        [this] {
            if (logDebug)
                Log::Debug("[Facebook] Init facebook Completed");
        },
        [](bool) {});
}

} // namespace game
