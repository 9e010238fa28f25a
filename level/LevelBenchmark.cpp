#include "level/LevelBenchmark.h"

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "level/GameSetting.h"
#include "level/LevelController.h"

#include <algorithm>
#include <cmath>
#include <sys/resource.h>

namespace game {

namespace {

double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty())
        return 0.0;
    const auto rank = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

} // namespace

BenchmarkSummary SummariseFrameTimes(std::vector<double> times) {
    BenchmarkSummary s;
    s.peakRssMb = PeakResidentMb();
    if (times.empty())
        return s;
    std::sort(times.begin(), times.end());
    s.frames = static_cast<int>(times.size());
    for (double t : times)
        s.seconds += t;
    s.fps = s.seconds > 0.0 ? s.frames / s.seconds : 0.0;
    s.medianMs = Percentile(times, 0.5) * 1000.0;
    s.p90Ms = Percentile(times, 0.9) * 1000.0;
    s.p99Ms = Percentile(times, 0.99) * 1000.0;
    return s;
}

void ResetPeakResident() {
    // Linux: 5 resets the peak resident size of the process to its current size.
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

double PeakResidentSinceResetMb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return PeakResidentMb();
    char line[256];
    double kib = -1.0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lf kB", &kib) == 1)
            break;
    std::fclose(f);
    return kib >= 0.0 ? kib / 1024.0 : PeakResidentMb();
}

double PeakResidentMb() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0.0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // KiB on Linux
}

void BenchmarkRun::FixedUpdate() {
    if (started && !done)
        ++stepsThisFrame;
}

void BenchmarkRun::Update() {
    if (done)
        return;
    LevelController* controller = LevelController::instance();
    const bool playing = controller && controller->IsPlay();
    const Clock::time_point now = Clock::now();
    if (!started) {
        // The autopilot rides as a desktop player on keys: the touch buttons stay aside, as they do
        // for such a player (and for the peer the benchmark is compared with, which has none).
        if (auto* input = GetWorld().GetSystem<engine::InputSystem>())
            input->Get().SetLastDevice(engine::InputDevice::Keyboard);
        waitedSeconds += GetWorld().Time().UnscaledDeltaTime();
        if (playing) {
            // The level's own peak: from here on, past the garage and the loading (the reset also
            // clears the process's own peak figure, so it is kept first).
            peakBeforeLevel = PeakResidentMb();
            ResetPeakResident();
            started = true;
            last = now;
            stepsThisFrame = 0;
        } else if (waitedSeconds > startTimeout) {
            std::fprintf(out, "benchmark error: level %s did not start within %.0f s\n", levelName.c_str(),
                         startTimeout);
            std::fflush(out);
            failed = true;
            done = true;
            GetWorld().RequestQuit();
        }
        return;
    }
    // The time since the last frame in play: that frame's logic, drawing and showing.
    const double frame = std::chrono::duration<double>(now - last).count();
    last = now;
    if (headless) {
        // A frame without a physics step still ran the game's logic: its time goes to the next step.
        carried += frame;
        steps += stepsThisFrame;
        for (int i = 0; i < stepsThisFrame; ++i)
            times.push_back(carried / stepsThisFrame);
        if (stepsThisFrame > 0)
            carried = 0.0;
    } else {
        times.push_back(frame);
    }
    stepsThisFrame = 0;
    playedSeconds += GetWorld().Time().DeltaTime();
    if (!playing || playedSeconds >= maxSeconds)
        Finish();
}

void BenchmarkRun::Finish() {
    done = true;
    BenchmarkSummary s = SummariseFrameTimes(times);
    s.peakRssMb = PeakResidentSinceResetMb();
    const double processPeak = std::max(peakBeforeLevel, s.peakRssMb);
    if (headless) {
        std::fprintf(
            out,
            "benchmark level=%s headless steps=%d seconds=%.3f step_us=%.1f median_us=%.1f p90_us=%.1f "
            "p99_us=%.1f peak_rss_mb=%.1f process_peak_rss_mb=%.1f\n",
            levelName.c_str(), s.frames, s.seconds, s.frames > 0 ? s.seconds * 1e6 / s.frames : 0.0,
            s.medianMs * 1000.0, s.p90Ms * 1000.0, s.p99Ms * 1000.0, s.peakRssMb, processPeak);
    } else {
        const std::string quality =
            GameSetting::lstQuality[static_cast<size_t>(GameSetting::AppliedIndex(GetWorld()))];
        std::fprintf(
            out,
            "benchmark level=%s quality=%s frames=%d seconds=%.3f fps=%.2f median_ms=%.2f p90_ms=%.2f "
            "p99_ms=%.2f peak_rss_mb=%.1f process_peak_rss_mb=%.1f\n",
            levelName.c_str(), quality.substr(0, quality.find(' ')).c_str(), s.frames, s.seconds, s.fps,
            s.medianMs, s.p90Ms, s.p99Ms, s.peakRssMb, processPeak);
    }
    std::fflush(out);
    GetWorld().RequestQuit();
}

} // namespace game
