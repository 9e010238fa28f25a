// One headless frame of a busy world: behaviours updating, tweens running, routines waiting.
#include "bench/common/AllocationCounter.h"
#include "engine/core/World.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/TweenSystem.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {
// Turns 90 degrees a second, which is 1.5 degrees in a 1/60 s step, so each spinner changes its
// transform every frame.
struct Spinner : Behaviour {
    float angle = 0;
    void Update() override {
        angle += 90.0f * GetWorld().Time().DeltaTime();
        GetObject().SetLocalEulerAngles({0, 0, angle});
    }
};

// Its routine never ends: at 1/60 s a step one wait lasts about 60,000 steps, so nearly every
// timed frame only carries it along as waiting.
struct Patrol : Behaviour {
    void Start() override { StartRoutine(Loop()); }
    Routine Loop() {
        for (;;)
            co_await WaitSeconds(1000.0f);
    }
};

void BM_BusyFrame(benchmark::State& state) {
    World world;
    for (int i = 0; i < 1000; ++i)
        world.CreateObject("Spinner")->AddComponent<Spinner>();
    for (int i = 0; i < 1000; ++i)
        world.CreateObject("Patrol")->AddComponent<Patrol>();
    world.AddSystem<TweenSystem>();
    // Endless yoyo loops keep the tweens alive; a plain one-second tween would finish after about
    // 60 frames and leave the later ones cheaper.
    for (int i = 0; i < 1000; ++i)
        DOLocalMove(*world.CreateObject("Coin"), Vec3(static_cast<float>(i), 2, 0), 1.0f)
            .SetLoops(-1, LoopType::Yoyo);
    // One untimed step takes the first-frame work out of the figure.
    world.Step(1.0 / 60);
    for (auto _ : state)
        world.Step(1.0 / 60);
    state.counters["routines"] = static_cast<double>(world.RoutineCount());
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond);

void BM_IdleFrameAllocations(benchmark::State& state) {
    World world;
    for (int i = 0; i < 100; ++i)
        world.CreateObject("Spinner")->AddComponent<Spinner>();
    // Ten warm-up frames let one-time allocations happen before the count is read.
    for (int i = 0; i < 10; ++i)
        world.Step(1.0 / 60);
    // The counter covers the whole process, so the difference includes allocations from any
    // thread; 500 more over 250 frames would report 2.
    long before = AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        world.Step(1.0 / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_IdleFrameAllocations);
} // namespace

BENCHMARK_MAIN();
