// One headless frame of a busy world: behaviours updating, routines waiting.
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counting allocations needs the global operators; GCC cannot see that new and delete pair up here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {
struct Spinner : Behaviour {
    float angle = 0;
    void Update() override {
        angle += 90.0f * GetWorld().Time().DeltaTime();
        GetObject().SetLocalEulerAngles({0, 0, angle});
    }
};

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
    for (int i = 0; i < 10; ++i)
        world.Step(1.0 / 60);
    long before = allocations.load();
    long frames = 0;
    for (auto _ : state) {
        world.Step(1.0 / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_IdleFrameAllocations);
} // namespace

BENCHMARK_MAIN();
