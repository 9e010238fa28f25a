/*
 * Exercises a service that writes each event as a JSON line to a file and, given a collector
 * address, also posts events in batches as OTLP log records. The tests log events, call Flush so
 * that the work is done, and then look at the file, at the requests a LocalServer kept, or at the
 * Sent count. Def fixes the clock and the session and user ids so that output can be compared
 * exactly. The file is the lasting record: it keeps an event whether the collector takes it, fails
 * or is refused as an address.
 */
#include "sdk/FileAnalytics.h"

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "tests/analytics/AnalyticsTestKit.h"
#include "tests/engine/platform/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using analyticstest::LocalServer;
using nlohmann::json;

namespace {

// Reads one JSON value per line. An unreadable file gives an empty vector, so callers check the
// size or emptiness, and a line that isn't JSON makes the parser throw, which fails the test.
std::vector<json> FileLines(const std::filesystem::path& file) {
    std::vector<json> out;
    const auto text = engine::ReadFileText(file, 1 << 24);
    if (!text.Ok())
        return out;
    std::size_t begin = 0;
    while (begin < text.value.size()) {
        const std::size_t end = text.value.find('\n', begin);
        out.push_back(json::parse(text.value.substr(begin, end - begin)));
        // This relies on each line, the last one included, ending in a newline: the next start is
        // then either the following line or the text's size, which ends the loop.
        begin = end + 1;
    }
    return out;
}

sdk::FileAnalyticsDef Def(const test::TempFolder& folder) {
    sdk::FileAnalyticsDef def;
    // The test doesn't create the analytics subfolder, so the service has to make it before it can
    // write.
    def.file = folder / "analytics" / "events.jsonl";
    def.sessionId = "s1";
    def.userPseudoId = "u1";
    def.serviceVersion = "1.0.0";
    def.clock = [] { return std::int64_t{1'767'225'600'123}; }; // 2026-01-01T00:00:00.123Z
    return def;
}

} // namespace

TEST(FileAnalytics, EachEventIsOneLineWithItsParametersInOrderAndTheirTypesKept) {
    test::TempFolder folder;
    sdk::FileAnalytics analytics(Def(folder));
    analytics.LogEvent("Level_all_win",
                       {{"mode_id", std::string("1")}, {"time_play", 41.5}, {"n", std::int64_t{7}}});
    analytics.LogEvent("Finish_loading", {});
    ASSERT_TRUE(analytics.Flush());
    const auto lines = FileLines(folder / "analytics" / "events.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    // Parameters are an array of name and value pairs, not an object, because JSON objects promise
    // no order. The mode stays text while 41.5 and 7 are numbers, and the sequence starts at 1.
    EXPECT_EQ(lines[0], json::parse(R"({"ts":"2026-01-01T00:00:00.123Z","seq":1,"session":"s1","user":"u1",
        "name":"Level_all_win","params":[["mode_id","1"],["time_play",41.5],["n",7]]})"));
    EXPECT_EQ(lines[1]["seq"], 2);
    EXPECT_EQ(lines[1]["params"], json::array());
}

TEST(FileAnalytics, AFullFileIsSetAsideAndANewOneBegins) {
    test::TempFolder folder;
    sdk::FileAnalyticsDef def = Def(folder);
    // A line of this event takes about 125 bytes, so some three fit in 400 and twenty events fill
    // the file several times over.
    def.maxFileBytes = 400;
    sdk::FileAnalytics analytics(def);
    for (int i = 0; i < 20; ++i) {
        analytics.LogEvent("ClickButton", {{"name", std::string("Garage_Drive")}});
        // Flushing after every event writes them one by one, so the size limit comes into play
        // between events and not after one large batch.
        ASSERT_TRUE(analytics.Flush());
    }
    const auto current = FileLines(def.file);
    auto older = def.file;
    // This appends to the file name itself without a separator, giving events.jsonl.1 beside the
    // current file.
    older += ".1";
    const auto previous = FileLines(older);
    EXPECT_FALSE(current.empty());
    EXPECT_FALSE(previous.empty());
    // The extra 200 bytes leave room for one more line of about 125 bytes landing on a file that
    // is close to its limit.
    EXPECT_LE(std::filesystem::file_size(def.file), 400u + 200u);
    EXPECT_EQ(current.back()["seq"], 20) << "the newest event is in the current file";
}

TEST(FileAnalytics, BatchesReachTheCollectorAsOtlpLogRecords) {
    test::TempFolder folder;
    LocalServer server(analyticstest::Json("{}"));
    sdk::FileAnalyticsDef def = Def(folder);
    def.collectorUrl = server.Url("/v1/logs");
    def.batchSize = 2;
    sdk::FileAnalytics analytics(def);
    analytics.LogEvent("Level_all_start", {{"mode_id", std::string("1")}, {"level_id", std::string("7")}});
    analytics.LogEvent("ad_impression", {{"currency", std::string("USD")}, {"value", 0.012345}});
    analytics.LogEvent("earn_virtual_currency", {{"value", std::int64_t{300}}});
    ASSERT_TRUE(analytics.Flush());
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u) << "a full batch of two, then the rest on the flush";
    EXPECT_EQ(requests[0].path, "/v1/logs");
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].get_header_value("Content-Type"), "application/json");
    const json body = json::parse(requests[0].body);
    const json& resource = body["resourceLogs"][0];
    EXPECT_EQ(resource["resource"]["attributes"][0],
              json::parse(R"({"key":"service.name","value":{"stringValue":"crestline"}})"));
    const json& records = resource["scopeLogs"][0]["logRecords"];
    ASSERT_EQ(records.size(), 2u);
    // The clock's 1,767,225,600,123 ms times 1,000,000 gives nanoseconds. It is text because
    // OTLP's JSON form writes 64-bit integers as strings, which is also why the intValue fields
    // below are quoted.
    EXPECT_EQ(records[0]["timeUnixNano"], "1767225600123000000");
    EXPECT_EQ(records[0]["severityText"], "INFO");
    EXPECT_EQ(records[0]["body"]["stringValue"], "Level_all_start");
    const json& attributes = records[0]["attributes"];
    // Four fixed attributes come first, for name, session, user and sequence. The event's own
    // parameters follow from index 4 in the order given, each with the param. prefix.
    EXPECT_EQ(attributes[0],
              json::parse(R"({"key":"event.name","value":{"stringValue":"Level_all_start"}})"));
    EXPECT_EQ(attributes[1], json::parse(R"({"key":"session.id","value":{"stringValue":"s1"}})"));
    EXPECT_EQ(attributes[2], json::parse(R"({"key":"user.pseudo_id","value":{"stringValue":"u1"}})"));
    EXPECT_EQ(attributes[3], json::parse(R"({"key":"event.seq","value":{"intValue":"1"}})"));
    EXPECT_EQ(attributes[4], json::parse(R"({"key":"param.mode_id","value":{"stringValue":"1"}})"));
    EXPECT_EQ(attributes[5], json::parse(R"({"key":"param.level_id","value":{"stringValue":"7"}})"));
    EXPECT_EQ(records[1]["attributes"][5],
              json::parse(R"({"key":"param.value","value":{"doubleValue":0.012345}})"));
    const json last = json::parse(requests[1].body)["resourceLogs"][0]["scopeLogs"][0]["logRecords"][0];
    EXPECT_EQ(last["attributes"][4], json::parse(R"({"key":"param.value","value":{"intValue":"300"}})"));
    // Sent counts events, not requests: three events went out in two posts.
    EXPECT_EQ(analytics.Sent(), 3u);
}

TEST(FileAnalytics, ACollectorThatFailsIsTriedAgainLaterAndTheFileKeepsEverything) {
    struct Case {
        const char* what;
        LocalServer::Handler failing;
        bool dropped; // refused for good rather than retried
    };
    // Server errors and a timeout are passing troubles, so the event is kept for another attempt.
    // A 400 says the request itself is unacceptable, so the event is given up and Sent stays 0
    // even once the server recovers.
    const std::vector<Case> cases = {
        {"500", analyticstest::Json("{}", 500), false},
        {"garbage", analyticstest::Json("<html>", 502), false},
        {"slow",
         [](const httplib::Request&, httplib::Response& res) {
             // The wait of 1.2 s outlasts the client's timeout of 0.5 s, so the client gives up
             // although the answer would have been a success.
             std::this_thread::sleep_for(std::chrono::milliseconds(1200));
             res.set_content("{}", "application/json");
         },
         false},
        {"400", analyticstest::Json("{}", 400), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture quiet;
        test::TempFolder folder;
        LocalServer server(c.failing);
        sdk::FileAnalyticsDef def = Def(folder);
        // The fixed clock is taken out because this test depends on real time passing.
        def.clock = {};
        def.collectorUrl = server.Url("/v1/logs");
        def.batchSize = 1;
        def.firstRetrySeconds = 0.05;
        def.timeoutSeconds = 0.5;
        sdk::FileAnalytics analytics(def);
        analytics.LogEvent("Level_all_start", {});
        analytics.Flush(5.0);
        EXPECT_EQ(analytics.Sent(), 0u);
        server.SetHandler(analyticstest::Json("{}"));
        // The pause of 150 ms is longer than the first retry delay of 50 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        analytics.Flush(5.0);
        EXPECT_EQ(analytics.Sent(), c.dropped ? 0u : 1u);
        // One line is there in every case: a retry repeats the post, not the write, and a dropped
        // event still stays on disk.
        EXPECT_EQ(FileLines(def.file).size(), 1u);
    }
}

TEST(FileAnalytics, OnlyHttpsOrThisMachineIsACollector) {
    engine::LogCapture log;
    test::TempFolder folder;
    sdk::FileAnalyticsDef def = Def(folder);
    // Plain http is accepted for the loopback server in the tests above but not for another host.
    // The refusal is logged, and the event still reaches the file with Flush succeeding.
    def.collectorUrl = "http://collector.example.com/v1/logs";
    sdk::FileAnalytics analytics(def);
    analytics.LogEvent("Finish_loading", {});
    EXPECT_TRUE(analytics.Flush());
    EXPECT_TRUE(log.Contains("not https"));
    EXPECT_EQ(FileLines(def.file).size(), 1u);
}
