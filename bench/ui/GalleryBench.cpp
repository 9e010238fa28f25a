// The gallery frame (lit turntable, every widget, layout and pointer routing) offscreen at 1280x720
// on one llvmpipe thread, and the memory it keeps over 10,000 frames.
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Video.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Gallery.h"
#include "engine/ui/UISystem.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <epoxy/gl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

std::string Root() {
    return engine::Resources::ContentRoot().parent_path().string();
}

engine::Video* OffscreenVideo() {
    static engine::VideoResult video = [] {
        engine::VideoDef def;
        def.backend = engine::VideoBackend::Offscreen;
        def.width = 1280;
        def.height = 720;
        def.vsync = false;
        return engine::CreateVideo(def);
    }();
    return video.video.get();
}

struct GalleryRun {
    engine::World world;
    engine::RenderSystem* render = nullptr;
    engine::UISystem* ui = nullptr;

    explicit GalleryRun(engine::Video& video, int msaa = 4, bool scene = true) {
        world.AddSystem<engine::TweenSystem>();
        render = world.AddSystem<engine::RenderSystem>(video, engine::RendererDef{msaa, 1.0f});
        engine::UISystemDef def;
        def.root = Root();
        ui = world.AddSystem<engine::UISystem>(def);
        ui->AttachTo(*render);
        engine::BuildGallery(world, {.scene = scene});
    }
    void Frame(int i) {
        // A finger sweeping over the settings panel keeps hover and press routing busy.
        float x = 60.0f + float(i % 120) * 2.0f;
        ui->InjectPointer({i % 60 == 0 ? engine::UIPointerAction::Down : engine::UIPointerAction::Move,
                           1,
                           {x, 300.0f},
                           {}});
        if (i % 60 == 59)
            ui->InjectPointer({engine::UIPointerAction::Up, 1, {x, 300.0f}, {}});
        world.Step(1.0 / 60.0);
        // Waiting for the GPU makes each iteration a whole frame, not just its submission.
        glFinish();
    }
};

long ResidentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// range(0): MSAA samples, 0 for the renderer's own choice (off on a software rasteriser, as the game
// runs by default); range(1): 1 with the 3D scene, 0 for the UI alone.
void GalleryFrame720p(benchmark::State& state) {
    engine::Video* video = OffscreenVideo();
    if (!video) {
        state.SkipWithError("no offscreen video");
        return;
    }
    GalleryRun run(*video, static_cast<int>(state.range(0)), state.range(1) != 0);
    for (int i = 0; i < 30; ++i)
        run.Frame(i);
    int i = 0;
    for (auto _ : state)
        run.Frame(i++);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = run.render->GetRenderer()->Stats().drawCalls;
    state.counters["uiDrawCalls"] = run.render->GetRenderer()->Stats().uiDrawCalls;
}

// Resident memory after 10,000 frames minus after the first 500 (warm caches, glyphs rasterised).
// Without MSAA so the run takes minutes, not a quarter of an hour; the frame's contents are the same.
void GalleryMemoryOver10000Frames(benchmark::State& state) {
    engine::Video* video = OffscreenVideo();
    if (!video) {
        state.SkipWithError("no offscreen video");
        return;
    }
    for (auto _ : state) {
        GalleryRun run(*video, 1, true);
        for (int i = 0; i < 500; ++i)
            run.Frame(i);
        long warm = ResidentKb();
        for (int i = 500; i < 10000; ++i)
            run.Frame(i);
        state.counters["rssGrowthKb"] = double(ResidentKb() - warm);
        state.counters["rssKb"] = double(ResidentKb());
        state.counters["routines"] = double(run.world.RoutineCount());
    }
}

// The UI's own share of a frame without any GPU: layout, pointer routing, widget updates and
// painting the whole gallery into the 2D batch (then dropped).
void GalleryUiCpuOnly(benchmark::State& state) {
    engine::World world;
    engine::UISystemDef def;
    def.root = Root();
    auto* ui = world.AddSystem<engine::UISystem>(def);
    ui->SetScreenSize({1280, 720});
    engine::BuildGallery(world, {.scene = false});
    int i = 0;
    for (auto _ : state) {
        float x = 60.0f + float(i % 120) * 2.0f;
        ui->InjectPointer({i % 60 == 0 ? engine::UIPointerAction::Down : engine::UIPointerAction::Move,
                           1,
                           {x, 300.0f},
                           {}});
        if (i % 60 == 59)
            ui->InjectPointer({engine::UIPointerAction::Up, 1, {x, 300.0f}, {}});
        world.Step(1.0 / 60.0);
        ++i;
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(GalleryUiCpuOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(GalleryFrame720p)
    ->ArgNames({"msaa", "scene"})
    ->Args({0, 1})
    ->Args({4, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
BENCHMARK(GalleryMemoryOver10000Frames)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // One llvmpipe thread, as the frame budget assumes; set before the driver loads.
    setenv("LP_NUM_THREADS", "1", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
    engine::Log::SetConsole(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
