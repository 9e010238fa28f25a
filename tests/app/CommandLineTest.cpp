// The game executable as a player starts it on a machine without a display.
#include "data/FileDataHelper.h"
#include "data/Model.h"
#include "tests/engine/platform/TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace {

// Wraps text in single quotes so the shell passes it on unchanged. A quote inside closes the
// string, adds an escaped quote and reopens it: it's becomes 'it'\''s'. Empty text becomes '',
// which keeps an empty argument in the command instead of letting it vanish.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Gives back an empty string when the file cannot be opened, so callers see a missing file as text
// in which their search finds nothing.
std::string ReadFile(const std::filesystem::path& path) {
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

struct Outcome {
    // Stays -1 when the pipe could not be opened, and is set to -1 when the command did not exit
    // normally, so it cannot be mistaken for one of the expected codes.
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the game with no display in its environment; a run that hangs is stopped after 60 s (124).
Outcome Crestline(const std::vector<std::string>& args, const test::TempFolder& folder) {
    // The variables are removed for the child only; the test's own environment is left alone.
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 " + Quote(CRESTLINE_EXE);
    for (const std::string& a : args)
        command += " " + Quote(a);
    // A pipe opened with "r" carries standard output only, so standard error goes to a file. Each
    // run in the same folder overwrites it, so runs sharing a folder must follow one another.
    command += " 2>" + Quote((folder / "stderr.txt").string());
    Outcome run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    // Reads until the game closes its output. Closing the pipe earlier could cut the game off in
    // the middle of a write.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    // Waits for the command to end, so stderr.txt is complete when it is read below. The result is
    // a wait status and not the exit code itself, hence the macros on the next line.
    const int status = ::pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadFile(folder / "stderr.txt");
    return run;
}

} // namespace

TEST(CommandLine, WithoutADisplayOnlyAWindowedRunIsRefusedAndBadArgumentsAreErrors) {
    test::TempFolder folder;
    const std::string data = (folder / "data").string();
    const std::string fifo = (folder / "log.fifo").string();
    // Opening a FIFO to write normally blocks until a reader appears, and none does here. The game
    // has to notice the file type before opening its log; if it hung, the run would end with 124
    // instead of 2.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says; // in the standard output for code 0, in the standard error otherwise
    };
    // Code 2 stands for a start that is refused, code 1 for a file that could not be read or
    // written. The cases with a wrong level add --offscreen so that the missing display cannot be
    // the reason for the refusal.
    std::vector<Case> cases = {
        {{"--help"}, 0, "Usage: crestline"},
        {{}, 2, "no display found"},
        {{"--level", "0:5"}, 2, "no display found"},
        {{"--level", "0:999", "--offscreen"}, 2, "mode CLASSIC has no level 999"},
        {{"--level", "9:1", "--offscreen"}, 2, "does not exist"},
        {{"--dump-save", ""}, 2, "--dump-save needs a value"},
        {{"--data-dir", "", "--headless"}, 2, "--data-dir needs a value"},
        {{"--headless", "--seconds", "0", "--data-dir", data, "--log", fifo}, 2, "not a regular file"},
        {{"--dump-save", (folder / "missing.gd").string()}, 1, "missing.gd"},
        {{"--analytics-report", (folder / "missing.jsonl").string()}, 1, "missing.jsonl"},
    };
    // This device can be opened but fails writes as if the disk were full, so the error appears
    // while the picture is being written. It does not exist on every system, hence the check.
    if (std::filesystem::exists("/dev/full"))
        cases.push_back({{"--offscreen", "--seconds", "0.1", "--data-dir", data, "--screenshot", "/dev/full"},
                         1,
                         "could not write PNG /dev/full"});
    for (const Case& c : cases) {
        const Outcome run = Crestline(c.args, folder);
        const std::string args = ::testing::PrintToString(c.args);
        EXPECT_EQ(run.code, c.code) << args << "\n" << run.err;
        EXPECT_NE((c.code == 0 ? run.out : run.err).find(c.says), std::string::npos) << args << "\n"
                                                                                     << run.err;
    }
}

TEST(CommandLine, DumpSavePrintsOnlyJson) {
    test::TempFolder folder;
    // A fixed seed, together with the fixed date below, keeps the profile the same from one test
    // run to the next.
    std::mt19937 random(3);
    game::PlayerModel profile =
        game::PlayerModel::Create(game::DateTime::FromUtc(2026, 12, 23, 9, 0, 0), random);
    profile.currentGold = 1234;
    const auto save = folder / "game.gd";
    ASSERT_TRUE(game::FileDataHelper::Save(save, profile).Ok());

    const Outcome run = Crestline({"--dump-save", save.string()}, folder);
    ASSERT_EQ(run.code, 0) << run.err;
    // The last argument turns parse exceptions off, so bad text gives a discarded value. Any extra
    // line printed before or after the JSON fails here too.
    const nlohmann::json dump = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(dump.is_discarded()) << run.out;
    // Serialising again without spaces makes the search independent of how the game indents its
    // output and of how deep the field is nested.
    EXPECT_NE(dump.dump().find("\"currentGold\":1234"), std::string::npos) << run.out;
}

TEST(CommandLine, AHeadlessRunWithRemoteSettingsFromAFileLogsItsEventsAndTheReportReadsThem) {
    test::TempFolder folder;
    const auto remote = folder / "remote.json";
    {
        std::FILE* f = std::fopen(remote.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(R"({"MoreGame": true, "TimeLoadInter": 8})", f);
        std::fclose(f);
    }
    const std::string data = (folder / "data").string();
    // The 60 seconds asked for equal the real-time limit in Crestline, so the run must get through
    // them faster than the clock to exit with 0.
    const Outcome run = Crestline({"--headless", "--autopilot", "--seconds", "60", "--data-dir", data,
                                   "--remote-config", remote.string()},
                                  folder);
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string events = ReadFile(folder / "data" / "analytics" / "events.jsonl");
    EXPECT_NE(events.find("\"name\":\"Fetch_remote_success\""), std::string::npos) << events.substr(0, 2000);
    EXPECT_NE(events.find("\"name\":\"Level_all_start\""), std::string::npos);

    // A second process reads the file that the first one left behind, which ties the format
    // written to the format the report understands.
    const Outcome report =
        Crestline({"--analytics-report", (folder / "data" / "analytics" / "events.jsonl").string()}, folder);
    ASSERT_EQ(report.code, 0) << report.err;
    EXPECT_NE(report.out.find("Fetch_remote_success"), std::string::npos) << report.out;
    EXPECT_NE(report.out.find("Level funnel"), std::string::npos);
    // The spaces around the id matter: neither 10:1 nor 0:10 would match.
    EXPECT_NE(report.out.find("  0:1 "), std::string::npos) << report.out;
}

// With the test ads on, a short soak's events file holds the ads' own events with their parameters
// and every paid impression, and the report sums that revenue next to the level funnel.
TEST(CommandLine, AHeadlessRunWithTheTestAdsLogsAdRevenueThatTheReportSums) {
    test::TempFolder folder;
    const std::string data = (folder / "data").string();
    const Outcome run =
        Crestline({"--headless", "--autopilot", "--ads", "--seconds", "40", "--data-dir", data}, folder);
    ASSERT_EQ(run.code, 0) << run.err;
    const auto file = folder / "data" / "analytics" / "events.jsonl";
    const std::string text = ReadFile(file);
    long impressions = 0;
    double revenue = 0.0;
    bool interShown = false, levelStarted = false;
    // One JSON object per line. The min turns a missing final newline into the end of the text, so
    // the last line is still parsed, and end + 1 then ends the loop.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const nlohmann::json event = nlohmann::json::parse(text.substr(at, end - at), nullptr, false);
        at = end + 1;
        ASSERT_TRUE(event.is_object());
        const std::string name = event.value("name", "");
        const nlohmann::json& params = event["params"];
        if (name == "ad_impression") {
            // Parameters are an array of [name, value] pairs in a fixed order, so params[1][1] is
            // the value of the second pair, here the revenue.
            ASSERT_EQ(params.size(), 2u) << event.dump();
            EXPECT_EQ(params[0], nlohmann::json::array({"currency", "USD"}));
            // The amount must be written as a floating-point number; a whole number without a
            // decimal point fails.
            ASSERT_TRUE(params[1][1].is_number_float()) << event.dump();
            revenue += params[1][1].get<double>();
            ++impressions;
        } else if (name == "Ad_inters_show_Active") {
            // TypeAds, Placement, level_id, mode_id: the unit, where it showed, and the level.
            ASSERT_EQ(params.size(), 4u) << event.dump();
            EXPECT_EQ(params[0][0], "TypeAds");
            EXPECT_EQ(params[1][0], "Placement");
            EXPECT_NE(params[1][1], "");
            EXPECT_EQ(params[2][0], "level_id");
            EXPECT_EQ(params[3][0], "mode_id");
            interShown = true;
        } else if (name == "Level_all_start") {
            levelStarted = true;
        }
        // The ads report under the event names of the analytics tables, never under their methods'.
        EXPECT_NE(name, "InterShow");
        EXPECT_NE(name, "BannerCall");
    }
    // Without this, a run with no impressions would skip the checks in the loop and still pass the
    // comparison of counts below, as 0 equals 0.
    EXPECT_GT(impressions, 0) << text.substr(0, 2000);
    EXPECT_TRUE(interShown);
    EXPECT_TRUE(levelStarted);
    // Every paid impression also went to attribution.
    const std::string attribution = ReadFile(folder / "data" / "attribution" / "events.jsonl");
    long reports = 0;
    // Counts matches by restarting one character after the last hit, until find returns npos.
    for (std::size_t at = attribution.find("\"name\":\"ad_revenue\""); at != std::string::npos;
         at = attribution.find("\"name\":\"ad_revenue\"", at + 1))
        ++reports;
    // Equality catches an impression reported twice as well as one that was lost.
    EXPECT_EQ(reports, impressions);

    const Outcome report = Crestline({"--analytics-report", file.string()}, folder);
    ASSERT_EQ(report.code, 0) << report.err;
    char expected[96];
    // Builds the line the report should print from the sums made above: 3 impressions worth 0.0125
    // give "  3 paid impressions, 0.012500 USD", and a single one drops the s.
    std::snprintf(expected, sizeof expected, "  %ld paid impression%s, %.6f USD", impressions,
                  impressions == 1 ? "" : "s", revenue);
    EXPECT_NE(report.out.find(expected), std::string::npos) << expected << "\n" << report.out;
    EXPECT_NE(report.out.find("  0:1 "), std::string::npos) << report.out;
}

TEST(CommandLine, AReplayPlaysTheKeptBestRunToItsFinish) {
    test::TempFolder folder;
    const std::string data = (folder / "data").string();
    // No run kept yet, a file whose name gives no level, a damaged file: each refused with its reason.
    {
        const Outcome none = Crestline({"--headless", "--replay", "0:1", "--data-dir", data}, folder);
        EXPECT_EQ(none.code, 2);
        EXPECT_NE(none.err.find("no kept run of level 0:1"), std::string::npos) << none.err;
        // run.txt is never created, so the refusal has to come from its name and not from its
        // contents.
        const Outcome unnamed =
            Crestline({"--headless", "--replay-file", (folder / "run.txt").string()}, folder);
        EXPECT_EQ(unnamed.code, 2);
        EXPECT_NE(unnamed.err.find("gives no level"), std::string::npos) << unnamed.err;
        // This name does give a level, which takes the run past the previous refusal. It lies
        // outside the data folder, so it is not taken for a kept run later.
        const std::filesystem::path broken = folder / "Level0_1.txt";
        if (std::FILE* f = std::fopen(broken.c_str(), "wb")) {
            // Valid JSON with one empty shot, so it is the absent fields that are refused and not
            // the syntax.
            std::fputs("{\"ghostShots\":[{}]}", f);
            std::fclose(f);
        }
        const Outcome damaged = Crestline({"--headless", "--replay-file", broken.string()}, folder);
        EXPECT_EQ(damaged.code, 2);
        EXPECT_NE(damaged.err.find("needs timeMark, posMark and rotMark"), std::string::npos) << damaged.err;
    }
    // The autopilot finishes level 1 and the run is kept; the replay rides it to the end and stops.
    const Outcome ride = Crestline(
        {"--headless", "--level", "0:1", "--autopilot", "--seconds", "45", "--data-dir", data}, folder);
    ASSERT_EQ(ride.code, 0) << ride.err;
    // Exit code 0 alone does not show that the level was finished; the kept file does, and both
    // replays below depend on it.
    ASSERT_TRUE(std::filesystem::exists(folder / "data" / "Level0_1.txt")) << ride.err;
    const Outcome replay = Crestline({"--headless", "--replay", "0:1", "--data-dir", data}, folder);
    ASSERT_EQ(replay.code, 0) << replay.err;
    EXPECT_NE(replay.out.find("replay finished: "), std::string::npos) << replay.out;
    const Outcome shared =
        Crestline({"--headless", "--replay-file", (folder / "data" / "Level0_1.txt").string()}, folder);
    EXPECT_EQ(shared.code, 0) << shared.err;
    // The same recording, found by level or by path, must print the same text, even though the
    // second run is given no data folder.
    EXPECT_EQ(shared.out, replay.out);
}
