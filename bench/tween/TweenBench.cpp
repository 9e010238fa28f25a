// 1,000 running tweens: one manager update, and one world frame driving object transforms.
#include "bench/common/AllocationCounter.h"
#include "engine/core/World.h"
#include "engine/tween/ObjectTweens.h"

#include <benchmark/benchmark.h>
#include <vector>

using namespace engine;

namespace {

// One frame at 60 per second, in seconds; every update and world step here advances by it.
constexpr float Frame = 1.0f / 60.0f;

// Floats, positions and colours, with a mix of eases, looping for ever so they never finish.
void BM_Update1000Tweens(benchmark::State& state) {
    // The three groups below add up to the load: 400 floats, 400 positions and 200 colours make
    // 1,000 tweens.
    TweenManager tweens(1024);
    std::vector<float> floats(400);
    std::vector<Vec3> positions(400);
    std::vector<Vec4> colours(200, Vec4(1));
    for (size_t i = 0; i < floats.size(); ++i) {
        // The callbacks keep raw pointers into the vectors, so these are given their full size
        // first and must not grow while the tweens run.
        float* v = &floats[i];
        // Durations run from 1.00 s at i = 0 to 4.99 s at i = 399, so the tweens do not all turn
        // round on the same frame. The index modulo EaseCount deals the eases out in turn.
        tweens.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f + 0.01f * i)
            .SetEase(static_cast<Ease>(i % EaseCount))
            .SetLoops(-1, LoopType::Yoyo);
    }
    for (size_t i = 0; i < positions.size(); ++i) {
        Vec3* p = &positions[i];
        tweens.To([p] { return *p; }, [p](const Vec3& x) { *p = x; }, Vec3(1, 2, 3), 0.5f + 0.01f * i)
            .SetEase(Ease::OutBack)
            .SetLoops(-1, LoopType::Restart);
    }
    for (size_t i = 0; i < colours.size(); ++i) {
        Vec4* c = &colours[i];
        tweens.ToAlpha([c] { return *c; }, [c](const Vec4& x) { *c = x; }, 0.0f, 0.75f)
            .SetUpdate(true)
            .SetLoops(-1, LoopType::Yoyo);
    }
    // One update before counting keeps any first-update allocations out of the figure.
    tweens.Update(Frame, Frame);
    const long before = AllocationCount();
    long updates = 0;
    for (auto _ : state) {
        tweens.Update(Frame, Frame);
        ++updates;
    }
    benchmark::DoNotOptimize(floats.data());
    state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
    state.counters["allocs_per_update"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(updates);
}
BENCHMARK(BM_Update1000Tweens)->Unit(benchmark::kMicrosecond);

// The same load through the world: 1,000 objects moving and scaling by shortcuts.
void BM_WorldFrame1000ObjectTweens(benchmark::State& state) {
    World world;
    world.AddSystem<TweenSystem>(1024);
    // 500 objects with two tweens each, one for position and one for scale, give the 1,000 running
    // tweens.
    for (int i = 0; i < 500; ++i) {
        Object* o = world.CreateObject("Coin");
        DOLocalMove(*o, Vec3(0, 2, 0), 1.0f).SetLoops(-1, LoopType::Yoyo);
        DOScale(*o, 1.5f, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    }
    world.Step(Frame);
    const long before = AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        world.Step(Frame);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_WorldFrame1000ObjectTweens)->Unit(benchmark::kMicrosecond);

// Short pops started and finished every frame: the pool recycles nodes instead of allocating.
void BM_ChurnTenTweensPerFrame(benchmark::State& state) {
    TweenManager tweens(256);
    std::vector<float> values(10);
    // Starts ten tweens of 0.1 s, about six frames each. With ten more every frame, roughly 60 are
    // alive at a time, and several of them write to the same float.
    auto spawn = [&] {
        for (float& v : values) {
            float* p = &v;
            tweens.To([p] { return *p; }, [p](float x) { *p = x; }, 1.0f, 0.1f).SetEase(Ease::OutBack);
        }
    };
    // Thirty frames are well beyond the six or so that a tween lives, so the number alive has
    // levelled off before allocations are counted.
    for (int i = 0; i < 30; ++i) {
        spawn();
        tweens.Update(Frame, Frame);
    }
    const long before = AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        spawn();
        tweens.Update(Frame, Frame);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_ChurnTenTweensPerFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
