/*
 * Turns game and ad moments into named analytics events. Public methods build an optional debug
 * line and a parameter list, often through a shared helper, and pass the event to SendLog, which
 * drops it unless analytics is initialized and keeps exceptions from reaching the game. The
 * switches for debug lines, ad units and revenue events are read from FirebaseManager at each
 * call, so changing them takes effect at once. Paid impressions also go to the attribution
 * service, which does not depend on the analytics status.
 */
#include "analytics/FirebaseLogger.h"

#include "analytics/FirebaseManager.h"
#include "engine/core/Log.h"

#include <charconv>
#include <cstdio>
#include <exception>

namespace game {

namespace {

using sdk::EventParams;

// Ids and counts sent through this arrive as text, not numbers, so a reader has to parse them
// back, as the report's Whole does.
std::string Num(std::int64_t value) {
    return std::to_string(value);
}

void Line(std::string_view text) {
    // The check sits here, so callers build their text even when debug lines are off.
    if (FirebaseLogger::LogDebug())
        engine::Log::Debug(std::string(FirebaseLogger::prefix) + std::string(text));
}

std::string AdId(const std::string& adUnit) {
    // With the switch off the parameter is still sent, with an empty value, so the event keeps its
    // shape. Debug lines show the unit regardless.
    return FirebaseLogger::LogAdUnit() ? adUnit : std::string();
}

// Shared by the call and ready events of interstitial, rewarded and banner ads, which differ only
// in the event name.
void AdLoad(engine::World& w, const char* event, const std::string& typeAds, const std::string& adUnit) {
    Line(std::string(event) + ", Parameter (typeAds: " + typeAds + ", adUnit: " + adUnit + ")");
    FirebaseLogger::SendLog(w, event,
                            {{FirebaseLogger::TYPE_AD, typeAds}, {FirebaseLogger::AD_ID, AdId(adUnit)}});
}

// Adds the error code between the ad type and the unit, in both the debug line and the event.
void AdLoadFail(engine::World& w, const char* event, const std::string& typeAds, const std::string& code,
                const std::string& adUnit) {
    Line(std::string(event) + ", Parameter (typeAds: " + typeAds + ", errorCode: " + code +
         ", adUnit: " + adUnit + ")");
    FirebaseLogger::SendLog(w, event,
                            {{FirebaseLogger::TYPE_AD, typeAds},
                             {FirebaseLogger::ERROR_CODE, code},
                             {FirebaseLogger::AD_ID, AdId(adUnit)}});
}

// Leaves the parenthesis open so that AdShowFail can append the error code; the caller must close
// it.
std::string ShowLine(const char* event, const std::string& typeAds, const std::string& place, int level,
                     int mode) {
    return std::string(event) + ", Parameter (typeAds: " + typeAds + ", place: " + place +
           ", level_id: " + Num(level) + ", mode_id: " + Num(mode);
}

void AdShow(engine::World& w, const char* event, const std::string& typeAds, const std::string& place,
            int level, int mode) {
    Line(ShowLine(event, typeAds, place, level, mode) + ")");
    FirebaseLogger::SendLog(w, event,
                            {{FirebaseLogger::TYPE_AD, typeAds},
                             {FirebaseLogger::PLACEMENT, place},
                             {FirebaseLogger::LEVEL_ID, Num(level)},
                             {FirebaseLogger::MODE_ID, Num(mode)}});
}

// codeInLine affects the debug line alone; the event carries the code either way.
void AdShowFail(engine::World& w, const char* event, const std::string& typeAds, const std::string& place,
                int level, int mode, const std::string& code, bool codeInLine) {
    Line(ShowLine(event, typeAds, place, level, mode) +
         (codeInLine ? ", errorCode: " + code : std::string()) + ")");
    FirebaseLogger::SendLog(w, event,
                            {{FirebaseLogger::TYPE_AD, typeAds},
                             {FirebaseLogger::PLACEMENT, place},
                             {FirebaseLogger::LEVEL_ID, Num(level)},
                             {FirebaseLogger::MODE_ID, Num(mode)},
                             {FirebaseLogger::ERROR_CODE, code}});
}

// Native ads are identified by unit only, so with the ad unit switch off their events carry one
// empty parameter.
void Native(engine::World& w, const char* event, const std::string& adUnit) {
    Line(std::string(event) + ", Parameter (adUnit: " + adUnit + ")");
    FirebaseLogger::SendLog(w, event, {{FirebaseLogger::AD_ID, AdId(adUnit)}});
}

void Plain(engine::World& w, const char* event) {
    Line(std::string(event) + ", Parameter ()");
    // Passes no parameter list and relies on SendLog's default.
    FirebaseLogger::SendLog(w, event);
}

// Like ShowLine, ends without the closing parenthesis, so a fail type can follow.
std::string RunLine(const char* method, int mode, int level, int car) {
    return std::string(method) + ", Parameter (mode_id: " + Num(mode) + ", level_id: " + Num(level) +
           ", car_id: " + Num(car);
}

// Returned by value, so callers such as LevelFail and LevelSuccess can append their own parameters
// to the common three.
EventParams RunParams(int mode, int level, int car) {
    return {{FirebaseLogger::MODE_ID, Num(mode)},
            {FirebaseLogger::LEVEL_ID, Num(level)},
            {FirebaseLogger::CAR_ID, Num(car)}};
}

// A level summary event and, up to LogLevelDetail, its per-level event without parameters.
void LevelPair(engine::World& w, const char* method, const char* summary, int mode, int level, int car,
               std::string_view perLevelSuffix) {
    Line(RunLine(method, mode, level, car) + ")");
    // The summary goes out at any level, with level_id telling levels apart. The debug line above
    // shows the method's name rather than the event's.
    FirebaseLogger::SendLog(w, summary, RunParams(mode, level, car));
    // Caps how many distinct event names levels can create. At a level within the limit,
    // LevelStart for level 7 sends Level_all_start and then Level_07_start.
    if (level <= FirebaseLogger::LogLevelDetail) {
        const std::string name = FirebaseLogger::LevelName(level, 2, perLevelSuffix);
        Line(name);
        FirebaseLogger::SendLog(w, name);
    }
}

void Screen(engine::World& w, const char* event, int mode, int level, int car) {
    // Here the event name doubles as the label of the debug line, unlike in LevelPair.
    Line(RunLine(event, mode, level, car) + ")");
    FirebaseLogger::SendLog(w, event, RunParams(mode, level, car));
}

// Takes the level as its only run detail; mode and car are not part of these events.
void Ingame(engine::World& w, const char* event, const std::string& adId, const std::string& adName,
            int level) {
    Line(std::string(event) + ", Parameter (adId: " + adId + ", adName: " + adName +
         ", level_id: " + Num(level) + ")");
    FirebaseLogger::SendLog(w, event,
                            {{FirebaseLogger::AD_INGAME_ID, adId},
                             {FirebaseLogger::AD_INGAME_NAME, adName},
                             {FirebaseLogger::LEVEL_ID, Num(level)}});
}

} // namespace

bool FirebaseLogger::LogDebug() {
    const FirebaseManager* m = FirebaseManager::Instance();
    // Without a manager the answer is no, so early calls and tools without one stay quiet.
    return m && m->logDebug;
}

bool FirebaseLogger::LogAdUnit() {
    const FirebaseManager* m = FirebaseManager::Instance();
    // A missing manager counts as off here too, and AdId then blanks the unit.
    return m && m->logAdUnit;
}

std::string FirebaseLogger::LevelName(int level, int digits, std::string_view suffix) {
    char buffer[32];
    // digits is a minimum width: level 7 gives Level_07 with 2 and Level_007 with 3, while level
    // 123 stays Level_123 with either. At these widths the longest int still fits the buffer; the
    // suffix is added outside it and may be of any length.
    std::snprintf(buffer, sizeof buffer, "Level_%0*d", digits, level);
    return buffer + std::string(suffix);
}

std::string FirebaseLogger::FloatText(float value) {
    char buffer[64];
    // Gives the shortest text that reads back as the same float, so 0.1f becomes "0.1". It writes
    // no terminator, hence the string is cut at result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Widening 0.1f directly gives 0.10000000149011612; going through the short text gives 0.1, so
// logged times stay readable.
double FirebaseLogger::FloatAsDouble(float value) {
    const std::string text = FloatText(value);
    // Plain widening is the fallback, because from_chars leaves out untouched when it fails.
    double out = value;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

void FirebaseLogger::SendLog(engine::World& world, std::string_view name,
                             const sdk::EventParams& parameters) {
    try {
        // Events raised before the start has finished are dropped, not queued. That is why
        // AFConversion waits for the status to settle before reporting the install.
        if (FirebaseManager::AnalyticStatus != FirebaseStatus::Initialized)
            return;
        sdk::LogEvent(world, name, parameters);
    } catch (const std::exception& e) {
        // Logged and swallowed: a failed event must not interrupt the gameplay or ad callback that
        // raised it.
        engine::Log::Error(std::string("[Firebase Log] Sending ") + std::string(name) +
                           " failed: " + e.what());
    } catch (...) {
        engine::Log::Error(std::string("[Firebase Log] Sending ") + std::string(name) + " failed");
    }
}

// ---- Ad loads.

void FirebaseLogger::InterCall(engine::World& w, const std::string& t, const std::string& u) {
    // Passes the ad type first and the unit second. Both are strings, so the compiler would not
    // notice a swap.
    AdLoad(w, "Ad_inters_call", t, u);
}
void FirebaseLogger::InterReady(engine::World& w, const std::string& t, const std::string& u) {
    // Interstitial and rewarded loads use the ending "call_available", while the banner's
    // counterpart is "ready"; queries have to match the exact names.
    AdLoad(w, "Ad_inters_call_available", t, u);
}
void FirebaseLogger::InterCallFail(engine::World& w, const std::string& t, const std::string& c,
                                   const std::string& u) {
    // The code comes before the unit, as AdLoadFail expects.
    AdLoadFail(w, "Ad_inters_call_failed", t, c, u);
}
void FirebaseLogger::RewardCall(engine::World& w, const std::string& t, const std::string& u) {
    AdLoad(w, "Ad_reward_call", t, u);
}
void FirebaseLogger::RewardReady(engine::World& w, const std::string& t, const std::string& u) {
    AdLoad(w, "Ad_reward_call_available", t, u);
}
void FirebaseLogger::RewardCallFail(engine::World& w, const std::string& t, const std::string& c,
                                    const std::string& u) {
    AdLoadFail(w, "Ad_reward_call_failed", t, c, u);
}
void FirebaseLogger::BannerCall(engine::World& w, const std::string& t, const std::string& u) {
    AdLoad(w, "Ad_banner_call", t, u);
}
void FirebaseLogger::BannerReady(engine::World& w, const std::string& t, const std::string& u) {
    AdLoad(w, "Ad_banner_ready", t, u);
}
void FirebaseLogger::BannerCallFail(engine::World& w, const std::string& t, const std::string& c,
                                    const std::string& u) {
    // Ends in "fail", where the interstitial and rewarded names end in "failed".
    AdLoadFail(w, "Ad_banner_call_fail", t, c, u);
}

// ---- Ad shows.

void FirebaseLogger::InterShow(engine::World& w, const std::string& t, const std::string& p, int l, int m) {
    // Level comes before mode here, the reverse of the level events further down. Both are ints,
    // so a swapped call would compile and file the data under the wrong level.
    AdShow(w, "Ad_inters_show_Active", t, p, l, m);
}
void FirebaseLogger::InterShowSuccess(engine::World& w, const std::string& t, const std::string& p, int l,
                                      int m) {
    AdShow(w, "Ad_inters_show_Success", t, p, l, m);
}
void FirebaseLogger::InterShowNotReady(engine::World& w, const std::string& t, const std::string& p, int l,
                                       int m) {
    AdShow(w, "Ad_inters_show_unavailable", t, p, l, m);
}
void FirebaseLogger::InterShowFail(engine::World& w, const std::string& t, const std::string& p, int l, int m,
                                   const std::string& c) {
    // The debug line omits the error code here, although the event has it; the rewarded
    // counterpart shows both.
    AdShowFail(w, "Ad_inters_show_Failed", t, p, l, m, c, false);
}
void FirebaseLogger::RewardShow(engine::World& w, const std::string& t, const std::string& p, int l, int m) {
    AdShow(w, "Ad_reward_show_Active", t, p, l, m);
}
void FirebaseLogger::RewardShowSuccess(engine::World& w, const std::string& t, const std::string& p, int l,
                                       int m) {
    AdShow(w, "Ad_reward_show_Success", t, p, l, m);
}
void FirebaseLogger::RewardShowNotReady(engine::World& w, const std::string& t, const std::string& p, int l,
                                        int m) {
    // Written out instead of using AdShow, whose parameter order is fixed.
    const char* event = "Ad_reward_show_unavailable";
    Line(ShowLine(event, t, p, l, m) + ")");
    // This one lists the mode before the level.
    SendLog(w, event, {{TYPE_AD, t}, {PLACEMENT, p}, {MODE_ID, Num(m)}, {LEVEL_ID, Num(l)}});
}
void FirebaseLogger::RewardShowFail(engine::World& w, const std::string& t, const std::string& p, int l,
                                    int m, const std::string& c) {
    AdShowFail(w, "Ad_reward_show_Failed", t, p, l, m, c, true);
}

// ---- Native and app-open ads.

void FirebaseLogger::NativeCall(engine::World& w, const std::string& u) {
    Native(w, "Ad_native_call", u);
}
void FirebaseLogger::NativeReady(engine::World& w, const std::string& u) {
    Native(w, "Ad_native_ready", u);
}
void FirebaseLogger::NativeCallFail(engine::World& w, const std::string& u) {
    // No error code is taken or sent, so a failed native load is told apart from others by its
    // unit at most.
    Native(w, "Ad_native_call_fail", u);
}
void FirebaseLogger::NativeImpression(engine::World& w, const std::string& u) {
    Native(w, "Ad_native_impression", u);
}
void FirebaseLogger::OpenadsCall(engine::World& w) {
    // App-open events carry neither type nor unit; their name alone says what happened.
    Plain(w, "Ad_open_call");
}
void FirebaseLogger::OpenadsReady(engine::World& w) {
    Plain(w, "Ad_open_ready");
}
void FirebaseLogger::OpenadsShow(engine::World& w) {
    Plain(w, "Ad_open_show");
}
void FirebaseLogger::OpenadsShowSuccess(engine::World& w) {
    Plain(w, "Ad_open_show_success");
}
void FirebaseLogger::OpenadsNotReady(engine::World& w) {
    Plain(w, "Ad_open_not_ready");
}
void FirebaseLogger::OpenadsFail(engine::World& w, const std::string& code) {
    Line("Ad_open_call_fail, Parameter ( errorCode: " + code + ")");
    // A failed load and a failed show have separate names, and the error code is the single
    // parameter of each.
    SendLog(w, "Ad_open_call_fail", {{ERROR_CODE, code}});
}
void FirebaseLogger::OpenadsShowFail(engine::World& w, const std::string& code) {
    Line("Ad_open_show_fail, Parameter (errorCode: " + code + ")");
    SendLog(w, "Ad_open_show_fail", {{ERROR_CODE, code}});
}

// ---- Level events.

void FirebaseLogger::LevelStart(engine::World& w, int mode, int level, int car) {
    // The second string labels the debug line, the third is the event sent, and the last completes
    // the per-level name.
    LevelPair(w, "LevelStart", "Level_all_start", mode, level, car, "_start");
}
void FirebaseLogger::LevelRestart(engine::World& w, int mode, int level, int car) {
    LevelPair(w, "LevelRestart", "Level_all_restart", mode, level, car, "_restart");
}
void FirebaseLogger::LevelFailTimeup(engine::World& w, int mode, int level, int car) {
    // Separate from Level_all_fail, which LevelFail sends. The report's fails column counts that
    // name alone, so this event appears there just in the per-name list.
    LevelPair(w, "LevelFailTimeup", "Level_all_failed_timeup", mode, level, car, "_failed_timeup");
}
void FirebaseLogger::LevelFailCrashed(engine::World& w, int mode, int level, int car) {
    LevelPair(w, "LevelFailCrashed", "Level_all_failed_crashed", mode, level, car, "_failed_crashed");
}

void FirebaseLogger::LevelFail(engine::World& w, int mode, int level, int car, const std::string& failType) {
    Line(RunLine("LevelFail", mode, level, car) + ",fail_type: " + failType + ")");
    EventParams params = RunParams(mode, level, car);
    // The reason travels with the summary only; the per-level event below has no parameters.
    params.push_back({FAIL_REASON, failType});
    SendLog(w, "Level_all_fail", params);
    if (level <= LogLevelDetail) {
        const std::string name = LevelName(level, 2, "_failed");
        Line(name);
        SendLog(w, name);
    }
}

void FirebaseLogger::LevelRevive(engine::World& w, int mode, int level, int car,
                                 const std::string& failType) {
    Line(RunLine("LevelRevive", mode, level, car) + ", failType: " + failType + ")");
    EventParams params = RunParams(mode, level, car);
    params.push_back({FAIL_REASON, failType});
    SendLog(w, "Level_all_revive", params);
    if (level <= LogLevelDetail) {
        // The event pads to three digits, its debug line to two.
        Line(LevelName(level, 2, "_revive_" + failType));
        // The fail type becomes part of the event name here: level 7 with "crash" sends
        // Level_007_revive_crash. Each new fail type therefore adds a name for every level within
        // the detail limit.
        SendLog(w, LevelName(level, 3, "_revive_" + failType));
    }
}

void FirebaseLogger::LevelSuccess(engine::World& w, int mode, int level, int car, int star, float time) {
    // Sent as a number, unlike the ids beside it, so play times can be averaged without parsing.
    const double timePlay = FloatAsDouble(time);
    const std::string timeText = FloatText(time);
    Line(RunLine("LevelSuccess", mode, level, car) + ")");
    EventParams params = RunParams(mode, level, car);
    params.push_back({STAR, Num(star)});
    params.push_back({TIME_PLAY, timePlay});
    SendLog(w, "Level_all_win", params);
    // A win also reports a level-up, placed between the summary and the per-level events.
    LevelUp(w, level, car);
    // Shared by the win event and the star event, which already name the level and so leave it
    // out.
    const EventParams perLevel = {{CAR_ID, Num(car)}, {TIME_PLAY, timePlay}};
    if (level <= LogLevelDetail) {
        const std::string name = LevelName(level, 2, "_win");
        Line(name + ", Parameter (car_id: " + Num(car) + ", time_play: " + timeText + ")");
        SendLog(w, name, perLevel);
    }
    char stars[16];
    // Level 7 won with 3 stars gives "_03" and the name Level_07_03. This event lies outside the
    // detail limit and is sent for a win at any level, without a debug line.
    std::snprintf(stars, sizeof stars, "_%02d", star);
    SendLog(w, LevelName(level, 2, stars), perLevel);
}

void FirebaseLogger::LevelUp(engine::World& w, int level, int car) {
    Line("LevelUp, Parameter (, level_id: " + Num(level) + ", car_id: " + Num(car) + ")");
    // The car's id fills the character parameter, as text like the level.
    SendLog(w, EventLevelUp, {{ParameterLevel, Num(level)}, {ParameterCharacter, Num(car)}});
}

// ---- Buttons, purchases and plain events.

void FirebaseLogger::ClickButton(engine::World& w, const std::string& name, int level) {
    Line("ClickButton, Parameter (name: " + name + ",level_id: " + Num(level) + ")");
    // One event name serves all buttons; the button is told by its name parameter.
    SendLog(w, "ClickButton", {{BUTTON_NAME, name}, {LEVEL_ID, Num(level)}});
}

void FirebaseLogger::BuyItem(engine::World& w, const std::string& name, const std::string& type, int level) {
    Line("BuyItem_Character, Parameter (name: " + name + ", type: " + type + ", level_id: " + Num(level) +
         ")");
    SendLog(w, "BuyItem_Character", {{ITEM_NAME, name}, {BUY_TYPE, type}, {LEVEL_ID, Num(level)}});
}

void FirebaseLogger::BuyCar(engine::World& w, int mode, int level, int car, const std::string& type) {
    // The car's id is part of the name, so car 4 sends Buy_Car_4 and each car can be counted
    // without looking at parameters.
    const std::string event = "Buy_Car_" + Num(car);
    Line(event + ", Parameter (mode_id: " + Num(mode) + ", level_id: " + Num(level) + ",type_buy: " + type +
         ")");
    SendLog(w, event, {{MODE_ID, Num(mode)}, {BUY_TYPE, type}, {LEVEL_ID, Num(level)}});
}

void FirebaseLogger::RegularEvent(engine::World& w, const std::string& name, int time) {
    Line(name + ", Parameter ()");
    // The wait time is sent even when the caller leaves it at its default, as AFConversion does;
    // the debug line does not show it.
    SendLog(w, name, {{TIME_WAIT, Num(time)}});
}

void FirebaseLogger::OnImpressAds(engine::World& w, const AdValue& adValue) {
    // The attribution calls below are not guarded by SendLog, so this block keeps their exceptions
    // out of the ad callback.
    try {
        const double revenue = Revenue(adValue.valueMicros);
        // The debug line and the custom attribution event share this text, so both show the same
        // amount.
        const std::string revenueText = sdk::EventValueText(revenue);
        if (LogDebug())
            engine::Log::Debug(std::string(prefix) + "Admob ad paid " + revenueText + " " +
                               adValue.currencyCode + ".");
        sdk::Attribution& attribution = sdk::Services::Of(w).GetAttribution();
        // Comes before any manager check, so revenue is reported to attribution even when
        // analytics is off or has no manager.
        attribution.LogAdRevenue("admob", "game_ads", revenue, adValue.currencyCode, {});
        const FirebaseManager* m = FirebaseManager::Instance();
        // The custom event takes the revenue as text and carries no currency.
        if (m && m->PushAFCustom)
            attribution.SendEvent("ad_imperssion_custom", {{"af_revenue", revenueText}});
        const EventParams params = {{ParameterCurrency, adValue.currencyCode}, {ParameterValue, revenue}};
        // The two switches are independent, and with both on one payment goes out under two names.
        // The report sums ad_impression only, so it is not counted twice there.
        if (m && m->PushAdmobRev)
            SendLog(w, "ad_impression", params);
        if (m && m->PushAdmobAndroid)
            SendLog(w, "ad_impression_android", params);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[Firebase Log] A paid impression failed: ") + e.what());
    }
}

// ---- Events no screen raises yet.

void FirebaseLogger::InitMaxSuccess(engine::World& w) {
    // Uses the same parameterless path as the app-open events.
    Plain(w, "Init_max_success");
}
void FirebaseLogger::InitMaxFail(engine::World& w, const std::string& code) {
    Line("Init_max_failed, Parameter (errorCode: " + code + ")");
    SendLog(w, "Init_max_failed", {{ERROR_CODE, code}});
}
void FirebaseLogger::InitIrsSuccess(engine::World& w) {
    Plain(w, "Init_irons_success");
}
void FirebaseLogger::InitIrsFail(engine::World& w, const std::string& code) {
    Line("Init_irons_failed, Parameter (errorCode: " + code + ")");
    SendLog(w, "Init_irons_failed", {{ERROR_CODE, code}});
}
void FirebaseLogger::AdIngameActive(engine::World& w, const std::string& id, const std::string& name,
                                    int level) {
    // Helper and event agree on the order id, name, level; the first two are both strings and easy
    // to swap.
    Ingame(w, "Ad_adverty_active", id, name, level);
}
void FirebaseLogger::AdIngameActiveFail(engine::World& w, const std::string& id, const std::string& name,
                                        int level) {
    Ingame(w, "Ad_adverty_active_fail", id, name, level);
}
void FirebaseLogger::AdIngameDeactive(engine::World& w, const std::string& id, const std::string& name,
                                      int level) {
    Ingame(w, "Ad_adverty_deactive", id, name, level);
}
void FirebaseLogger::AdIngameViewed(engine::World& w, const std::string& id, const std::string& name,
                                    int level) {
    Ingame(w, "Ad_adverty_viewed", id, name, level);
}
void FirebaseLogger::TroasRevenue(engine::World& w, double revenue) {
    Line("Daily_Ads_Revenue, Parameter (value: " + sdk::EventValueText(revenue) + ")");
    // The currency is the class constant, not one supplied by the caller, so revenue must already
    // be in that currency. OnImpressAds, by contrast, passes on the currency of each payment.
    SendLog(w, "Daily_Ads_Revenue", {{ParameterCurrency, std::string(CURRENCY)}, {ParameterValue, revenue}});
}
void FirebaseLogger::DayRetention(engine::World& w, int day, int level) {
    // The day is part of the name: day 3 sends D3Retention.
    const std::string event = "D" + Num(day) + "Retention";
    Line(event + ", Parameter (level_id: " + Num(level) + ")");
    SendLog(w, event, {{LEVEL_ID, Num(level)}});
}
void FirebaseLogger::EarnVirtualCurrency(engine::World& w, std::int64_t value, const std::string& name) {
    Line("EarnVirtualCurrency, Parameter (name: " + name + ", value: " + Num(value) + ")");
    // The amount goes out as a whole number, not as text through Num, which serves the debug line
    // alone.
    SendLog(w, EventEarnVirtualCurrency, {{ParameterValue, value}, {ParameterVirtualCurrencyName, name}});
}
void FirebaseLogger::SpendVirtualCurrency(engine::World& w, std::int64_t value, const std::string& name) {
    Line("SpendVirtualCurrency, Parameter (name: " + name + ", value: " + Num(value) + ")");
    // The value is passed on with the sign it was given; the event name, not the sign, marks it as
    // spending.
    SendLog(w, EventSpendVirtualCurrency, {{ParameterValue, value}, {ParameterVirtualCurrencyName, name}});
}
void FirebaseLogger::ScreenWinShow(engine::World& w, int m, int l, int c) {
    // Screen events take mode, level, car in that order and have no per-level variant, so the
    // detail limit does not apply to them.
    Screen(w, "Screen_win_show", m, l, c);
}
void FirebaseLogger::ScreenWinX3(engine::World& w, int m, int l, int c) {
    Screen(w, "Screen_win_x3", m, l, c);
}
void FirebaseLogger::ScreenWinNext(engine::World& w, int m, int l, int c) {
    Screen(w, "Screen_win_next", m, l, c);
}
void FirebaseLogger::ScreenFail(engine::World& w, int m, int l, int c) {
    Screen(w, "Screen_failed", m, l, c);
}
void FirebaseLogger::ScreenFailResumeAds(engine::World& w, int m, int l, int c) {
    Screen(w, "Screen_failed_resumeAds", m, l, c);
}
void FirebaseLogger::ScreenFailReplay(engine::World& w, int m, int l, int c) {
    Screen(w, "Screen_failed_replay", m, l, c);
}
void FirebaseLogger::ScreenFailHome(engine::World& w, int m, int l, int c) {
    Screen(w, "Screen_failed_home", m, l, c);
}
void FirebaseLogger::ScreenTimeup(engine::World& w, int m, int l, int c) {
    Screen(w, "Screen_timeup", m, l, c);
}
void FirebaseLogger::ScreenTimeupContinueAds(engine::World& w, int m, int l, int c) {
    Screen(w, "Screen_timeup_continueAds", m, l, c);
}
void FirebaseLogger::ScreenTimeupHome(engine::World& w, int m, int l, int c) {
    Screen(w, "Screen_timeup_home", m, l, c);
}
void FirebaseLogger::ScreenTimeupReplay(engine::World& w, int m, int l, int c) {
    Screen(w, "Screen_timeup_replay", m, l, c);
}
void FirebaseLogger::ScreenHomeClick(engine::World& w, const std::string& button) {
    Line("Screen_home_click, Parameter (name: " + button + ")");
    // Raised outside a run, so the button's name is its only parameter.
    SendLog(w, "Screen_home_click", {{BUTTON_NAME, button}});
}
void FirebaseLogger::ScreenGetCarAds(engine::World& w, const std::string& button, int m, int l) {
    Line("Screen_GetCarAds, Parameter (name: " + button + ", mode_id: " + Num(m) + ", level_id: " + Num(l) +
         ")");
    // Mode comes before level here, as in the other screen events and unlike the ad show methods.
    SendLog(w, "Screen_GetCarAds", {{BUTTON_NAME, button}, {MODE_ID, Num(m)}, {LEVEL_ID, Num(l)}});
}

} // namespace game
