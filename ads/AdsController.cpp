/*
 * Loads, shows and reports the game's ads and applies the rules on when they may appear. Start-up
 * runs from StartSdk to OpeningLoads, which handles two opening slots, and on to LoadAdmobAds for
 * the rest. A unit keeps a list of identifiers, and a failed load moves to the next one until the
 * list ends. Unit events find their unit again by name and run on the network's main loop.
 * Interstitial and rewarded shows share ShowAds, the volume and the time scale; ShowAds also keeps
 * app-open ads away while they are up.
 */
#include "ads/AdsController.h"

#include "ads/AdmobNativeUI.h"
#include "analytics/FirebaseLogger.h"
#include "data/DataManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "level/LevelController.h"
#include "level/UIIngame.h"
#include "sdk/Services.h"
#include "sdk/consent/ConsentSdk.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace game {

using namespace engine;

namespace {

// Cuts blanks at both ends; a string of nothing but blanks gives an empty one. The loaders trim an
// identifier as they hand it to the network, while logs and analytics get it as configured.
std::string Trim(const std::string& s) {
    const char* blanks = " \t\r\n";
    auto a = s.find_first_not_of(blanks);
    if (a == std::string::npos)
        return {};
    auto b = s.find_last_not_of(blanks);
    return s.substr(a, b - a + 1);
}

std::string Bool(bool b) {
    return b ? "True" : "False";
}

template <class U, class D> U Make(const D& def) {
    U unit;
    unit.def = def;
    return unit;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Life.

void AdsController::Awake() {
    // A controller that fails to claim the instance stays without units. The lists are filled once
    // here, and later code holds pointers and references into them, so adding a unit afterwards
    // could move the storage and leave those dangling.
    if (!ClaimInstance())
        return;
    for (const auto& d : layout.inter)
        InterAds.push_back(Make<InterUnit>(d));
    for (const auto& d : layout.reward)
        RewardAds.push_back(Make<RewardUnit>(d));
    for (const auto& d : layout.mrec)
        mrec_banner.push_back(Make<MrecUnit>(d));
    for (const auto& d : layout.native)
        NativeAds.push_back(Make<NativeUnit>(d));
}

void AdsController::Start() {
    adCount = 0;
    gameLoaded = false;
    firstStart = true;
    ShowAds = false;
    loadAllAds = false;
    // Taking the start as the last ad time makes the first interstitial wait out TimeFirstInter
    // from this moment.
    startTime = lastAdTime = Now();
    // If several panels have the banner role, the last one found is kept. LoadAdmobAds uses it to
    // ask for the banner's first ad.
    for (AdmobNativeUI* panel : GetWorld().FindObjectsOfType<AdmobNativeUI>(true))
        if (panel->nativeName == NativeUIName::Native_Banner)
            nativeBannerPanel = panel;
    Listen(Net().AppStateChanged, [this](adsdk::AppState state) { OnAppStateChanged(state); });
}

void AdsController::OnDestroy() {
    ReleaseInstance();
}

adsdk::Network& AdsController::Net() {
    return adsdk::Network::Of(GetWorld());
}

// Gives seconds, from clock if one is set and otherwise from the system's wall clock. The wall
// clock can be set back by the device, so a difference of two readings may be negative.
double AdsController::Now() const {
    if (clock)
        return clock();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Silent unless the layout asks for debug logging. The native loader writes most of its lines
// straight to the engine log, so those appear either way.
void AdsController::Log(const std::string& line) const {
    if (layout.logDebug)
        engine::Log::Info(LogPrefix + line);
}

adsdk::AdRequest AdsController::Request() const {
    adsdk::AdRequest r;
    // Ads follow the player's consent answer: without consent to personalised ads they are not.
    if (!consent::ConsentSdk::Of(GetWorld()).Personalised())
        r.extras["npa"] = "1";
    return r;
}

// ---------------------------------------------------------------------------------------------
// Settings.

namespace {
DataManager* Dm() {
    return DataManager::Instance();
}
// The code analytics gets for a load that failed ("0" when the network gave no error with it).
std::string ErrorCode(const std::optional<adsdk::AdError>& error) {
    return std::to_string(error ? error->code : 0);
}

// After a failed load: on to the unit's next identifier (true: load it now), or, past the last
// one, the unit's loading ends (false).
template <class Unit> bool NextId(Unit& unit, int& retry) {
    // With three identifiers the index goes 0, 1, 2 and a failure at 2 ends the load. isLoading
    // stays true while the list is walked, which keeps a second load from starting beside it. The
    // size is cast before subtracting, because an empty list would otherwise wrap to a huge
    // unsigned number.
    if (retry < static_cast<int>(unit.def.ids.size()) - 1) {
        ++retry;
        return true;
    }
    unit.isLoading = false;
    return false;
}

// The network's own anchor for every rectangle position that is not placed by coordinates.
adsdk::AdPosition Anchor(RectanglePosition position) {
    using P = adsdk::AdPosition;
    using R = RectanglePosition;
    // Positions missing from the table fall through to Bottom. Left and Right do not get here,
    // since PlaceMrec works out coordinates for them.
    static constexpr std::pair<R, P> anchors[] = {
        {R::Center, P::Center},         {R::Top, P::Top},
        {R::TopLeft, P::TopLeft},       {R::TopRight, P::TopRight},
        {R::BottomLeft, P::BottomLeft}, {R::BottomRight, P::BottomRight}};
    for (auto [rectangle, anchor] : anchors)
        if (rectangle == position)
            return anchor;
    return P::Bottom;
}
} // namespace

// Without a data manager this and the Admob switches below answer false. Ads are then not treated
// as removed, yet the switched kinds still do not load, because their own switch reads as off.
bool AdsController::RemoveAds() const {
    return Dm() && Dm()->VipUser();
}
// The switch is called ShowInter but turning it off blocks more than interstitials: the rewarded,
// banner, rectangle, native and app-open paths test it as well.
bool AdsController::DisabledAds() const {
    return Dm() && !Dm()->Remote().ShowInter;
}
bool AdsController::UseAdmobInter() const {
    return Dm() && Dm()->Remote().UseAdmobInter;
}
bool AdsController::UseAdmobReward() const {
    return Dm() && Dm()->Remote().UseAdmobReward;
}
bool AdsController::UseAdmobBanner() const {
    return Dm() && Dm()->Remote().UseAdmobBanner;
}
bool AdsController::UseAdmobMrec() const {
    return Dm() && Dm()->Remote().UseAdmobMrec;
}
bool AdsController::UseAdmobInterSplash() const {
    return Dm() && Dm()->Remote().UseAdmobInterSplash;
}
// Unlike the other switches this one falls back to the layout when there is no data manager.
bool AdsController::UseOpenAd() const {
    return Dm() ? Dm()->Remote().UseOpenAd : layout.useAppOpen;
}
bool AdsController::UserOrganic() const {
    return Dm() && Dm()->UserOrganic();
}
// The opening interstitial has stricter conditions than the default one: it needs its own switch
// and leaves out organic users, whom ShowAdmobInter does not test for.
bool AdsController::UseInterOpen() const {
    return UseAdmobInter() && UseAdmobInterSplash() && !RemoveAds() && !DisabledAds() && !UserOrganic();
}
float AdsController::DurationBetweenAds() const {
    return Dm() ? Dm()->Remote().DurationBetweenAds : DefaultDuration;
}
float AdsController::TimeFirstInter() const {
    return Dm() ? Dm()->Remote().TimeFirstInter : 1.0f;
}
float AdsController::TimeLoadInter() const {
    return Dm() ? Dm()->Remote().TimeLoadInter : DefaultTimeLoadInter;
}
float AdsController::TimeLoadOpenAds() const {
    return Dm() ? Dm()->Remote().TimeLoadOpenAds : DefaultTimeLoadOpenAds;
}
int AdsController::CurrentLevel() const {
    if (!Dm())
        return 0;
    const LevelModel* level = Dm()->CurrentLevel();
    return level ? level->ID : 0;
}
int AdsController::CurrentMode() const {
    return Dm() ? Dm()->_player.currentMode : 1;
}
// Tells whether the default slot refills itself. Such a unit is loaded at start-up and again after
// each show, so callers need not request a load.
bool AdsController::PreloadInterDefault() {
    InterUnit* u = FindInter(InterName::Inter_Default);
    return u && u->def.preload;
}
bool AdsController::PreloadRewardDefault() {
    RewardUnit* u = FindReward(RewardName::Reward_Default);
    return u && u->def.preload;
}

namespace {
// Returns the first unit with the name, so a second entry with the same name in the layout is not
// reached. A missing name gives null, and callers test for it.
template <class Unit, class Name> Unit* ByName(std::vector<Unit>& units, Name name) {
    for (Unit& u : units)
        if (u.def.name == name)
            return &u;
    return nullptr;
}
} // namespace

AdsController::InterUnit* AdsController::FindInter(InterName name) {
    return ByName(InterAds, name);
}
AdsController::RewardUnit* AdsController::FindReward(RewardName name) {
    return ByName(RewardAds, name);
}
AdsController::MrecUnit* AdsController::FindMrec(MrecName name) {
    return ByName(mrec_banner, name);
}
AdsController::NativeUnit* AdsController::FindNative(NativeName name) {
    return ByName(NativeAds, name);
}

// Shared handling of one failed identifier: log, report, count, then step on. True means the
// caller should load again with reset false. It is a template because the unit types differ, and
// the analytics call is passed in for the same reason. failCount grows by one per identifier,
// which is the measure Capped works with.
template <class Unit, class Report>
bool AdsController::LoadFailed(Unit& unit, int& retry, const char* logText, Report report,
                               const std::optional<adsdk::AdError>& error, const std::string& id) {
    Log(std::string("Admob ") + unit.Label() + logText + (error ? error->message : std::string("no ad")));
    report(GetWorld(), unit.Label(), ErrorCode(error), id);
    ++unit.failCount;
    return NextId(unit, retry);
}

// Wraps a handler so that it carries the unit's name instead of a reference. The unit is looked up
// when the answer arrives, and if there is none the answer is dropped.
template <class Name, class Handler> auto AdsController::WithUnit(Name name, Handler handler) {
    return [this, name, handler](const auto&... args) {
        if (auto* unit = FindUnit(name))
            handler(*unit, args...);
    };
}

// Like WithUnit, but queued on the network's main loop. The arguments arrive as references that
// may be gone by the time the queue runs, so they are captured by value. The queued function also
// owns a copy of the handler, so a handler may cause the unit's subscriptions to be cleared while
// it is running.
template <class Name, class Handler> auto AdsController::OnUnitEvent(Name name, Handler handler) {
    return [this, run = WithUnit(name, std::move(handler))](const auto&... args) {
        Net().RunOnMainLoop([run, args...] { run(args...); });
    };
}

// Pauses a unit whose whole list has failed. With three identifiers and a cappingTime of 60, the
// third failure in a row blocks new loads until more than 60 seconds have passed since the last
// attempt began; the count then starts again from zero. A successful load also clears the count.
// Without cappingFail nothing is held back.
bool AdsController::Capped(int& failCount, std::size_t listSize, bool cappingFail, float cappingTime,
                           double timeLoad) {
    if (!cappingFail || failCount < static_cast<int>(listSize))
        return false;
    if (Now() - timeLoad > cappingTime) {
        failCount = 0;
        return false;
    }
    return true;
}

// Common gate for interstitial and rewarded loads: returns the identifier to ask for, or nothing
// if no load may start. With reset the list is taken from the top; without it, from the index
// NextId has moved to. On success the unit has already been marked as loading and has let go of
// its former ad, so the caller must go on to make the request.
template <class Unit, class Ad>
std::optional<std::string> AdsController::StartAttempt(Unit& unit, int& retry, std::shared_ptr<Ad>& held,
                                                       bool reset) {
    // Never replace an ad that is on screen.
    if (unit.onScreen)
        return std::nullopt;
    if (reset)
        retry = 0;
    if (retry >= static_cast<int>(unit.def.ids.size()))
        return std::nullopt;
    if (Capped(unit.failCount, unit.def.ids.size(), unit.def.cappingFail, unit.def.cappingTime,
               unit.timeLoad))
        return std::nullopt;
    // Set after the checks above, so a refused first attempt does not leave the unit marked as
    // loading with no answer to come.
    unit.isLoading = true;
    if (held)
        held->Destroy();
    held.reset();
    // The subscriptions belong to the ad just released; new ones are added when the next ad
    // arrives.
    unit.subs.clear();
    unit.timeLoad = Now();
    return unit.def.ids[static_cast<std::size_t>(retry)];
}

// ---------------------------------------------------------------------------------------------
// Sound and clock while a full-screen ad is up.

void AdsController::SetVolumeFade(float end, float duration) {
    Log("SetVolumeFade: " + std::to_string(end));
    TweenManager* tweens = TweenSystem::Of(GetWorld());
    AudioSystem* audio = GetWorld().GetSystem<AudioSystem>();
    if (!audio) {
        return;
    }
    // Without tweens the volume jumps to its end value, so the sound still goes off and comes
    // back.
    if (!tweens) {
        audio->Device().SetMasterVolume(end);
        return;
    }
    // Finishes and removes a fade still under way, so that two fades do not pull the volume in
    // different directions when an ad closes soon after opening.
    tweens->Complete("SetVolumeFade");
    tweens->Kill("SetVolumeFade");
    tweens
        ->To([audio] { return audio->Device().MasterVolume(); },
             [audio](float v) { audio->Device().SetMasterVolume(v); }, end, duration)
        .SetId("SetVolumeFade")
        .SetUpdate(true);
}

// Runs just before an ad is shown and again when the ad reports that it is open. The second call
// sets the same flag, volume target and time scale, so the repetition changes nothing.
// OpenGameSound is the counterpart and has to follow, or the game stays frozen and silent.
void AdsController::MuteGameSound() {
    // A reset still pending from an ad closed less than a second ago must not clear ShowAds while
    // this one is up.
    if (showAdsResetPending) {
        StopRoutine(showAdsReset);
        showAdsResetPending = false;
    }
    ShowAds = true;
    SetVolumeFade(0.0f, 0.25f);
    GetWorld().Time().SetTimeScale(0.0f);
}

// Brings back sound and time at once but leaves ShowAds true for one more second. The return to
// the foreground that comes with a closing ad then still finds ShowAds set in OnAppStateChanged,
// and no app-open ad follows on its heels. The time scale is restored first because the delay
// waits on the game clock.
void AdsController::OpenGameSound() {
    SetVolumeFade(1.0f, 1.0f);
    GetWorld().Time().SetTimeScale(1.0f);
    // An older reset is stopped so that the second is counted in full from the latest close.
    if (showAdsResetPending)
        StopRoutine(showAdsReset);
    showAdsResetPending = true;
    showAdsReset = StartRoutine([](AdsController* self) -> Routine {
        co_await WaitSeconds(1.0f);
        self->ShowAds = false;
        self->showAdsResetPending = false;
    }(this));
}

// The amount is copied into the game's own type before queueing, since the reference passed in may
// not outlive this call.
void AdsController::OnAdPaid(const adsdk::AdValue& value) {
    AdValue paid;
    paid.valueMicros = value.valueMicros;
    paid.currencyCode = value.currencyCode;
    paid.precision = static_cast<int>(value.precision);
    // Through the network's executor, as every ad handler: revenue to attribution and analytics.
    Net().RunOnMainLoop([this, paid] { FirebaseLogger::OnImpressAds(GetWorld(), paid); });
}

// ---------------------------------------------------------------------------------------------
// Starting the ad network.

void AdsController::StartSdk(bool first) {
    if (initialized) {
        // The first start and the late start after the network came back must not both run.
        Log(std::string(first ? "Admob first init" : "Admob init") + " skipped: already initialized");
        return;
    }
    // Set before the network has answered, so a second call is turned away even while the first is
    // still under way. The loaders test this flag too, which means it stands for started, not for
    // finished.
    initialized = true;
    Log(first ? "Admob first init" : "Admob init");
    adsdk::Network& net = Net();
    net.SetPauseAppWhenBackgrounded(false);
    net.SetRaiseEventsOnMainLoop(true);
    if (layout.mediation != AD_MEDIATION::ADMOB && layout.disableMediation)
        net.DisableMediationAdapterInit();
    // The first start goes through the opening slots. A later start skips them and loads the
    // regular ads straight away.
    net.Initialize([this, first](const adsdk::InitStatus&) {
        if (first) {
            Log("Admob first init success");
            OpeningLoads();
        } else {
            Log("Admob init success");
            LoadAdmobAds();
        }
    });
}

void AdsController::InitSplashInter() {
    StartSdk(true);
}
void AdsController::InitGoogleAds() {
    StartSdk(false);
}

// Nothing is started here; the continuation runs before the call returns, so a start-up chain
// built on it moves on.
void AdsController::InitIronsource(std::function<void()> done) {
    if (done)
        done();
}

// Reached from several places: the end of the opening interstitial's load, the opening step when
// there is no such interstitial, and a late start. The flag lets the first one through and ignores
// the others.
void AdsController::LoadAdmobAds() {
    if (loadAllAds)
        return;
    loadAllAds = true;
    if (!RemoveAds() && !DisabledAds()) {
        if (UseOpenAd() && layout.preloadAdOpen)
            LoadAdOpen(true);
        PreloadAdmobInter(InterName::Inter_Default);
        if (UseAdmobBanner() && layout.useSmallBanner)
            LoadSmallBanner(true);
        // The bottom native banner asked for before the network was up gets its first ad now.
        if (UseAdmobBanner() && !layout.useSmallBanner && nativeBannerPanel)
            RequestNative(NativeName::Native_Banner, nativeBannerPanel);
    }
    // Stands outside the test above because players who have removed ads can still watch a
    // rewarded one for its prize. LoadRewardUnit itself stops when ads are disabled remotely.
    if (UseAdmobReward())
        PreloadAdmobReward(RewardName::Reward_Default);
}

// Counts the two opening slots, whatever their outcome and in either order. If the native ad ends
// first the count is 1, and when the interstitial ends it is 2 and the event goes out.
// firstAdsRaised keeps later counts from raising it again. With raise false the slot is counted
// silently, and the other slot's count does the raising.
void AdsController::CountOpening(bool raise) {
    ++adCount;
    if (raise && adCount >= 2 && !firstAdsRaised) {
        firstAdsRaised = true;
        OnFirstAdsLoaded.Raise();
        sdk::Services::Of(GetWorld()).GetBannerAds().OnFirstAdsLoaded.Raise();
    }
}

// Handles two slots, each meant to add one to the opening count. The first is a rectangle or a
// native ad, the second the opening interstitial. A slot that is not in use is counted on the
// spot, since no answer will come for it.
void AdsController::OpeningLoads() {
    DataManager* dm = Dm();
    bool loadAdsOpen = dm ? dm->LoadAdsOpen() : true;
    if (!loadAdsOpen) {
        CountOpening(false);
    } else if (layout.useMrecOpen) {
        if (FindMrec(MrecName::Mrec_Open))
            LoadMrec(MrecName::Mrec_Open);
        else
            CountOpening(true); // no such slot: nothing to wait for
    } else {
        bool chosenLanguage = dm && dm->_player.chooseLang;
        // A player who has already chosen a language gets the native ad of the age step, others
        // that of the language step. No panel is passed: the ad stays in its unit until
        // SetNativeAds puts it on a panel.
        NativeName name = chosenLanguage ? NativeName::Native_Age : NativeName::Native_Language;
        if (FindNative(name))
            RequestNative(name, nullptr);
        else
            CountOpening(true);
    }
    if (UseInterOpen() && FindInter(InterName::Inter_Open)) {
        // The regular ads are not requested yet; LoadInterSuccess or LoadInterFail starts them, so
        // the opening interstitial has the network to itself first.
        LoadAdmobInter(InterName::Inter_Open);
    } else {
        LoadAdmobAds();
        CountOpening(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Interstitials.

bool AdsController::IsDuration() {
    // Asking has a side effect: the first call uses up firstStart and compares with
    // TimeFirstInter, later calls compare with DurationBetweenAds. With a gap of 30, a request
    // exactly 30 seconds after the last ad is refused, because the test is strictly greater.
    double now = Now();
    if (firstStart) {
        firstStart = false;
        return now - lastAdTime > TimeFirstInter();
    }
    return now - lastAdTime > DurationBetweenAds();
}

bool AdsController::AdmobServes(bool useAdmob) const {
    // Under the other network's mediation, our network only fills in where the switch allows it.
    return layout.mediation == AD_MEDIATION::ADMOB || (layout.mediation == AD_MEDIATION::IRON && useAdmob);
}

bool AdsController::IsInterReady() {
    return AdmobServes(UseAdmobInter()) && AdmobInterReady(InterName::Inter_Default);
}

bool AdsController::AdmobInterReady(InterName name) {
    InterUnit* u = FindInter(name);
    return u && u->inter && u->inter->CanShowAd();
}

// The continuation runs whether or not an ad appears: immediately on a refusal, and otherwise when
// the ad has closed or failed to show. Callers can therefore put the next game step in it without
// testing for an ad themselves.
void AdsController::ShowInter(const std::string& placement, std::function<void()> then) {
    interPlacement = placement;
    // Holds its own copy of the continuation, so it is unaffected when the original is moved away
    // further down.
    auto done = [then] {
        if (then)
            then();
    };
    if (RemoveAds()) {
        Log("Game controller not establish or removed ads");
        done();
        return;
    }
    if (DisabledAds()) {
        Log("Remote config not show interstitial");
        done();
        return;
    }
    // Tested last because IsDuration uses up the first-start flag; a request already refused for
    // another reason must not do that.
    if (!IsDuration()) {
        Log("Time less than duration config");
        done();
        return;
    }
    switch (layout.mediation) {
    case AD_MEDIATION::ADMOB:
        ShowAdmobInter(placement, std::move(then));
        return;
    case AD_MEDIATION::IRON:
        // The other network is reported as asked and not ready, and then our own network steps in
        // if its switch is on.
        FirebaseLogger::InterShow(GetWorld(), IronLabel, placement, CurrentLevel(), CurrentMode());
        FirebaseLogger::InterShowNotReady(GetWorld(), IronLabel, placement, CurrentLevel(), CurrentMode());
        if (UseAdmobInter()) {
            ShowAdmobInter(placement, std::move(then));
        } else {
            Log("Don't have interstitial, don't use admob inter");
            done();
        }
        return;
    case AD_MEDIATION::MAX:
    case AD_MEDIATION::NONE:
        done();
        return;
    }
}

void AdsController::ShowAdmobInter(const std::string& placement, std::function<void()> then) {
    InterUnit* unit = FindInter(InterName::Inter_Default);
    if (RemoveAds() || DisabledAds() || !UseAdmobInter() || !unit) {
        if (then)
            then();
        return;
    }
    // The last ad time is taken in the completion rather than here, so the gap to the next
    // interstitial runs from the ad's close and not from its opening.
    ShowInterUnit(
        *unit,
        [this, then] {
            lastAdTime = Now();
            if (then)
                then();
        },
        placement);
}

// Shows the opening interstitial without the interval test and leaves lastAdTime alone. The empty
// placement makes ShowInterUnit report under the unit's label. If the ad may not be used, the
// continuation runs at once.
void AdsController::ShowInterSplash(std::function<void()> then) {
    InterUnit* unit = FindInter(InterName::Inter_Open);
    if (UseInterOpen() && unit && initialized) {
        ShowInterUnit(*unit, std::move(then), "");
        return;
    }
    if (then)
        then();
}

void AdsController::LoadAdmobInter(InterName name) {
    InterUnit* u = FindInter(name);
    if (u && !u->isLoading)
        LoadInterUnit(*u, true);
}

void AdsController::PreloadAdmobInter(InterName name) {
    if (const InterUnit* u = FindInter(name); u && u->def.preload)
        LoadAdmobInter(name);
}

// The opening interstitial's answer does two extra things: it counts as the second opening slot
// and releases the load of the regular ads. LoadInterFail does the same, so a failed load does not
// hold up the start.
void AdsController::LoadInterSuccess(InterName name) {
    if (name == InterName::Inter_Open) {
        CountOpening(true);
        LoadAdmobAds();
    }
    OnInterLoaded.Raise();
}

void AdsController::LoadInterFail(InterName name) {
    if (name == InterName::Inter_Open) {
        CountOpening(true);
        LoadAdmobAds();
    }
    OnInterFailed.Raise();
}

// Each call tries one identifier. reset true begins a new walk through the list, while the failure
// handler calls again with reset false to go on from the next index. Request conditions are tested
// on each step, so a walk ends if ads are switched off midway.
void AdsController::LoadInterUnit(InterUnit& unit, bool reset) {
    if (RemoveAds() || DisabledAds() || !UseAdmobInter() || !initialized)
        return;
    std::optional<std::string> next = StartAttempt(unit, unit.interRetry, unit.inter, reset);
    if (!next)
        return;
    const std::string id = *next;
    Log(std::string("Admob ") + unit.Label() + " load: " + id);
    FirebaseLogger::InterCall(GetWorld(), unit.Label(), id);
    InterName name = unit.def.name;
    Net().LoadInterstitial(
        Trim(id), Request(),
        WithUnit(name, [this, name, id](InterUnit& u, const std::shared_ptr<adsdk::InterstitialAd>& ad,
                                        const std::optional<adsdk::AdError>& err) {
            // An answer without an ad counts as a failure even if no error came with it. The
            // failed event goes out once, after the last identifier, not for each step.
            if (!ad || err) {
                if (LoadFailed(u, u.interRetry, " load fail: ", FirebaseLogger::InterCallFail, err, id))
                    LoadInterUnit(u, false);
                else
                    LoadInterFail(name);
                return;
            }
            u.failCount = 0;
            u.inter = ad;
            // Logs just the seconds within the minute, so a load of 75 seconds reads 15. The lower
            // bound of zero covers a clock that was set back during the load.
            int seconds = static_cast<int>(std::fmod(std::max(0.0, Now() - u.timeLoad), 60.0));
            Log(std::string("Admob ") + u.Label() + " load success: " + std::to_string(seconds));
            FirebaseLogger::InterReady(GetWorld(), u.Label(), id);
            // Cleared before LoadInterSuccess raises its event, so a listener that asks for
            // another load is not turned away by a stale flag.
            u.isLoading = false;
            u.subs.push_back(ad->OnOpened.Subscribe(OnUnitEvent(name, [this](InterUnit& x) {
                Log(std::string("Admob ") + x.Label() + " open");
                MuteGameSound();
            })));
            u.subs.push_back(ad->OnClosed.Subscribe(OnUnitEvent(name, [this](InterUnit& x) {
                Log(std::string("Admob ") + x.Label() + " close");
                FirebaseLogger::InterShowSuccess(GetWorld(), x.Label(), x.currentPlacement, CurrentLevel(),
                                                 CurrentMode());
                EndInterShow(x);
            })));
            u.subs.push_back(
                ad->OnFailedToShow.Subscribe(OnUnitEvent(name, [this](InterUnit& x, const adsdk::AdError& e) {
                    Log(std::string("Admob ") + x.Label() + " show fail, error: " + e.message);
                    FirebaseLogger::InterShowFail(GetWorld(), x.Label(), x.currentPlacement, CurrentLevel(),
                                                  CurrentMode(), std::to_string(e.code));
                    // The requester is released all the same: a level or the boot hand-over never
                    // waits on an ad that did not show.
                    EndInterShow(x);
                })));
            // Subscribed without the unit wrapper because the handler needs no unit and OnAdPaid
            // does its own queueing.
            u.subs.push_back(ad->OnPaid.Subscribe([this](const adsdk::AdValue& v) { OnAdPaid(v); }));
            LoadInterSuccess(name);
        }));
}

// Common end for a closed ad and one that failed to show. onScreen is cleared first, since
// StartAttempt refuses to load while it is set. The completion is moved out before anything else
// can store a new one, and runs last, with sound and time already restored, so it can safely ask
// for the next show.
void AdsController::EndInterShow(InterUnit& unit) {
    unit.onScreen = false;
    auto complete = std::move(unit.OnInterComplete);
    unit.OnInterComplete = {};
    OpenGameSound();
    if (unit.def.preload)
        LoadInterUnit(unit, true);
    if (complete)
        complete();
}

// Shows the unit's ad if one is ready and otherwise runs the completion straight away. The
// placement is kept on the unit because the close and failure events report it later, when the
// caller is gone; an empty one is replaced by the unit's label.
void AdsController::ShowInterUnit(InterUnit& unit, std::function<void()> completion,
                                  const std::string& placement) {
    if (RemoveAds() || DisabledAds() || !UseAdmobInter()) {
        if (completion)
            completion();
        return;
    }
    unit.currentPlacement = placement.empty() ? unit.Label() : placement;
    FirebaseLogger::InterShow(GetWorld(), unit.Label(), unit.currentPlacement, CurrentLevel(), CurrentMode());
    if (unit.inter && unit.inter->CanShowAd() && !unit.onScreen) {
        // An earlier requester still waiting is released first, never dropped.
        if (auto old = std::move(unit.OnInterComplete)) {
            unit.OnInterComplete = {};
            old();
        }
        unit.OnInterComplete = std::move(completion);
        // The completion and this flag are in place before Show, so a close or failure that comes
        // back at once finds them.
        unit.onScreen = true;
        MuteGameSound();
        unit.inter->Show();
        return;
    }
    Log("Don't have interstitial, use admob - don't use reward");
    FirebaseLogger::InterShowNotReady(GetWorld(), unit.Label(), unit.currentPlacement, CurrentLevel(),
                                      CurrentMode());
    if (completion)
        completion();
    // Nothing was ready this time, so a self-refilling unit starts a load for the next request
    // unless one is already running.
    if (unit.def.preload && !unit.isLoading)
        LoadInterUnit(unit, true);
}

// ---------------------------------------------------------------------------------------------
// Rewarded.

bool AdsController::IsRewardReady() {
    return AdmobServes(UseAdmobReward()) && AdmobRewardReady(RewardName::Reward_Default);
}

bool AdsController::AdmobRewardReady(RewardName name) {
    RewardUnit* u = FindReward(name);
    return u && u->rewardedAd && u->rewardedAd->CanShowAd();
}

void AdsController::LoadAdmobReward(RewardName name) {
    RewardUnit* u = FindReward(name);
    if (u && !u->isLoading)
        LoadRewardUnit(*u, true);
}

void AdsController::PreloadAdmobReward(RewardName name) {
    if (const RewardUnit* u = FindReward(name); u && u->def.preload)
        LoadAdmobReward(name);
}

// The reason is stored because OnRewardComplete is broadcast: listeners compare it with their own
// reason to tell whose reward it is. Those that want a direct answer pass success instead.
void AdsController::ShowReward(ADTYPE reason, std::function<void()> success) {
    currentAdType = reason;
    rewardPlacement = AdTypeName(reason);
    switch (layout.mediation) {
    case AD_MEDIATION::ADMOB:
        break;
    case AD_MEDIATION::MAX:
        if (success)
            success();
        return;
    case AD_MEDIATION::IRON:
    case AD_MEDIATION::NONE:
        return;
    }
    RewardUnit* unit = FindReward(RewardName::Reward_Default);
    if (!unit)
        return;
    ShowRewardUnit(*unit, std::move(success), rewardPlacement);
}

// Follows the same steps as LoadInterUnit, but without the RemoveAds test, since rewarded ads stay
// on offer to players who have removed the others.
void AdsController::LoadRewardUnit(RewardUnit& unit, bool reset) {
    if (DisabledAds() || !UseAdmobReward() || !initialized)
        return;
    std::optional<std::string> next = StartAttempt(unit, unit.rewardRetry, unit.rewardedAd, reset);
    if (!next)
        return;
    const std::string id = *next;
    Log(std::string("Admob ") + unit.Label() + " load");
    FirebaseLogger::RewardCall(GetWorld(), unit.Label(), id);
    RewardName name = unit.def.name;
    Net().LoadRewarded(
        Trim(id), Request(),
        WithUnit(name, [this, name, id](RewardUnit& u, const std::shared_ptr<adsdk::RewardedAd>& ad,
                                        const std::optional<adsdk::AdError>& err) {
            if (!ad || err) {
                // The failure event is raised for the default slot alone, and not until its last
                // identifier has failed. A button waiting on it therefore stays in its waiting
                // state while the list is walked.
                if (LoadFailed(u, u.rewardRetry, " load fail, message: ", FirebaseLogger::RewardCallFail, err,
                               id))
                    LoadRewardUnit(u, false);
                else if (name == RewardName::Reward_Default)
                    OnRewardLoadFail.Raise();
                return;
            }
            u.failCount = 0;
            u.rewardedAd = ad;
            u.isLoading = false;
            Log(std::string("Admob ") + u.Label() + " load success");
            u.subs.push_back(ad->OnOpened.Subscribe(OnUnitEvent(name, [this](RewardUnit& x) {
                FirebaseLogger::RewardShowSuccess(GetWorld(), x.Label(), x.currentPlacement, CurrentLevel(),
                                                  CurrentMode());
                Log(std::string("Admob ") + x.Label() + " open: " + x.currentPlacement);
                MuteGameSound();
            })));
            u.subs.push_back(ad->OnClosed.Subscribe(OnUnitEvent(name, [this](RewardUnit& x) {
                Log(std::string("Admob ") + x.Label() + " close: " + x.currentPlacement);
                EndRewardShow(x);
            })));
            u.subs.push_back(ad->OnFailedToShow.Subscribe(
                OnUnitEvent(name, [this](RewardUnit& x, const adsdk::AdError& e) {
                    Log("Admob reward show fail, message: " + e.message);
                    FirebaseLogger::RewardShowFail(GetWorld(), x.Label(), x.currentPlacement, CurrentLevel(),
                                                   CurrentMode(), std::to_string(e.code));
                    EndRewardShow(x);
                })));
            u.subs.push_back(ad->OnPaid.Subscribe([this](const adsdk::AdValue& v) { OnAdPaid(v); }));
            // Raised after the ad, its subscriptions and the flags are in place, because a
            // listener may show the ad from inside this event, as the reward button does.
            if (name == RewardName::Reward_Default)
                OnRewardLoaded.Raise();
            FirebaseLogger::RewardReady(GetWorld(), u.Label(), id);
        }));
}

// Has no completion to run, unlike the interstitial: the reward was handed out by the callback
// given to Show. A player who closes the ad early gets here without one.
void AdsController::EndRewardShow(RewardUnit& unit) {
    unit.onScreen = false;
    OpenGameSound();
    if (unit.def.preload)
        LoadRewardUnit(unit, true);
}

// Here success means an earned reward, so it is not called when the ad is blocked, not ready or
// closed early. For the default slot a missing ad is announced through OnRewardNotReady.
void AdsController::ShowRewardUnit(RewardUnit& unit, std::function<void()> success,
                                   const std::string& placement) {
    if (DisabledAds() || !UseAdmobReward())
        return;
    unit.currentPlacement = placement.empty() ? unit.Label() : placement;
    FirebaseLogger::RewardShow(GetWorld(), unit.Label(), unit.currentPlacement, CurrentLevel(),
                               CurrentMode());
    if (unit.rewardedAd && unit.rewardedAd->CanShowAd() && !unit.onScreen) {
        unit.onScreen = true;
        MuteGameSound();
        RewardName name = unit.def.name;
        // Granted while the ad is still up, exactly once per earned ad, before its close.
        auto granted = std::make_shared<bool>(false);
        // The granted flag sits behind a shared pointer so that copies of this callback see the
        // same value. The reason sent to listeners is currentAdType as it stands when the reward
        // is earned.
        unit.rewardedAd->Show([this, name, success = std::move(success), granted](const adsdk::Reward&) {
            if (*granted)
                return;
            *granted = true;
            if (success)
                success();
            if (name == RewardName::Reward_Default)
                OnRewardComplete.Raise(currentAdType);
        });
        return;
    }
    FirebaseLogger::RewardShowNotReady(GetWorld(), unit.Label(), unit.currentPlacement, CurrentLevel(),
                                       CurrentMode());
    if (unit.def.name == RewardName::Reward_Default)
        OnRewardNotReady.Raise();
    if (unit.def.preload && !unit.isLoading)
        LoadRewardUnit(unit, true);
}

// ---------------------------------------------------------------------------------------------
// Small banner and medium rectangles.

void AdsController::LoadSmallBanner(bool reset) {
    if (RemoveAds() || DisabledAds() || !initialized)
        return;
    smallBannerLoading = true;
    if (reset)
        smallBannerRetry = 0;
    if (smallBannerRetry >= static_cast<int>(layout.smallBanner.size()))
        return;
    const std::string id = layout.smallBanner[static_cast<std::size_t>(smallBannerRetry)];
    if (bannerSmall)
        bannerSmall->Destroy();
    bannerSubs.clear();
    Log(std::string("Admob ") + SmallBannerLabel + " request");
    FirebaseLogger::BannerCall(GetWorld(), SmallBannerLabel, id);
    adsdk::Network& net = Net();
    // The adaptive size depends on the screen, so it is asked of the network each time a banner is
    // created.
    adsdk::AdSize size =
        layout.adaptiveBanner ? net.AnchoredAdaptiveFullWidth() : adsdk::Network::BannerSize();
    bannerSmall = net.CreateBanner(Trim(id), size, adsdk::AdPosition::Bottom);
    // A weak pointer, because the handler is stored in a subscription of this same controller and
    // must not keep a replaced banner alive. Comparing it with bannerSmall drops late answers from
    // such a banner.
    std::weak_ptr<adsdk::BannerView> weak = bannerSmall;
    bannerSubs.push_back(bannerSmall->OnLoaded.Subscribe([this, weak, id] {
        Net().RunOnMainLoop([this, weak, id] {
            auto view = weak.lock();
            if (!view || view != bannerSmall)
                return;
            FirebaseLogger::BannerReady(GetWorld(), SmallBannerLabel, id);
            Log(std::string("Admob ") + SmallBannerLabel + " load success");
            // The conditions are tested again here because ads may have been removed or switched
            // off while the load was running.
            if ((layout.collapseBanner || showSmallBanner) && !RemoveAds() && !DisabledAds() &&
                UseAdmobBanner())
                view->Show();
            else
                view->Hide();
            smallBannerLoading = false;
        });
    }));
    bannerSubs.push_back(bannerSmall->OnLoadFailed.Subscribe([this, weak, id](const adsdk::AdError& e) {
        Net().RunOnMainLoop([this, weak, id, e] {
            auto view = weak.lock();
            if (!view || view != bannerSmall)
                return;
            // With two identifiers the first failure moves the index from 0 to 1 and loads again;
            // the second one stops there.
            bool more = smallBannerRetry < static_cast<int>(layout.smallBanner.size()) - 1;
            FirebaseLogger::BannerCallFail(GetWorld(), SmallBannerLabel, std::to_string(e.code), id);
            Log(std::string("Admob ") + SmallBannerLabel + " load fail, message: " + e.message);
            smallBannerLoading = false;
            if (more) {
                ++smallBannerRetry;
                LoadSmallBanner(false);
            }
        });
    }));
    bannerSubs.push_back(bannerSmall->OnPaid.Subscribe([this](const adsdk::AdValue& v) { OnAdPaid(v); }));
    adsdk::AdRequest request = Request();
    if (layout.collapseBanner && !UserOrganic())
        request.extras["collapsible"] = "bottom";
    bannerSmall->LoadAd(request);
    // A collapsible banner is made visible while it loads; a plain one stays hidden until it has
    // loaded and ShowSmallBanner has been called.
    if (layout.collapseBanner)
        bannerSmall->Show();
    else
        bannerSmall->Hide();
}

void AdsController::ShowSmallBanner() {
    if (RemoveAds() || DisabledAds() || !UseAdmobBanner()) {
        if (bannerSmall)
            bannerSmall->Hide();
        return;
    }
    // Remembers the wish even when no banner exists yet, so that the load handler can show it on
    // arrival. HideSmallBanner takes the wish back in the same way.
    showSmallBanner = true;
    Log(std::string("Admob ") + SmallBannerLabel + " show");
    if (bannerSmall)
        bannerSmall->Show();
}

void AdsController::HideSmallBanner() {
    showSmallBanner = false;
    Log(std::string("Admob ") + SmallBannerLabel + " hide");
    if (bannerSmall)
        bannerSmall->Hide();
}

void AdsController::LoadMrec(MrecName name) {
    if (RemoveAds() || DisabledAds())
        return;
    MrecUnit* u = FindMrec(name);
    if (!u) {
        Log(std::string("Admob ") + Name(name) + " has no unit");
        return;
    }
    if (!u->isLoading)
        LoadMrecBanner(*u, true);
}

void AdsController::ShowMrec(MrecName name, bool reload, RectanglePosition position) {
    MrecUnit* u = FindMrec(name);
    if (!u)
        return;
    // A request made after ads were removed or disabled turns into a hide, which clears a
    // rectangle that was already up.
    if (RemoveAds() || DisabledAds()) {
        HideMrecBanner(*u);
        return;
    }
    ShowMrecBanner(*u, reload, position);
}

void AdsController::HideMrec(MrecName name) {
    if (MrecUnit* u = FindMrec(name))
        HideMrecBanner(*u);
}

void AdsController::HideMrec() {
    for (auto& u : mrec_banner)
        HideMrecBanner(u);
}

// The opening rectangle counts towards the opening slots on success and, through LoadMrecFail, on
// failure as well.
void AdsController::LoadMrecSuccess(MrecName name) {
    if (name == MrecName::Mrec_Open)
        CountOpening(true);
    OnMrecLoaded.Raise();
}

void AdsController::LoadMrecFail(MrecName name) {
    if (name == MrecName::Mrec_Open)
        CountOpening(true);
    OnMrecFail.Raise(name);
}

// Does its own version of StartAttempt, because a rectangle is a banner view with an expiry time
// and a shown mark, not an ad object that is used up by one show.
void AdsController::LoadMrecBanner(MrecUnit& unit, bool reset) {
    if (!initialized)
        return;
    // isDisplayed is set on showing and not cleared on hiding, so a rectangle that has been seen
    // once is replaced at the next load even if it is still fresh.
    if (unit.isAvailable && !unit.def.forceLoadOnCall && !unit.isDisplayed &&
        Now() - unit.timeLoad < unit.def.timeExpire)
        return; // a fresh rectangle nobody has seen yet is kept
    if (reset)
        unit.mrecRetry = 0;
    if (unit.mrecRetry >= static_cast<int>(unit.def.ids.size()))
        return;
    if (Capped(unit.failCount, unit.def.ids.size(), unit.def.cappingFail, unit.def.cappingTime,
               unit.timeLoad))
        return;
    const std::string id = unit.def.ids[static_cast<std::size_t>(unit.mrecRetry)];
    unit.isLoading = true;
    unit.isAvailable = false;
    unit.isDisplayed = false;
    unit.timeLoad = Now();
    if (unit.mrecBanner)
        unit.mrecBanner->Destroy();
    unit.subs.clear();
    Log(std::string("Admob ") + unit.Label() + " request: " + id);
    FirebaseLogger::BannerCall(GetWorld(), unit.Label(), id);
    unit.mrecBanner =
        Net().CreateBanner(Trim(id), adsdk::Network::MediumRectangleSize(), adsdk::AdPosition::BottomLeft);
    MrecName name = unit.def.name;
    std::weak_ptr<adsdk::BannerView> weak = unit.mrecBanner;
    // Answers for a rectangle the unit has since replaced are ignored.
    unit.subs.push_back(unit.mrecBanner->OnLoaded.Subscribe(OnUnitEvent(name, [this, weak, id](MrecUnit& u) {
        if (weak.lock() != u.mrecBanner)
            return;
        u.isLoading = false;
        u.isAvailable = true;
        u.failCount = 0;
        FirebaseLogger::BannerReady(GetWorld(), u.Label(), id);
        Log(std::string("Admob ") + u.Label() + " load success");
        // A show request made during the load left showMrec and shownAt behind, and they take
        // effect here. The switches are tested again in case they changed in the meantime.
        if (u.showMrec && UseAdmobMrec() && !RemoveAds() && !DisabledAds()) {
            u.isDisplayed = true;
            PlaceMrec(u, u.shownAt);
            u.mrecBanner->Show();
        } else {
            u.mrecBanner->Hide();
        }
        LoadMrecSuccess(u.def.name);
    })));
    unit.subs.push_back(unit.mrecBanner->OnLoadFailed.Subscribe(
        OnUnitEvent(name, [this, weak, id](MrecUnit& u, const adsdk::AdError& e) {
            if (weak.lock() != u.mrecBanner)
                return;
            if (LoadFailed(u, u.mrecRetry, " load fail, message: ", FirebaseLogger::BannerCallFail, e, id))
                LoadMrecBanner(u, false);
            else
                LoadMrecFail(u.def.name);
        })));
    unit.subs.push_back(unit.mrecBanner->OnPaid.Subscribe([this](const adsdk::AdValue& v) { OnAdPaid(v); }));
    PlaceMrec(unit, unit.shownAt);
    unit.mrecBanner->LoadAd(Request());
    // Nothing is drawn until it has loaded (and is asked for).
    unit.mrecBanner->Hide();
}

// Centres the view vertically and puts it at the left or right edge, in dp. For a width of 800,
// scale 2, aspect 2 and a view of 600 x 500 px: the height is 400, the view is 300 x 250, y is
// (400 - 250) / 2 = 75 less offsetY, and x is offsetX on the left or 500 plus offsetX on the
// right. A positive offsetX moves the view to the right on both sides.
std::pair<int, int> AdsController::SidePosition(RectanglePosition pos, int offsetX, int offsetY,
                                                float safeWidthDp, float scale, float aspect, float viewWpx,
                                                float viewHpx) {
    float W = safeWidthDp > 0.0f ? safeWidthDp : 384.0f;
    float s = scale > 0.0f ? scale : 2.8125f;
    // Height in dp from the width and the screen's aspect (width / height), either orientation.
    float H = aspect > 0.0f ? W / aspect : W;
    int h = static_cast<int>(viewHpx / s);
    int w = static_cast<int>(viewWpx / s);
    int y =
        static_cast<int>(static_cast<float>(static_cast<int>(H - static_cast<float>(h))) * 0.5f) - offsetY;
    int x = pos == RectanglePosition::Left ? offsetX : static_cast<int>(W) - w + offsetX;
    return {x, y};
}

void AdsController::PlaceMrec(MrecUnit& unit, RectanglePosition position) {
    if (!unit.mrecBanner)
        return;
    // None means the caller has no preference, and the position from the unit's definition
    // applies.
    RectanglePosition pos = position == RectanglePosition::None ? unit.def.position : position;
    if (pos != RectanglePosition::Left && pos != RectanglePosition::Right) {
        unit.mrecBanner->SetPosition(Anchor(pos));
        return;
    }
    adsdk::Network& net = Net();
    Vec2 px = net.ScreenPixels();
    // A screen height of zero would break the division, so 16:9 is assumed.
    float aspect = px.y > 0.0f ? px.x / px.y : 16.0f / 9.0f;
    auto [x, y] =
        SidePosition(pos, unit.def.offsetX, unit.def.offsetY, net.DeviceSafeWidthDp(), net.DeviceScale(),
                     aspect, unit.mrecBanner->GetWidthInPixels(), unit.mrecBanner->GetHeightInPixels());
    unit.mrecBanner->SetPosition(x, y);
}

// The wish and the position are recorded before any test, so a rectangle that finishes loading
// later knows that it is wanted and where. With no view at all, reload decides whether a load is
// started.
void AdsController::ShowMrecBanner(MrecUnit& unit, bool reload, RectanglePosition position) {
    unit.showMrec = true;
    unit.shownAt = position;
    if (!UseAdmobMrec())
        return;
    RectanglePosition pos = position == RectanglePosition::None ? unit.def.position : position;
    Log(std::string("Admob ") + unit.Label() + " show: " + Name(pos));
    if (unit.mrecBanner) {
        if (!unit.isAvailable)
            return; // still loading: it shows once it has loaded
        unit.isDisplayed = true;
        PlaceMrec(unit, position);
        unit.mrecBanner->Show();
    } else if (reload) {
        LoadMrecBanner(unit, true);
    }
}

void AdsController::HideMrecBanner(MrecUnit& unit) {
    // Does nothing when the rectangle is neither wanted nor visible, which spares a log line for
    // each idle unit when all are hidden. Clearing showMrec also keeps one that is still loading
    // from appearing later.
    if (!unit.showMrec && !(unit.mrecBanner && unit.mrecBanner->Visible()))
        return;
    unit.showMrec = false;
    Log(std::string("Admob ") + unit.Label() + " hide");
    if (unit.mrecBanner)
        unit.mrecBanner->Hide();
}

// ---------------------------------------------------------------------------------------------
// Native.

float AdsController::NativeBannerClickHeight(const NativeUnit& unit) const {
    // Gives the full size until the native banner has been clicked for the first time and a scaled
    // one afterwards: with size 100 and scale 0.75 that is 100, then 75.
    float size = Dm() ? static_cast<float>(Dm()->Remote().BannerSize) : static_cast<float>(unit.bannerSizeH);
    float scale = Dm() ? Dm()->Remote().BannerSizeScale : 0.75f;
    return unit.firstClickNative ? scale * size : size;
}

void AdsController::RequestNative(NativeName name, AdmobNativeUI* panel) {
    NativeUnit* u = FindNative(name);
    if (!u) {
        // Nothing to load, but an opening slot must still be counted.
        if (name == NativeName::Native_Language || name == NativeName::Native_Age)
            CountOpening(true);
        return;
    }
    // This extra test concerns the default slot alone, which also obeys the banner switch. The
    // other slots go on to LoadNativeAd, where removed or disabled ads are handled.
    if (name == NativeName::Native_Default && (RemoveAds() || !UseAdmobBanner())) {
        if (panel)
            panel->HidePanel();
        return;
    }
    if (!u->isLoading)
        LoadNativeAd(*u, panel, true);
}

// Puts an ad loaded earlier, perhaps without a panel, onto a panel that exists now. If the unit
// has no ad yet nothing happens, and the panel stays as it is.
void AdsController::SetNativeAds(NativeName name, AdmobNativeUI* panel) {
    NativeUnit* u = FindNative(name);
    if (u && panel && u->nativeAd)
        panel->Fill(*this, *u);
}

void AdsController::NativeClick() {
    OnNativeClick.Raise();
}

// Native loads have no cap on repeated failures, and the unit keeps its previous ad until a new
// one arrives, so SetNativeAds can still use the old one during a load.
void AdsController::LoadNativeAd(NativeUnit& unit, AdmobNativeUI* panel, bool reset) {
    if (RemoveAds() || DisabledAds()) {
        if (panel)
            panel->HidePanel();
        return;
    }
    if (!initialized)
        return;
    if (reset)
        unit.nativeRetry = 0;
    // The index is checked before the flag is set, so an empty list never sticks at "loading".
    if (unit.nativeRetry >= static_cast<int>(unit.def.ids.size()))
        return;
    unit.isLoading = true;
    const std::string id = unit.def.ids[static_cast<std::size_t>(unit.nativeRetry)];
    engine::Log::Info(std::string("Native ad ") + unit.Label() + " call: " + id);
    if (panel)
        panel->SetMessage(std::string("Native call ") + unit.Label() + " id: " + id);
    FirebaseLogger::NativeCall(GetWorld(), id);
    unit.subs.clear();
    unit.loader = Net().CreateNativeLoader(Trim(id));
    NativeName name = unit.def.name;
    // The panel may be gone when the answer comes: it is looked up again by its handle.
    std::weak_ptr<int> panelAlive = panel ? panel->Alive() : std::weak_ptr<int>{};
    // The raw pointer is used only while the panel's handle lives. The panel gives up that handle
    // in OnDestroy, after which the answer is handled without a panel.
    auto panelNow = [panel, panelAlive]() -> AdmobNativeUI* {
        return panelAlive.expired() ? nullptr : panel;
    };
    // An opening slot counts once its load has ended, either way.
    auto countOpening = [this](const NativeUnit& u) {
        if (u.def.name == NativeName::Native_Language || u.def.name == NativeName::Native_Age)
            CountOpening(true);
    };
    unit.subs.push_back(unit.loader->OnNativeAdLoaded.Subscribe(OnUnitEvent(
        name, [this, id, panelNow, countOpening](NativeUnit& u, const std::shared_ptr<adsdk::NativeAd>& ad) {
            engine::Log::Info(std::string("Native ads ") + u.Label() + " loaded: " + id);
            AdmobNativeUI* p = panelNow();
            if (p)
                p->SetMessage(std::string("Native ads ") + u.Label() + " loaded");
            FirebaseLogger::NativeReady(GetWorld(), id);
            // Stored before Fill, which takes the ad from the unit.
            u.nativeAd = ad;
            if (p)
                p->Fill(*this, u);
            OnNativeLoaded.Raise();
            // Cleared after the event, so a listener that requests this slot again from inside it
            // is ignored.
            u.isLoading = false;
            countOpening(u);
        })));
    unit.subs.push_back(unit.loader->OnAdFailedToLoad.Subscribe(
        OnUnitEvent(name, [this, id, panelNow, countOpening](NativeUnit& u, const std::string& err) {
            engine::Log::Info(std::string("Native ads ") + u.Label() + " HandleAdFailedToLoad: " + err);
            if (AdmobNativeUI* p = panelNow())
                p->SetMessage(std::string("Native ads ") + u.Label() + " load failed: " + err);
            FirebaseLogger::NativeCallFail(GetWorld(), id);
            // The panel is looked up afresh for the next attempt. If it has gone the load
            // continues without one, and the ad waits in the unit.
            if (NextId(u, u.nativeRetry))
                LoadNativeAd(u, panelNow(), false);
            else
                countOpening(u);
        })));
    unit.subs.push_back(unit.loader->OnNativeAdClicked.Subscribe(OnUnitEvent(name, [this](NativeUnit& u) {
        engine::Log::Info(std::string(LogPrefix) + "Native ads " + u.Label() + " clicked!!");
        // Only the banner's click changes its later click height, but the click event goes out for
        // any slot.
        if (u.def.name == NativeName::Native_Banner)
            u.firstClickNative = true;
        NativeClick();
    })));
    unit.subs.push_back(
        unit.loader->OnNativeAdImpression.Subscribe(OnUnitEvent(name, [this, id, panelNow](NativeUnit& u) {
            engine::Log::Info(std::string("Native ads ") + u.Label() + " impression!!");
            if (AdmobNativeUI* p = panelNow())
                p->SetMessage(std::string("Native ads ") + u.Label() + " impression!");
            FirebaseLogger::NativeImpression(GetWorld(), id);
        })));
    // The request comes after the subscriptions, so no answer can arrive before somebody listens.
    unit.loader->LoadAd(Request());
}

// ---------------------------------------------------------------------------------------------
// App-open.

bool AdsController::IsAppOpenAvailable() const {
    return openAd && openAd->CanShowAd();
}
bool AdsController::OpenAdsReady() const {
    return UseOpenAd() && IsAppOpenAvailable();
}

void AdsController::LoadAdOpen(bool reset) {
    if (RemoveAds() || DisabledAds() || !initialized)
        return;
    if (reset)
        openAdsRetry = 0;
    // App-open ads are not loaded before the game is. Dropping loadOpenAd on the way out matters
    // because, without preloading, OnAppStateChanged refuses to start while it is set.
    if (!gameLoaded) {
        loadOpenAd = false;
        return;
    }
    if (openAdsRetry >= static_cast<int>(layout.openAd.size()))
        return;
    // An ad on screen must not be destroyed by a new load, which would happen a few lines below.
    if (isShowingAppOpen)
        return;
    if (openAd)
        openAd->Destroy();
    openAd.reset();
    openSubs.clear();
    const std::string id = layout.openAd[static_cast<std::size_t>(openAdsRetry)];
    Log("Admob openads load");
    FirebaseLogger::OpenadsCall(GetWorld());
    // App-open ads have no unit, so the answer works directly on the controller's own fields, with
    // openAdsRetry as the index into the list.
    Net().LoadAppOpen(
        Trim(id), Request(), [this](std::shared_ptr<adsdk::AppOpenAd> ad, std::optional<adsdk::AdError> err) {
            if (!ad || err) {
                std::string msg = err ? err->message : "no ad";
                Log("Admob load openads fail, reason: " + msg);
                FirebaseLogger::OpenadsFail(GetWorld(), ErrorCode(err));
                if (openAdsRetry < static_cast<int>(layout.openAd.size()) - 1) {
                    ++openAdsRetry;
                    LoadAdOpen(false);
                } else {
                    // The list is used up; clearing the mark lets the next return to the
                    // foreground try again.
                    loadOpenAd = false;
                }
                return;
            }
            Log("Admob load openads success");
            FirebaseLogger::OpenadsReady(GetWorld());
            openAd = ad;
            openSubs.push_back(ad->OnOpened.Subscribe([this] {
                Net().RunOnMainLoop([this] {
                    isShowingAppOpen = true;
                    Log("Admob show openads success");
                    FirebaseLogger::OpenadsShowSuccess(GetWorld());
                    // No mute, but a running level pauses: the bike must not ride on under the ad.
                    if (LevelController* c = LevelController::instance(); c && c->IsPlay())
                        if (UIIngame* hud = GetWorld().FindObjectOfType<UIIngame>())
                            hud->OnPause();
                });
            }));
            openSubs.push_back(ad->OnClosed.Subscribe([this] {
                Net().RunOnMainLoop([this] {
                    Log("Admob openads close");
                    // The ad has been used and is released before the next load. Without
                    // preloading, listeners are told with false that the on-demand app-open step
                    // is over.
                    openAd.reset();
                    isShowingAppOpen = false;
                    if (layout.preloadAdOpen)
                        LoadAdOpen(true);
                    else
                        OnAppOpenLoad.Raise(false);
                });
            }));
            openSubs.push_back(ad->OnFailedToShow.Subscribe([this](const adsdk::AdError& e) {
                Net().RunOnMainLoop([this, e] {
                    FirebaseLogger::OpenadsShowFail(GetWorld(), std::to_string(e.code));
                    Log("Admob show openads fail, reason: " + e.message);
                    // The same clean-up as after a close, so a failed show does not leave
                    // isShowingAppOpen set and block later loads.
                    openAd.reset();
                    isShowingAppOpen = false;
                    if (layout.preloadAdOpen)
                        LoadAdOpen(true);
                    else
                        OnAppOpenLoad.Raise(false);
                });
            }));
            openSubs.push_back(ad->OnPaid.Subscribe([this](const adsdk::AdValue& v) { OnAdPaid(v); }));
        });
}

void AdsController::ShowAdmobOpenAds() {
    Log("Admob show open ads: " + Bool(layout.preloadAdOpen));
    // Reported before the tests, so this counts requests to show an app-open ad rather than ads
    // shown.
    FirebaseLogger::OpenadsShow(GetWorld());
    if (RemoveAds() || DisabledAds())
        return;
    if (IsAppOpenAvailable()) {
        openAd->Show();
        return;
    }
    FirebaseLogger::OpenadsNotReady(GetWorld());
    // Nothing was ready, so a load is started for the next return to the foreground; no ad is
    // shown on this one.
    if (layout.preloadAdOpen)
        LoadAdOpen(true);
}

void AdsController::OnAppStateChanged(adsdk::AppState state) {
    if (state != adsdk::AppState::Foreground || !gameLoaded)
        return;
    Log("Appstate foreground, ShowAds: " + Bool(ShowAds) + ", loadOpenAd: " + Bool(loadOpenAd));
    // ShowAds covers an interstitial or rewarded ad on screen and the second after its close, when
    // the app comes back to the foreground because of that ad and not because the player returned.
    if (RemoveAds() || DisabledAds() || (loadOpenAd && !layout.preloadAdOpen) || isShowingAppOpen || ShowAds)
        return;
    // A one-time pass: whoever set hideApp gets one return to the foreground without an ad. It is
    // used up only by a return that got past the tests above.
    if (hideApp) {
        hideApp = false;
        return;
    }
    if (!UseOpenAd())
        return;
    if (layout.preloadAdOpen) {
        ShowAdmobOpenAds();
    } else {
        // The mark is set before the load because LoadAdOpen clears it again if the load cannot go
        // ahead or fails. Listeners hear true first, so they can prepare for the wait.
        loadOpenAd = true;
        OnAppOpenLoad.Raise(true);
        LoadAdOpen(true);
    }
}

} // namespace game
