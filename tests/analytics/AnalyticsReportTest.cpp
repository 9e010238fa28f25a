/*
 * Feeds a small event log, one JSON object per line, to game::AnalyticsReport and looks for
 * expected pieces in the text it returns. The first test mixes two sessions, a level played twice,
 * two paid impressions and a broken line; the second passes no input at all. Matches are on exact
 * text, so column widths and spacing count as well as the figures.
 */
#include "analytics/AnalyticsReport.h"

#include <gtest/gtest.h>

TEST(AnalyticsReport, CountsEventsPerNameTheLevelFunnelAndTheRevenue) {
    const std::string file =
        R"({"ts":"2026-12-25T10:00:00.000Z","seq":1,"session":"a","name":"Level_all_start","params":[["mode_id","0"],["level_id","1"],["car_id","1"]]})"
        "\n"
        R"({"ts":"2026-12-25T10:00:30.000Z","seq":2,"session":"a","name":"Level_all_fail","params":[["mode_id","0"],["level_id","1"],["car_id","1"],["fail_type","crash"]]})"
        "\n"
        R"({"ts":"2026-12-25T10:01:00.000Z","seq":3,"session":"a","name":"Level_all_start","params":[["mode_id","0"],["level_id","1"],["car_id","1"]]})"
        "\n"
        R"({"ts":"2026-12-25T10:01:40.000Z","seq":4,"session":"a","name":"Level_all_win","params":[["mode_id","0"],["level_id","1"],["car_id","1"],["star","3"],["time_play",41.5]]})"
        "\n"
        "not a line\n"
        R"({"ts":"2026-12-25T10:02:00.000Z","seq":1,"session":"b","name":"ad_impression","params":[["currency","USD"],["value",0.012345]]})"
        "\n"
        R"({"ts":"2026-12-25T10:02:10.000Z","seq":2,"session":"b","name":"ad_impression","params":[["currency","USD"],["value",0.5]]})"
        "\n";
    const std::string report = game::AnalyticsReport(file, "soak");
    // Session a has four events and b has two, hence 6 in 2. "not a line" counts as unreadable,
    // not as an event, and does not stop the lines after it from being read.
    EXPECT_NE(
        report.find(
            "6 events in 2 sessions, 2026-12-25T10:00:00.000Z to 2026-12-25T10:02:10.000Z; 1 unreadable"),
        std::string::npos)
        << report;
    EXPECT_NE(report.find("Level_all_start                          2"), std::string::npos) << report;
    // The row key is mode_id:level_id. Level 0:1 has two starts, one win and one fail, so the rate
    // is 1 / 2 = 50%.
    EXPECT_NE(report.find("  0:1                2       1       1        0         0       50%"),
              std::string::npos)
        << report;
    // 0.012345 + 0.5 = 0.512345, so the sum must keep six decimals.
    EXPECT_NE(report.find("2 paid impressions, 0.512345 USD"), std::string::npos) << report;
}

// Empty input still gives a full report, with a placeholder in each section that has no data.
TEST(AnalyticsReport, AnEmptyFileSaysThereIsNothing) {
    const std::string report = game::AnalyticsReport("", "empty");
    EXPECT_NE(report.find("0 events in 0 sessions"), std::string::npos);
    EXPECT_NE(report.find("(no level events)"), std::string::npos);
    EXPECT_NE(report.find("(no paid impressions)"), std::string::npos);
}
