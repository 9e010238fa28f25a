// One garage frame of the game as it runs: the showroom, the orbiting camera, the dressed bike on
// its turntable and the garage screen, drawn offscreen at 1280x720 at a chosen graphics quality
// (arg: 0 Low, the level a first start picks on a software rasteriser, .. 3 Ultra). Run it with
// LP_NUM_THREADS=1 for the one-thread software budget; the fps counter is the figure.

#include "app/GameWorld.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Video.h"
#include "shell/UIManager.h"
#include "ui/garage/UIGarage.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <random>

using namespace engine;

static void BM_GarageFrameAtQuality(benchmark::State& state) {
    Log::SetConsole(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto folder = std::filesystem::temp_directory_path() /
                  ("crestline-garage-frame-" + std::to_string(std::random_device{}()));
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
        game::GameWorldDef def;
        def.video = video.video.get();
        def.web = false;
        def.network = NetworkReachability::NotReachable;
        def.appVersion = "1.0.0";
        def.sessionQuality = static_cast<int>(state.range(0));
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
        // The screen settled, its welcome step run.
        world.Time().SetTimeScale(1.0f);
        for (int i = 0; i < 120; ++i)
            world.Step(1.0 / 60);
        render->GetRenderer()->Finish();
        for (auto _ : state) {
            world.Step(1.0 / 60);
            render->GetRenderer()->Finish();
        }
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_GarageFrameAtQuality)
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(180)
    ->UseRealTime();

BENCHMARK_MAIN();
