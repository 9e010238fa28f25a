// A level in play: one fixed step of physics and game logic, building the largest course, and a
// drawn frame offscreen. Run with LP_NUM_THREADS=1 for the one-thread frame budget.
#include "app/GameWorld.h"
#include "data/Catalogues.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Video.h"
#include "engine/ui/UISystem.h"
#include "level/GameSetting.h"
#include "level/Level.h"
#include "level/LevelAddress.h"
#include "level/LevelController.h"
#include "packages/terrain/CourseFile.h"
#include "shell/SceneNames.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <epoxy/gl.h>
#include <filesystem>
#include <memory>

namespace {

using namespace game;

// The catalogue is loaded on the first call and then kept, since callers get a reference to the
// record and not a copy. The pair must exist in it. Note the order: mode comes first here, but id
// comes first in GetLevel.
const LevelModel& Level(int mode, int id) {
    static std::optional<LevelData> catalogue = LoadLevelCatalogue();
    return *catalogue->GetLevel(id, mode);
}

// The shipped course with the most control points and objects.
const packages::terrain::TerrainLevelData& LargestCourse() {
    // The search reads every course file, so it runs once and the winner is kept for later calls.
    static packages::terrain::TerrainLevelData largest = [] {
        packages::terrain::TerrainLevelData best;
        size_t bestSize = 0;
        std::optional<LevelData> catalogue = LoadLevelCatalogue();
        for (const LevelMode& mode : catalogue->Modes)
            for (const LevelModel& level : mode.levels) {
                auto path = engine::Resources::Resolve(level.TerrainData);
                auto read = packages::terrain::LoadCourseFile(path->string());
                // A course that can't be read is passed over; if none can, the result is an empty
                // course.
                if (!read.Ok())
                    continue;
                // A bridge weighs as much as 20 objects or points: 40 objects, 3 bridges and
                // shapes of 200 and 100 points make 40 + 60 + 300 = 400. On a tie the course found
                // first stays.
                size_t size = read.data->Objects.size() + read.data->Bridges.size() * 20;
                for (const auto& s : read.data->Shapes)
                    size += s.Points.size();
                if (size > bestSize) {
                    bestSize = size;
                    best = *read.data;
                }
            }
        return best;
    }();
    return largest;
}

// This clock can run ahead of the wall clock: four threads busy for 10 ms add 40 ms.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A world with a level brought to the point of play, with or without a picture. The world is built
// with a raw pointer to the video, so video is declared first and therefore destroyed last. The
// controller and render pointers are borrowed from the world and must not be used after it.
struct Session {
    std::unique_ptr<engine::Video> video;
    std::unique_ptr<engine::World> world;
    LevelController* controller = nullptr;
    engine::RenderSystem* render = nullptr;

    // If the video can't be created, the session is still built, without HUD or picture; a caller
    // that wants to draw has to check render and its renderer.
    Session(const LevelModel& record, bool draw) {
        GameWorldDef def = LevelWorldDef();
        def.web = false;
        def.sound = false;
        def.ui = false;
        if (draw) {
            // Must be set before the video is created. The last argument, 0, keeps a driver
            // already chosen in the environment.
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            engine::VideoDef videoDef;
            videoDef.backend = engine::VideoBackend::Offscreen;
            videoDef.vsync = false;
            video = engine::CreateVideo(videoDef).video;
            def.video = video.get();
            def.ui = video != nullptr;
        }
        world = BuildGameWorld(def);
        render = world->GetSystem<engine::RenderSystem>();
        controller = world->CreateObject("LevelController")->AddComponent<LevelController>();
        // Autopilot, handler and level are all set before the race scene is loaded.
        controller->autopilot = true;
        controller->screens.backToGarage = [](const std::string&) {};
        controller->SetLevel(SelectionFor(record, 1));
        world->LoadSceneAsync(scenes::Race);
        // Waits for play for at most 600 steps, 12 simulated seconds, then returns even if play
        // has not begun.
        for (int i = 0; i < 600 && !controller->IsPlay(); ++i)
            world->Step(0.02);
    }
};

void BM_LevelFixedStep(benchmark::State& state) {
    Session s(Level(0, 10), false);
    // One call is handed a full second, 50 steps' worth, so that timing starts after the launch.
    s.world->Step(0.02 * 50); // riding
    for (auto _ : state) {
        s.world->Step(0.02);
        // The ride can end during the run. The old bike is then cleared and the level started
        // again with the timer paused, so the restart stays out of the figure.
        if (!s.controller->IsPlay()) {
            state.PauseTiming();
            s.controller->ClearBike();
            s.controller->StartRoutine(s.controller->StartLevel());
            for (int i = 0; i < 600 && !s.controller->IsPlay(); ++i)
                s.world->Step(0.02);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_LevelFixedStep)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The course build without its waits: ground, chains, objects, bridges, meshes and foliage.
void BM_BuildLargestCourse(benchmark::State& state) {
    // Fetched before the loop, because the first call scans the whole catalogue.
    const auto& data = LargestCourse();
    for (auto _ : state) {
        GameWorldDef def = LevelWorldDef();
        def.web = false;
        def.sound = false;
        def.ui = false;
        std::unique_ptr<engine::World> built = BuildGameWorld(def);
        engine::World& world = *built;
        auto* level = world.CreateObject("Level")->AddComponent<game::Level>();
        // Timing begins once the world and the empty level exist, so building the world is left
        // out.
        auto start = std::chrono::steady_clock::now();
        world.StartRoutine(level->GenMapRoutine(data));
        // Each step moves simulated time on by StageWait, so the pauses between stages pass
        // without real waiting.
        while (!level->IsLoaded())
            world.Step(Level::StageWait);
        level->GenMesh("AUTUMN", true);
        benchmark::DoNotOptimize(level->IsReady());
        // UseManualTime makes this the reported time; the world's destruction comes after it and
        // is not counted.
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_BuildLargestCourse)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

// A drawn level frame at 1280x720, HUD included, at each quality level of the settings
// (argument: 0 Low .. 3 Ultra). Low must hold 60 fps on one llvmpipe thread.
void BM_RenderedLevelFrame(benchmark::State& state) {
    Session s(Level(0, 5), true);
    if (!s.render || !s.render->GetRenderer()) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    // Also the index into the quality names, so the registered range must stay within that list.
    const int quality = static_cast<int>(state.range(0));
    GameSetting::ApplyQuality(*s.world, quality);
    state.SetLabel(GameSetting::lstQuality[static_cast<size_t>(quality)]);
    // Two simulated seconds of untimed frames, so first-use work is done before measuring.
    for (int i = 0; i < 120; ++i)
        s.world->Step(1.0 / 60.0);
    // Finishes the warm-up's pending GL work before the CPU clock is read.
    glFinish();
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        s.world->Step(1.0 / 60.0);
        // A whole frame each, not just its submission.
        glFinish();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Read once after the loop, not averaged over the frames.
    state.counters["drawCalls"] = s.render->GetRenderer()->Stats().drawCalls;
    state.counters["triangles"] = s.render->GetRenderer()->Stats().triangles;
    // Every thread's time, the rasteriser's included: steadier than the wall clock on a busy machine.
    state.counters["cpu_ms"] =
        (ProcessCpuSeconds() - cpuBefore) * 1000.0 / static_cast<double>(state.iterations());
}
// The fixed count gives every quality level the same stretch to draw: 240 steps, four simulated
// seconds.
BENCHMARK(BM_RenderedLevelFrame)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(240)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
