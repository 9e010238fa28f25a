#pragma once

#include "engine/core/World.h"
#include "engine/platform/AppInfo.h"
#include "shell/SceneNames.h"

#include <cstdint>
#include <optional>
#include <string>

namespace game {

// The one persistent shell controller: the boot routine, the routes between the garage and a
// level, and the hand-over from the loading screen into the game.
class RouteController : public engine::Behaviour, public engine::Singleton<RouteController> {
public:
    // A garage scene that will not load is tried this often before the player is told.
    static constexpr int GarageLoadAttempts = 3;
    static constexpr float GarageRetryWait = 1.0f;
    // Banner refresh periods below this (or not finite) from the remote side or the save file
    // would re-request every frame.
    static constexpr float MinBannerPeriod = 1.0f;
    static constexpr const char* GarageFailedMessage =
        "The garage could not be loaded. Please restart the game.";
    static constexpr const char* UpdateRequiredMessage =
        "A new version of the game is out. Please update to keep playing.";

    enum class State { Booting, WaitingForHandOver, ForcedUpdate, StartupPopup, Garage, Transition, Level };

    // Authored on the boot object.
    bool ShowLanguage = true;
    bool UseMrecLanguage = true;
    bool ShowAge = true;
    bool logDebug = false;
    float timeWaitRemote = 2.5f;
    std::string garageScene = scenes::Garage;
    std::string raceScene = scenes::Race;

    std::int32_t goldWinLevel = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // sceneLoaded && checkedUpdate: the loading screen may hand over.
    bool InitDone() const { return sceneLoaded && checkedUpdate; }
    // app version < the remote minimum; false without a data manager or with versions that do
    // not parse.
    bool ForceUpdate() const;
    void CheckUpdate();

    // After the loading screen: the start-up popup of this launch, or straight into the game.
    void GetUserInfo();
    void InitGame();
    void StartGarage();
    // Both are ignored while a transition runs.
    void PrepareGarage();
    void StartLevel();

    void ShowNativeDefault();
    void ShowSmallBanner();
    // Whether the native banner is meant to be visible. Popups that cover the bottom of the
    // screen (daily reward, gacha, free item, lucky box) set it false while shown and true after:
    // the banner view hides and shows to match, and is not re-requested while hidden.
    bool ShowNativeBanner() const { return _nativebannerShowing; }
    void ShowNativeBanner(bool show);
    void InitFacebook();
    void OnScoreComplete() { goldWinLevel = 0; }

    State CurrentState() const { return state; }
    bool TransitionRunning() const { return transitionRunning; }
    bool SceneLoaded() const { return sceneLoaded; }
    bool CheckedUpdate() const { return checkedUpdate; }
    bool FirstLoad() const { return firstLoad; }
    int CheckUpdateRuns() const { return checkUpdateRuns; }
    double CheckUpdateTime() const { return checkUpdateTime; }
    int ConsentRequests() const { return consentRequests; }
    const std::optional<engine::AppVersion>& AppVersion() const { return appVersion; }
    static float BannerPeriod(float seconds);

private:
    engine::Routine StartGame();
    engine::Routine LoadGarage(bool* ok);
    static engine::Routine LoadPlayScene(std::string scene, bool* ok);
    engine::Routine DoPrepareGarage();
    engine::Routine DoStartLevel();
    engine::Routine InitAdmob();
    engine::Routine InitGoogleAds();
    void GatherConsent(bool googleAds);
    bool Reachable() const;
    double Now() const { return GetWorld().Time().TimeSinceStart(); }
    void Debug(const std::string& line) const;

    State state = State::Booting;
    std::optional<engine::AppVersion> appVersion;
    bool sceneLoaded = false;
    bool checkingUpdate = false;
    bool checkedUpdate = false;
    bool transitionRunning = false;
    bool firstLoad = false;
    bool checkNetwork = false;
    bool _nativebannerShowing = false;
    bool gameEntered = false;
    double _timeStartBanner = 0.0;
    int checkUpdateRuns = 0;
    double checkUpdateTime = -1.0;
    int consentRequests = 0;
    engine::Subscription scoreComplete;
};

} // namespace game
