/*
 * Measures both ends of the analytics path: raising an event through the file-backed service, and
 * turning a finished event file into a report. The first writes a real file in a throwaway folder,
 * which is removed after the service has gone. The second works on text assembled in memory before
 * timing starts, so no disk time enters its figure.
 */
#include "analytics/AnalyticsReport.h"
#include "sdk/FileAnalytics.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// mkdtemp writes the chosen name over the X's in place, so pattern must be writable and holds the
// real folder only after the call. A failed call gives an empty path.
std::filesystem::path MakeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "crestline-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

const sdk::EventParams WinParams = {{"mode_id", std::string("1")},
                                    {"level_id", std::string("12")},
                                    {"car_id", std::string("3")},
                                    {"star", std::string("3")},
                                    {"time_play", 41.5}};

// What an event costs the frame that raises it: the line is built and queued, the file write
// happens on the service's thread.
void BM_LogEventOnTheCallersThread(benchmark::State& state) {
    const auto folder = MakeTempFolder();
    {
        // This scope destroys the service before its folder is removed.
        sdk::FileAnalyticsDef def;
        def.file = folder / "events.jsonl";
        sdk::FileAnalytics analytics(def);
        for (auto _ : state)
            analytics.LogEvent("Level_all_win", WinParams);
        // Outside the timed loop, so the flush is not charged to the events.
        analytics.Flush(60.0);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LogEventOnTheCallersThread);

// The report over a soak-sized file (events per name, the funnel, revenue).
void BM_ReportOfTenThousandEvents(benchmark::State& state) {
    std::string file;
    for (int i = 0; i < 10000; ++i)
        file +=
            R"({"ts":"2026-12-25T10:00:00.000Z","seq":)" + std::to_string(i) +
            R"(,"session":"s","user":"u","name":"Level_all_win","params":[["mode_id","1"],["level_id",")" +
            std::to_string(i % 50) + R"("],["car_id","3"],["star","3"],["time_play",41.5]]})" + "\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(game::AnalyticsReport(file, "bench"));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_ReportOfTenThousandEvents)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
