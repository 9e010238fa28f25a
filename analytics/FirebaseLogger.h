#pragma once

// The one place that names the game's analytics events. Every part of the game reports what
// happened through one of these calls with plain values; the logger turns it into an event name and
// an ordered parameter list, writes a debug line when analytics logging is on, and hands the event
// to the world's analytics service, but only once the service is ready (FirebaseManager's
// AnalyticStatus is Initialized): events raised before that are dropped, there is no queue.
// Nothing here ever fails towards its caller.

#include "sdk/Services.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace game {

// A paid ad impression as the ads SDK reports it: the value in millionths of the currency unit.
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode = "USD";
    int precision = 0;
};

class FirebaseLogger {
public:
    // Per-level events are sent only for levels up to and including this.
    static constexpr int LogLevelDetail = 10;
    // Ad values arrive in millionths of the currency unit; revenue is worked out in double.
    static constexpr double microValue = 1e6;
    static constexpr const char* prefix = "===[Firebase Log] Send event: ";

    // Parameter names.
    static constexpr const char* MODE_ID = "mode_id";
    static constexpr const char* LEVEL_ID = "level_id";
    static constexpr const char* CAR_ID = "car_id";
    static constexpr const char* STAR = "star";
    static constexpr const char* TIME_PLAY = "time_play";
    static constexpr const char* TYPE_AD = "TypeAds";
    static constexpr const char* ERROR_CODE = "Error";
    static constexpr const char* PLACEMENT = "Placement";
    static constexpr const char* BUTTON_NAME = "name";
    static constexpr const char* ITEM_NAME = "name_item";
    static constexpr const char* BUY_TYPE = "type_buy";
    static constexpr const char* AD_ID = "ad_id";
    static constexpr const char* FAIL_REASON = "fail_type";
    static constexpr const char* AD_INGAME_ID = "ad_adverty_id";
    static constexpr const char* AD_INGAME_NAME = "ad_adverty_name";
    static constexpr const char* TIME_WAIT = "time_wait";
    static constexpr const char* CURRENCY = "USD";

    // The analytics service's own names (our service's choice).
    static constexpr const char* EventLevelUp = "level_up";
    static constexpr const char* ParameterLevel = "level";
    static constexpr const char* ParameterCharacter = "character";
    static constexpr const char* ParameterCurrency = "currency";
    static constexpr const char* ParameterValue = "value";
    static constexpr const char* EventEarnVirtualCurrency = "earn_virtual_currency";
    static constexpr const char* EventSpendVirtualCurrency = "spend_virtual_currency";
    static constexpr const char* ParameterVirtualCurrencyName = "virtual_currency_name";

    // Debug lines and ad-unit reporting follow the remote-configuration manager's switches; both
    // are off without one.
    static bool LogDebug();
    static bool LogAdUnit();

    // The common sender: any named event with its parameters, in order. Other parts of the game
    // that have an event of their own send it here.
    static void SendLog(engine::World& world, std::string_view name, const sdk::EventParams& parameters = {});

    // ---- Ad loads.
    static void InterCall(engine::World& w, const std::string& typeAds, const std::string& adUnit);
    static void InterReady(engine::World& w, const std::string& typeAds, const std::string& adUnit);
    static void InterCallFail(engine::World& w, const std::string& typeAds, const std::string& errorCode,
                              const std::string& adUnit);
    static void RewardCall(engine::World& w, const std::string& typeAds, const std::string& adUnit);
    static void RewardReady(engine::World& w, const std::string& typeAds, const std::string& adUnit);
    static void RewardCallFail(engine::World& w, const std::string& typeAds, const std::string& errorCode,
                               const std::string& adUnit);
    static void BannerCall(engine::World& w, const std::string& typeAds, const std::string& adUnit);
    static void BannerReady(engine::World& w, const std::string& typeAds, const std::string& adUnit);
    static void BannerCallFail(engine::World& w, const std::string& typeAds, const std::string& errorCode,
                               const std::string& adUnit);

    // ---- Ad shows. typeAds is the unit label ("Inter_Default", "Reward_Default"), place the placement.
    static void InterShow(engine::World& w, const std::string& typeAds, const std::string& place, int level,
                          int mode);
    static void InterShowSuccess(engine::World& w, const std::string& typeAds, const std::string& place,
                                 int level, int mode);
    static void InterShowNotReady(engine::World& w, const std::string& typeAds, const std::string& place,
                                  int level, int mode);
    static void InterShowFail(engine::World& w, const std::string& typeAds, const std::string& place,
                              int level, int mode, const std::string& errorCode);
    static void RewardShow(engine::World& w, const std::string& typeAds, const std::string& place, int level,
                           int mode);
    static void RewardShowSuccess(engine::World& w, const std::string& typeAds, const std::string& place,
                                  int level, int mode);
    static void RewardShowNotReady(engine::World& w, const std::string& typeAds, const std::string& place,
                                   int level, int mode);
    static void RewardShowFail(engine::World& w, const std::string& typeAds, const std::string& place,
                               int level, int mode, const std::string& errorCode);

    // ---- Native and app-open ads.
    static void NativeCall(engine::World& w, const std::string& adUnit);
    static void NativeReady(engine::World& w, const std::string& adUnit);
    static void NativeCallFail(engine::World& w, const std::string& adUnit);
    static void NativeImpression(engine::World& w, const std::string& adUnit);
    static void OpenadsCall(engine::World& w);
    static void OpenadsReady(engine::World& w);
    static void OpenadsShow(engine::World& w);
    static void OpenadsShowSuccess(engine::World& w);
    static void OpenadsNotReady(engine::World& w);
    static void OpenadsFail(engine::World& w, const std::string& errorCode);
    static void OpenadsShowFail(engine::World& w, const std::string& errorCode);

    // ---- Level events. failType is "crash" or "time_up"; time the run's time in seconds.
    static void LevelStart(engine::World& w, int mode, int level, int car);
    static void LevelRestart(engine::World& w, int mode, int level, int car);
    static void LevelFail(engine::World& w, int mode, int level, int car, const std::string& failType);
    static void LevelRevive(engine::World& w, int mode, int level, int car, const std::string& failType);
    static void LevelFailTimeup(engine::World& w, int mode, int level, int car);
    static void LevelFailCrashed(engine::World& w, int mode, int level, int car);
    static void LevelSuccess(engine::World& w, int mode, int level, int car, int star, float time);
    static void LevelUp(engine::World& w, int level, int car);

    // ---- Buttons, purchases and plain events.
    static void ClickButton(engine::World& w, const std::string& name, int level);
    static void BuyItem(engine::World& w, const std::string& name, const std::string& type, int level);
    static void BuyCar(engine::World& w, int mode, int level, int car, const std::string& type);
    // time goes out as time_wait, in decimal text.
    static void RegularEvent(engine::World& w, const std::string& name, int time = 0);

    // A paid impression: the attribution revenue report always; the custom attribution event and the
    // analytics impression events as the manager's switches say.
    static void OnImpressAds(engine::World& w, const AdValue& adValue);
    // Revenue in currency units from a value in millionths.
    static double Revenue(std::int64_t valueMicros) { return static_cast<double>(valueMicros) / microValue; }

    // ---- Events that exist for the ads back-ends and dashboards of later versions.
    static void InitMaxSuccess(engine::World& w);
    static void InitMaxFail(engine::World& w, const std::string& errorCode);
    static void InitIrsSuccess(engine::World& w);
    static void InitIrsFail(engine::World& w, const std::string& errorCode);
    static void AdIngameActive(engine::World& w, const std::string& adId, const std::string& adName,
                               int level);
    static void AdIngameActiveFail(engine::World& w, const std::string& adId, const std::string& adName,
                                   int level);
    static void AdIngameDeactive(engine::World& w, const std::string& adId, const std::string& adName,
                                 int level);
    static void AdIngameViewed(engine::World& w, const std::string& adId, const std::string& adName,
                               int level);
    static void TroasRevenue(engine::World& w, double revenue);
    static void DayRetention(engine::World& w, int day, int level);
    static void EarnVirtualCurrency(engine::World& w, std::int64_t value, const std::string& name);
    static void SpendVirtualCurrency(engine::World& w, std::int64_t value, const std::string& name);
    static void ScreenWinShow(engine::World& w, int mode, int level, int car);
    static void ScreenWinX3(engine::World& w, int mode, int level, int car);
    static void ScreenWinNext(engine::World& w, int mode, int level, int car);
    static void ScreenFail(engine::World& w, int mode, int level, int car);
    static void ScreenFailResumeAds(engine::World& w, int mode, int level, int car);
    static void ScreenFailReplay(engine::World& w, int mode, int level, int car);
    static void ScreenFailHome(engine::World& w, int mode, int level, int car);
    static void ScreenTimeup(engine::World& w, int mode, int level, int car);
    static void ScreenTimeupContinueAds(engine::World& w, int mode, int level, int car);
    static void ScreenTimeupHome(engine::World& w, int mode, int level, int car);
    static void ScreenTimeupReplay(engine::World& w, int mode, int level, int car);
    static void ScreenHomeClick(engine::World& w, const std::string& button);
    static void ScreenGetCarAds(engine::World& w, const std::string& button, int mode, int level);

    // "Level_05_start": the level number padded to digits places.
    static std::string LevelName(int level, int digits, std::string_view suffix);
    // The shortest text that reads back as this float ("41.5", not 41.5000000).
    static std::string FloatText(float value);
    // The double a float's shortest text means: 41.3f goes out as 41.3, not 41.29999923706055.
    static double FloatAsDouble(float value);
};

} // namespace game
