// The showcase frame (lit garage scene, particles, full HUD) offscreen at 1280x720.
// Run with LP_NUM_THREADS=1 to measure on one llvmpipe thread, as the frame budget assumes.
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Renderer.h"
#include "engine/render/Showcase.h"
#include "engine/render/Video.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <epoxy/gl.h>
#include <fstream>
#include <string>

namespace {

std::string FontDir() {
    return (engine::Resources::ContentRoot() / "fonts").string();
}

// Shared body of the 720p benchmarks. Each wrapper varies the sample count, the render scale or
// the layers drawn, so the cost of one of them is the difference between two results.
void RunFrames(benchmark::State& state, int msaa, float scale, bool scene = true, bool hud = true) {
    // Both variables have to be in place before the video is created; 0 leaves values from the
    // environment alone.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
    engine::VideoDef def;
    def.backend = engine::VideoBackend::Offscreen;
    def.width = 1280;
    def.height = 720;
    def.vsync = false;
    // Created on the first call and reused by later ones, since the library may call a benchmark
    // several times. A failed creation is kept too, so every later run is skipped with the same
    // error.
    static engine::VideoResult video = engine::CreateVideo(def);
    if (!video.video) {
        state.SkipWithError(video.error.c_str());
        return;
    }
    // The showcase and renderer are new on each call, so no run inherits another's animation or
    // settings.
    engine::Showcase showcase(FontDir());
    if (!showcase.Ok()) {
        state.SkipWithError(showcase.Error().c_str());
        return;
    }
    showcase.SetLayers(scene, hud);
    engine::Renderer renderer({msaa, scale});
    // Ten untimed frames absorb first-use work.
    for (int i = 0; i < 10; ++i) {
        showcase.Step(1.0f / 60.0f);
        showcase.Draw(renderer, 1280, 720);
    }
    glFinish();
    for (auto _ : state) {
        showcase.Step(1.0f / 60.0f);
        showcase.Draw(renderer, 1280, 720);
        video.video->Present();
        // Waiting for the GPU makes each iteration a whole frame, not just its submission.
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = renderer.Stats().drawCalls;
    state.counters["uiDrawCalls"] = renderer.Stats().uiDrawCalls;
}

// The second field of statm is the resident size in pages, taken here as 4 KiB each: 2560 pages
// give 10240. If the file can't be read the result is 0.
long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

// 10,000 frames of the animated showcase (particles spawning and dying, text re-laid out every frame):
// resident memory after the first 1,000 frames must not keep climbing.
void ShowcaseMemoryOver10000Frames(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::VideoDef def;
    def.backend = engine::VideoBackend::Offscreen;
    def.width = 320;
    def.height = 180;
    def.vsync = false;
    static engine::VideoResult video = engine::CreateVideo(def);
    engine::Showcase showcase(FontDir());
    if (!video.video || !showcase.Ok()) {
        state.SkipWithError("no offscreen context or fonts");
        return;
    }
    engine::Renderer renderer({1, 1.0f});
    long settled = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            showcase.Step(1.0f / 60.0f);
            showcase.Draw(renderer, 320, 180);
            // Draining the GL queue every 50 frames keeps unfinished commands from piling up and
            // looking like memory growth.
            if (i % 50 == 0) {
                glFinish();
            }
            // Index 999 is the 1,000th frame, where the baseline is taken.
            if (i == 999) {
                settled = ResidentKiB();
            }
        }
        glFinish();
    }
    // Covers the last 9,000 frames, and is negative if memory was given back.
    state.counters["rssGrowthKiB"] = double(ResidentKiB() - settled);
}

void ShowcaseFrame720pMsaa4(benchmark::State& state) {
    RunFrames(state, 4, 1.0f);
}
void ShowcaseFrame720pNoMsaa(benchmark::State& state) {
    RunFrames(state, 1, 1.0f);
}
void ShowcaseFrame720pHalfScale(benchmark::State& state) {
    RunFrames(state, 1, 0.5f);
}

// Compared with ShowcaseFrame720pMsaa4, this shows what the HUD adds.
void SceneOnly720pMsaa4(benchmark::State& state) {
    RunFrames(state, 4, 1.0f, true, false);
}
// With both layers off, what remains is the fixed cost of a frame, including present and finish.
void EmptyFrame720p(benchmark::State& state) {
    RunFrames(state, 1, 1.0f, false, false);
}
void HudOnly720p(benchmark::State& state) {
    RunFrames(state, 1, 1.0f, false, true);
}

// Wall time is used because CPU time of the calling thread would miss work done on the
// rasteriser's own threads.
BENCHMARK(ShowcaseFrame720pMsaa4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(ShowcaseFrame720pNoMsaa)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(ShowcaseFrame720pHalfScale)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(SceneOnly720pMsaa4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// One iteration is already 10,000 frames; further ones would overwrite the baseline.
BENCHMARK(ShowcaseMemoryOver10000Frames)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(EmptyFrame720p)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(HudOnly720p)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

// Written out in place of BENCHMARK_MAIN so that console logging is off before any benchmark runs.
int main(int argc, char** argv) {
    engine::Log::SetConsole(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
