/*
 * Pins down what the FirebaseLogger calls send: event names, parameter order and types, debug
 * lines, and the effect of the manager's switches. Each logging test builds a LoggerWorld, passes
 * its world to the static functions and reads the recording services. Analytics events pass a
 * gate, the static AnalyticStatus, which LoggerWorld opens after one step unless told not to; ad
 * revenue goes to attribution whatever the gate says. Names and keys are spelled out as literals
 * because their padding, casing and order vary from event to event, so one can't be derived from
 * another.
 */
#include "analytics/FirebaseLogger.h"

#include "engine/core/Log.h"
#include "tests/analytics/AnalyticsTestKit.h"

#include <gtest/gtest.h>

using analyticstest::LoggerWorld;
using game::FirebaseLogger;
using sdk::EventParams;

namespace {

// Keeps the keys in sending order, for tests in which the order matters and the values don't.
std::vector<std::string> Keys(const EventParams& params) {
    std::vector<std::string> keys;
    for (const auto& p : params)
        keys.push_back(p.key);
    return keys;
}

// Turns on debug lines for the test and collects them.
struct DebugLines {
    // Verbose logging is a global switch, so the destructor turns it off again even when a failed
    // ASSERT leaves the test early.
    DebugLines() { engine::Log::SetVerbose(true); }
    ~DebugLines() { engine::Log::SetVerbose(false); }
    engine::LogCapture capture;
};

} // namespace

TEST(FirebaseLogger, LevelEventsSendTheSummaryAlwaysAndThePerLevelEventUpToLevelTen) {
    struct Case {
        const char* what;
        std::function<void(engine::World&)> call;
        std::vector<std::string> names;
    };
    // Level 7 and level 10 send the summary and their own event, level 11 the summary alone. A win
    // adds level_up and an event named after level and stars, and that last one has no level
    // limit: level 25 with three stars gives Level_25_03 though Level_25_win is not sent. The
    // per-level revive event also carries the cause in its name.
    const std::vector<Case> cases = {
        {"start 7",
         [](auto& w) { FirebaseLogger::LevelStart(w, 1, 7, 2); },
         {"Level_all_start", "Level_07_start"}},
        {"start 11", [](auto& w) { FirebaseLogger::LevelStart(w, 1, 11, 2); }, {"Level_all_start"}},
        {"restart 10",
         [](auto& w) { FirebaseLogger::LevelRestart(w, 0, 10, 1); },
         {"Level_all_restart", "Level_10_restart"}},
        {"fail 3",
         [](auto& w) { FirebaseLogger::LevelFail(w, 1, 3, 2, "time_up"); },
         {"Level_all_fail", "Level_03_failed"}},
        {"revive 5",
         [](auto& w) { FirebaseLogger::LevelRevive(w, 1, 5, 2, "crash"); },
         {"Level_all_revive", "Level_005_revive_crash"}},
        {"timeup 123",
         [](auto& w) { FirebaseLogger::LevelFailTimeup(w, 1, 123, 2); },
         {"Level_all_failed_timeup"}},
        {"crashed 1",
         [](auto& w) { FirebaseLogger::LevelFailCrashed(w, 1, 1, 2); },
         {"Level_all_failed_crashed", "Level_01_failed_crashed"}},
        {"win 3",
         [](auto& w) { FirebaseLogger::LevelSuccess(w, 1, 3, 2, 3, 41.5f); },
         {"Level_all_win", "level_up", "Level_03_win", "Level_03_03"}},
        {"win 25",
         [](auto& w) { FirebaseLogger::LevelSuccess(w, 1, 25, 2, 3, 41.5f); },
         {"Level_all_win", "level_up", "Level_25_03"}},
        {"win 23 with one star",
         [](auto& w) { FirebaseLogger::LevelSuccess(w, 0, 23, 4, 1, 80.0f); },
         {"Level_all_win", "level_up", "Level_23_01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world for each case keeps one case's events out of the next one's list.
        LoggerWorld game;
        c.call(*game.world);
        // Comparing the whole list checks the order as well, and that no extra event went out.
        EXPECT_EQ(game.Names(), c.names);
    }
}

TEST(FirebaseLogger, LevelParametersAreTextsExceptThePlayTimeWhichIsTheDoubleOfTheFloatsShortestText) {
    LoggerWorld game;
    FirebaseLogger::LevelStart(*game.world, 1, 7, 2);
    // The float nearest to 41.3 is about 41.2999992, and plain widening to double would keep that
    // error. Going through the shortest text, "41.3", and parsing it as a double gives exactly the
    // 41.3 expected below.
    FirebaseLogger::LevelSuccess(*game.world, 1, 3, 2, 3, 41.3f);
    const auto* start = game.Find("Level_all_start");
    ASSERT_NE(start, nullptr);
    // The comparison covers the value's type too, so a mode sent as the integer 1 would not equal
    // the text "1".
    EXPECT_EQ(start->params, (EventParams{{"mode_id", std::string("1")},
                                          {"level_id", std::string("7")},
                                          {"car_id", std::string("2")}}));
    EXPECT_TRUE(game.Find("Level_07_start")->params.empty());

    const auto* win = game.Find("Level_all_win");
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->params, (EventParams{{"mode_id", std::string("1")},
                                        {"level_id", std::string("3")},
                                        {"car_id", std::string("2")},
                                        {"star", std::string("3")},
                                        {"time_play", 41.3}}));
    // The per-level win leaves out mode, level and stars, and the level-and-stars event carries
    // the same two parameters.
    EXPECT_EQ(game.Find("Level_03_win")->params,
              (EventParams{{"car_id", std::string("2")}, {"time_play", 41.3}}));
    EXPECT_EQ(game.Find("Level_03_03")->params, game.Find("Level_03_win")->params);
    // This event has its own keys: the level goes out as level and the car as character.
    EXPECT_EQ(game.Find("level_up")->params,
              (EventParams{{"level", std::string("3")}, {"character", std::string("2")}}));
}

TEST(FirebaseLogger, LevelNumbersArePaddedToTwoDigitsAndTheReviveEventToThree) {
    // The width is a minimum: 5 becomes 05, 12 stays as it is, and 123 keeps all three digits
    // instead of being cut to two.
    EXPECT_EQ(FirebaseLogger::LevelName(5, 2, ""), "Level_05");
    EXPECT_EQ(FirebaseLogger::LevelName(12, 2, "_win"), "Level_12_win");
    EXPECT_EQ(FirebaseLogger::LevelName(123, 2, ""), "Level_123");
    EXPECT_EQ(FirebaseLogger::LevelName(5, 3, "_revive_crash"), "Level_005_revive_crash");
}

TEST(FirebaseLogger, AdEventsListTheirParametersInTheTablesOrder) {
    LoggerWorld game;
    engine::World& w = *game.world;
    // In these ad calls the level comes before the mode, so this is level 4 in mode 1.
    FirebaseLogger::RewardShowNotReady(w, "Reward_Default", "Garage", 4, 1);
    FirebaseLogger::RewardShow(w, "Reward_Default", "Garage", 4, 1);
    FirebaseLogger::InterShowFail(w, "Inter_Default", "Level_Complete", 4, 1, "3");
    FirebaseLogger::InterCallFail(w, "Inter_Default", "2", "unit-1");
    // The arguments are mode 0, level 3 and car 4. The car has no parameter of its own; it is
    // found in the event name, Buy_Car_4.
    FirebaseLogger::BuyCar(w, 0, 3, 4, "Ads");
    FirebaseLogger::BuyItem(w, "Helmet 2", "Ads", 3);
    FirebaseLogger::ClickButton(w, "Garage_Drive", 3);
    FirebaseLogger::RegularEvent(w, "Finish_loading");
    FirebaseLogger::OpenadsFail(w, "3");

    using K = std::vector<std::string>;
    // The unavailable event puts the mode before the level, while the two show events below have
    // the level first. The orders are separate, so changing one to match another breaks its check.
    EXPECT_EQ(Keys(game.Find("Ad_reward_show_unavailable")->params),
              (K{"TypeAds", "Placement", "mode_id", "level_id"}));
    EXPECT_EQ(Keys(game.Find("Ad_reward_show_Active")->params),
              (K{"TypeAds", "Placement", "level_id", "mode_id"}));
    EXPECT_EQ(Keys(game.Find("Ad_inters_show_Failed")->params),
              (K{"TypeAds", "Placement", "level_id", "mode_id", "Error"}));
    EXPECT_EQ(Keys(game.Find("Ad_inters_call_failed")->params), (K{"TypeAds", "Error", "ad_id"}));
    EXPECT_EQ(Keys(game.Find("Buy_Car_4")->params), (K{"mode_id", "type_buy", "level_id"}));
    EXPECT_EQ(Keys(game.Find("BuyItem_Character")->params), (K{"name_item", "type_buy", "level_id"}));
    EXPECT_EQ(game.Find("ClickButton")->params,
              (EventParams{{"name", std::string("Garage_Drive")}, {"level_id", std::string("3")}}));
    // An event logged without a wait still carries time_wait, as the text "0".
    EXPECT_EQ(game.Find("Finish_loading")->params, (EventParams{{"time_wait", std::string("0")}}));
    EXPECT_EQ(game.Find("Ad_open_call_fail")->params, (EventParams{{"Error", std::string("3")}}));
}

TEST(FirebaseLogger, TheAdUnitGoesOutOnlyWithLogAdUnitButTheDebugLineAlwaysShowsIt) {
    for (bool logAdUnit : {false, true}) {
        SCOPED_TRACE(logAdUnit);
        DebugLines lines;
        game::FirebaseManagerDef def;
        // Debug lines need this manager switch as well as the verbose logging that DebugLines
        // turns on.
        def.logDebug = true;
        def.logAdUnit = logAdUnit;
        LoggerWorld game(def);
        FirebaseLogger::InterCall(*game.world, "Inter_Default", "unit-7");
        const auto* call = game.Find("Ad_inters_call");
        ASSERT_NE(call, nullptr);
        // The ad_id key goes out either way and just its value depends on the switch, so the
        // parameter list keeps its shape.
        EXPECT_EQ(call->params, (EventParams{{"TypeAds", std::string("Inter_Default")},
                                             {"ad_id", std::string(logAdUnit ? "unit-7" : "")}}));
        // The debug line has its own labels, typeAds and adUnit, in place of the event's keys
        // TypeAds and ad_id.
        EXPECT_TRUE(lines.capture.Contains("===[Firebase Log] Send event: Ad_inters_call, Parameter "
                                           "(typeAds: Inter_Default, adUnit: unit-7)"));
    }
}

TEST(FirebaseLogger, DebugLinesReadAsTheDashboardsExpect) {
    DebugLines lines;
    game::FirebaseManagerDef def;
    def.logDebug = true;
    LoggerWorld game(def);
    engine::World& w = *game.world;
    FirebaseLogger::LevelStart(w, 1, 5, 2);
    FirebaseLogger::LevelFail(w, 1, 5, 2, "crash");
    FirebaseLogger::LevelRevive(w, 1, 5, 2, "crash");
    FirebaseLogger::LevelSuccess(w, 1, 3, 2, 3, 41.5f);
    FirebaseLogger::ClickButton(w, "Garage_Drive", 3);
    FirebaseLogger::BuyItem(w, "X", "Ads", 3);
    FirebaseLogger::BuyCar(w, 0, 3, 4, "Ads");
    FirebaseLogger::RegularEvent(w, "Finish_loading");
    FirebaseLogger::OpenadsFail(w, "3");
    FirebaseLogger::OpenadsShowFail(w, "3");
    FirebaseLogger::RewardShowFail(w, "Reward_Default", "Garage", 3, 1, "2");
    FirebaseLogger::OnImpressAds(w, {12345, "USD", 0});
    const std::string p = "===[Firebase Log] Send event: ";
    // The lines are compared character by character, including spacing that differs between them,
    // such as the missing space before fail_type. They are also not copies of the events: the
    // revive line says Level_05 while the event sent is Level_005, and the win's line says LevelUp
    // while the event is level_up.
    for (const char* line : {
             "LevelStart, Parameter (mode_id: 1, level_id: 5, car_id: 2)",
             "Level_05_start",
             "LevelFail, Parameter (mode_id: 1, level_id: 5, car_id: 2,fail_type: crash)",
             "LevelRevive, Parameter (mode_id: 1, level_id: 5, car_id: 2, failType: crash)",
             "Level_05_revive_crash",
             "LevelUp, Parameter (, level_id: 3, car_id: 2)",
             "Level_03_win, Parameter (car_id: 2, time_play: 41.5)",
             "ClickButton, Parameter (name: Garage_Drive,level_id: 3)",
             "BuyItem_Character, Parameter (name: X, type: Ads, level_id: 3)",
             "Buy_Car_4, Parameter (mode_id: 0, level_id: 3,type_buy: Ads)",
             "Finish_loading, Parameter ()",
             "Ad_open_call_fail, Parameter ( errorCode: 3)",
             "Ad_open_show_fail, Parameter (errorCode: 3)",
             "Ad_reward_show_Failed, Parameter (typeAds: Reward_Default, place: Garage, level_id: 3, "
             "mode_id: 1, "
             "errorCode: 2)",
             "Admob ad paid 0.012345 USD.",
         }) {
        // Counting instead of searching means that a line written twice fails as well.
        EXPECT_EQ(lines.capture.Count(p + std::string(line)), 1) << line;
    }
    EXPECT_FALSE(lines.capture.Contains("Level_03_03")) << "the level-and-stars event writes no line";
}

TEST(FirebaseLogger, APaidImpressionReportsItsRevenueInDoubleAndSendsWhatTheSwitchesSay) {
    struct Case {
        bool rev, android, custom;
        std::vector<std::string> names;
    };
    // The first two switches each add one analytics event, in this order when both are on. The
    // third concerns attribution alone, so it changes nothing in the names. With all three off the
    // list is empty, but the revenue report below is still expected.
    for (const Case& c : std::vector<Case>{{true, false, true, {"ad_impression"}},
                                           {false, true, false, {"ad_impression_android"}},
                                           {true, true, false, {"ad_impression", "ad_impression_android"}},
                                           {false, false, false, {}}}) {
        SCOPED_TRACE(std::to_string(c.rev) + std::to_string(c.android) + std::to_string(c.custom));
        game::FirebaseManagerDef def;
        def.PushAdmobRev = c.rev;
        def.PushAdmobAndroid = c.android;
        def.PushAFCustom = c.custom;
        LoggerWorld game(def);
        // The amount is in millionths of the currency unit: 12345 / 1,000,000 = 0.012345.
        FirebaseLogger::OnImpressAds(*game.world, {12345, "USD", 0});
        ASSERT_EQ(game.attribution->revenue.size(), 1u);
        // The equality is exact on purpose. Dividing in double gives the same value as the
        // literal, whereas a detour through float would lose digits and fail here.
        EXPECT_EQ(game.attribution->revenue[0].revenue, 0.012345);
        EXPECT_EQ(game.attribution->revenue[0].network, "admob");
        EXPECT_EQ(game.attribution->revenue[0].currency, "USD");
        EXPECT_EQ(game.Names(), c.names);
        for (const auto& e : game.analytics->sent)
            EXPECT_EQ(e.params, (EventParams{{"currency", std::string("USD")}, {"value", 0.012345}}));
        ASSERT_EQ(game.attribution->events.size(), c.custom ? 1u : 0u);
        if (c.custom) {
            EXPECT_EQ(game.attribution->events[0].first, "ad_imperssion_custom");
            // Attribution events carry a map of texts, so the revenue appears here as text while
            // the report above has it as a number.
            EXPECT_EQ(game.attribution->events[0].second.at("af_revenue"), "0.012345");
        }
    }
}

TEST(FirebaseLogger, NothingIsSentBeforeTheServiceIsReadyButRevenueStillReachesAttribution) {
    // Passing false leaves AnalyticStatus as the world's own start left it, so the gate is still
    // closed for the calls below.
    LoggerWorld game({}, false);
    FirebaseLogger::LevelStart(*game.world, 1, 7, 2);
    FirebaseLogger::RegularEvent(*game.world, "User_Organic");
    FirebaseLogger::OnImpressAds(*game.world, {12345, "USD", 0});
    EXPECT_TRUE(game.Names().empty());
    EXPECT_EQ(game.attribution->revenue.size(), 1u);
    // The status is static and is set by hand to play a failed start. Any status other than
    // Initialized that this test meets has to keep events back.
    game::FirebaseManager::AnalyticStatus = game::FirebaseStatus::UnkownError;
    FirebaseLogger::LevelStart(*game.world, 1, 7, 2);
    EXPECT_TRUE(game.Names().empty()) << "a failed start keeps analytics off for the launch";
}

TEST(FirebaseLogger, LongNamesAndTextsAreCutWithAWarning) {
    engine::LogCapture log;
    LoggerWorld game;
    const std::string longName(60, 'E');
    const std::string longText(150, 't');
    // Too long a name or text shortens the event but doesn't lose it: 60 bytes become 40 for the
    // name, 150 become 100 for the text, and the integer passes unchanged. The original length is
    // in neither the name nor the value, so the warnings are the trace of the cut.
    FirebaseLogger::SendLog(*game.world, longName, {{"name", longText}, {"n", std::int64_t{5}}});
    ASSERT_EQ(game.analytics->sent.size(), 1u);
    EXPECT_EQ(game.analytics->sent[0].name, std::string(40, 'E'));
    EXPECT_EQ(game.analytics->sent[0].params,
              (EventParams{{"name", std::string(100, 't')}, {"n", std::int64_t{5}}}));
    EXPECT_TRUE(log.Contains("Event name cut to 40 bytes"));
    EXPECT_TRUE(log.Contains("cut to 100 bytes"));
}
