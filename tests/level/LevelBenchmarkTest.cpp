/*
 * Checks the summary of a benchmark's frame times, given in seconds and reported in milliseconds.
 */
#include "level/LevelBenchmark.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(LevelBenchmark, SummaryTakesNearestRankPercentilesOfTheFrameTimes) {
    struct Case {
        const char* what;
        std::vector<double> times;
        int frames;
        double seconds, fps, median, p90, p99;
    };
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i) // unsorted on purpose
        hundred.push_back(i / 1000.0);
    // Nearest rank picks a real frame and never averages. Of two frames, the median is number
    // ceil(0.5 * 2) = 1, 10 ms, and p90 number ceil(1.8) = 2, 30 ms.
    const Case cases[] = {
        {"none", {}, 0, 0.0, 0.0, 0.0, 0.0, 0.0},
        {"one frame", {0.02}, 1, 0.02, 50.0, 20.0, 20.0, 20.0},
        {"two frames", {0.01, 0.03}, 2, 0.04, 50.0, 10.0, 30.0, 30.0},
        {"1..100 ms", hundred, 100, 5.05, 100 / 5.05, 50.0, 90.0, 99.0},
    };
    for (const Case& c : cases) {
        const BenchmarkSummary s = SummariseFrameTimes(c.times);
        EXPECT_EQ(s.frames, c.frames) << c.what;
        EXPECT_NEAR(s.seconds, c.seconds, 1e-9) << c.what;
        EXPECT_NEAR(s.fps, c.fps, 1e-6) << c.what;
        EXPECT_NEAR(s.medianMs, c.median, 1e-9) << c.what;
        EXPECT_NEAR(s.p90Ms, c.p90, 1e-9) << c.what;
        EXPECT_NEAR(s.p99Ms, c.p99, 1e-9) << c.what;
        // Memory belongs to the process, so it is reported even without frames.
        EXPECT_GT(s.peakRssMb, 1.0) << c.what;
    }
}

} // namespace
} // namespace game
