// Headless boot from nothing to the garage screen: the world and its systems, the catalogues, the
// splash, the main scene with every controller, the first save, the garage scene and the hand-over.
// The boot's own waits (2.5 s for the remote settings, the scene loader's pauses, the loading bar)
// are squeezed out with a time scale of 60, so what is left is the compute.

#include "app/GameWorld.h"
#include "data/Catalogues.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Video.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UISystem.h"
#include "garage/GarageController.h"
#include "shell/ShellScenes.h"
#include "shell/ShellSeams.h"
#include "shell/UIManager.h"
#include "ui/garage/UIGarage.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <filesystem>
#include <random>

using namespace engine;

static double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

static void BM_HeadlessBootToGarage(benchmark::State& state) {
    Log::SetConsole(false);
    auto folder = std::filesystem::temp_directory_path() /
                  ("crestline-boot-bench-" + std::to_string(std::random_device{}()));
    // Arg 1: the whole game; arg 0: without the UI system, which leaves out laying out and painting
    // the screens (glyphs built with FreeType are most of that), to show the shell's own share.
    const bool withUi = state.range(0) != 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Settings settings(folder / "settings.json");
        auto video = CreateNullVideo(1280, 720);
        {
            // The shell alone, as before level play was plugged in: the boot's own cost.
            game::GameWorldDef def;
            def.video = video.get();
            def.web = false;
            def.ui = withUi;
            def.levelPlay = false;
            def.levelScreens = false;
            def.network = NetworkReachability::NotReachable;
            def.appVersion = "1.0.0";
            def.shellDef.data.saveFolder = folder;
            def.shellDef.data.settings = &settings;
            std::unique_ptr<World> built = game::BuildGameWorld(def);
            World& world = *built;
            world.Time().SetTimeScale(60.0f);
            int n = 0;
            for (;;) {
                world.Step(1.0 / 60);
                ++n;
                auto* garage = game::UIManager::GetUI<game::UIGarage>();
                if ((garage && garage->IsShow()) || n > 100000)
                    break;
            }
            frames += n;
            if (n > 100000)
                state.SkipWithError("the garage never came");
        }
    }
    std::filesystem::remove_all(folder);
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HeadlessBootToGarage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The garage frame drawn offscreen at 1280x720 (the showroom, the orbiting camera, the dressed bike
// on its turntable, the garage screen, no popup over it) at a graphics quality (arg: 0 Low, the level a first
// start picks on a software rasteriser, .. 3 Ultra), run with LP_NUM_THREADS=1 for the one-thread software
// budget.
static void BM_GarageFrame(benchmark::State& state) {
    Log::SetConsole(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto folder = std::filesystem::temp_directory_path() /
                  ("crestline-garage-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    Settings settings(folder / "settings.json");
    VideoDef videoDef;
    videoDef.backend = VideoBackend::Offscreen;
    videoDef.vsync = false;
    VideoResult video = CreateVideo(videoDef);
    if (!video.video) {
        state.SkipWithError(video.error.c_str());
        return;
    }
    {
        // The whole game (the level screens put the quality on the renderer).
        game::GameWorldDef def;
        def.video = video.video.get();
        def.web = false;
        def.sessionQuality = static_cast<int>(state.range(0));
        def.network = NetworkReachability::NotReachable;
        def.appVersion = "1.0.0";
        def.shellDef.data.saveFolder = folder;
        def.shellDef.data.settings = &settings;
        std::unique_ptr<World> built = game::BuildGameWorld(def);
        World& world = *built;
        auto* render = world.GetSystem<RenderSystem>();
        world.Time().SetTimeScale(60.0f);
        for (int n = 0; n < 100000; ++n) {
            world.Step(1.0 / 60);
            auto* garage = game::UIManager::GetUI<game::UIGarage>();
            if (garage && garage->IsShow())
                break;
        }
        // The garage as it stands for most of a visit: this visit's welcome popup seen already (a
        // reward popup over it is that screen's frame, not the garage's).
        if (auto* controller = game::GarageController::Instance())
            controller->IsSpamPopup(false);
        // The screen settled.
        world.Time().SetTimeScale(1.0f);
        for (int i = 0; i < 120; ++i)
            world.Step(1.0 / 60);
        render->GetRenderer()->Finish();
        // The whole process's processor time (the rasteriser's thread included) per frame: what the
        // frame costs on a machine whose other cores are busy.
        const double cpuStart = ProcessSeconds();
        for (auto _ : state) {
            world.Step(1.0 / 60);
            render->GetRenderer()->Finish();
        }
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["process_ms"] = (ProcessSeconds() - cpuStart) * 1000.0 /
                                       static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_GarageFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(180)->UseRealTime();

BENCHMARK_MAIN();
