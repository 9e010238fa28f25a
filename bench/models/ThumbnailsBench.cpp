// Every thumbnail of the catalogues (bikes, riders, helmets, wheels at 256 x 256), cold (rendered
// from the models and written to the disk cache) and warm (loaded from it), offscreen.
// Targets: cold at most 300 ms, warm at most 30 ms. Run with LP_NUM_THREADS=1 for one llvmpipe thread.
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Video.h"
#include "models/ModelThumbnails.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <epoxy/gl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

engine::Video* OffscreenVideo() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
    engine::VideoDef def;
    def.backend = engine::VideoBackend::Offscreen;
    def.width = 64;
    def.height = 64;
    def.vsync = false;
    static engine::VideoResult video = engine::CreateVideo(def);
    return video.video.get();
}

std::filesystem::path CacheFolder() {
    return std::filesystem::temp_directory_path() /
           ("crestline-thumbnails-bench-" + std::to_string(getpid()));
}

void Thumbnails(benchmark::State& state, bool warm) {
    engine::Video* video = OffscreenVideo();
    if (!video) {
        state.SkipWithError("no offscreen video");
        return;
    }
    const std::filesystem::path folder = CacheFolder();
    std::filesystem::remove_all(folder);
    game::ModelThumbnails::Stats stats;
    for (auto _ : state) {
        state.PauseTiming();
        {
            engine::World world;
            world.AddSystem<engine::RenderSystem>(*video);
            game::ModelThumbnails& thumbnails = game::ModelThumbnails::Of(world);
            thumbnails.SetCacheFolder(folder);
            if (!warm)
                std::filesystem::remove_all(folder);
            else if (!std::filesystem::exists(folder))
                thumbnails.BuildAll();
            glFinish();
            state.ResumeTiming();
            stats = thumbnails.BuildAll();
            glFinish();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
    state.counters["rendered"] = stats.rendered;
    state.counters["loaded"] = stats.loaded;
    state.counters["failed"] = stats.failed;
}

void BM_ThumbnailsCold(benchmark::State& state) {
    Thumbnails(state, false);
}
void BM_ThumbnailsWarm(benchmark::State& state) {
    Thumbnails(state, true);
}

// The share of the warm start spent building every model to know its content hash.
void BM_ContentHashes(benchmark::State& state) {
    for (auto _ : state)
        for (int k = 0; k < game::ModelKindCount; ++k)
            for (int id : game::ModelIds(static_cast<game::ModelKind>(k)))
                benchmark::DoNotOptimize(game::ModelContentHash(static_cast<game::ModelKind>(k), id));
}

BENCHMARK(BM_ContentHashes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThumbnailsCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ThumbnailsWarm)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
