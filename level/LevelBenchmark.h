#pragma once

#include "engine/core/Behaviour.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace game {

// What a benchmark run reports, in one line a script can read.
struct BenchmarkSummary {
    int frames = 0;
    double seconds = 0.0; // wall time of the measured frames
    double fps = 0.0;
    double medianMs = 0.0;
    double p90Ms = 0.0;
    double p99Ms = 0.0;
    double peakRssMb = 0.0;
};

// Frame (or step) times in seconds to the summary; nearest-rank percentiles. Empty gives zeros.
BenchmarkSummary SummariseFrameTimes(std::vector<double> times);
// Peak resident memory of this process so far, in MB.
double PeakResidentMb();
// Starts a new peak at the current resident size (Linux), and reads the peak since then.
void ResetPeakResident();
double PeakResidentSinceResetMb();

// Rides the level in play with the autopilot while it runs and times every frame from the first
// frame in play to the end of the run (finish or crash, or maxSeconds of game time), then prints
//   benchmark level=0:5 quality=Low frames=N seconds=S fps=F median_ms=A p90_ms=B p99_ms=C peak_rss_mb=M
//     process_peak_rss_mb=P
// and asks the world to quit. peak_rss_mb is the peak while the level is played, P the whole
// process's (the garage and the loading before the level included). Headless (nothing drawn) it times the
// physics and game logic instead:
//   benchmark level=0:5 headless steps=N seconds=S step_us=T median_us=A p90_us=B p99_us=C peak_rss_mb=M
// A level that never starts prints "benchmark error: ..." and quits with Failed() true.
class BenchmarkRun : public engine::Behaviour {
public:
    std::string levelName = "0:5";
    bool headless = false;
    double maxSeconds = 120.0;
    double startTimeout = 120.0; // game seconds to wait for the level
    std::FILE* out = stdout;

    void FixedUpdate() override;
    void Update() override;
    bool Done() const { return done; }
    bool Failed() const { return failed; }

private:
    void Finish();

    using Clock = std::chrono::steady_clock;
    bool started = false;
    bool done = false;
    bool failed = false;
    Clock::time_point last;
    double playedSeconds = 0.0;
    double waitedSeconds = 0.0;
    int stepsThisFrame = 0;
    int steps = 0;
    double carried = 0.0;
    double peakBeforeLevel = 0.0;
    std::vector<double> times; // per frame, or per step when headless
};

} // namespace game
