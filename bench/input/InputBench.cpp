// One busy frame of input: five fingers moving, keys going down and up, a pad's stick.
#include "engine/input/Input.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// The fingers go down once, before timing, and only move inside the loop, so all five touches stay
// held for the whole run.
void InputFrame(benchmark::State& state) {
    Input input;
    input.InjectControllerAdded(1);
    for (int f = 0; f < 5; ++f)
        input.InjectTouch(f, PointerPhase::Down, Vec2(100.0f * f, 300));
    float x = 0;
    for (auto _ : state) {
        input.BeginFrame();
        // x grows every frame so that each move carries a new position: in the third frame finger
        // 2 is at (203, 300).
        x += 1.0f;
        for (int f = 0; f < 5; ++f)
            input.InjectTouch(f, PointerPhase::Move, Vec2(100.0f * f + x, 300));
        input.InjectKey(SDL_SCANCODE_RIGHT, true);
        // Released within the same frame, so the next iteration's press is a new one.
        input.InjectKey(SDL_SCANCODE_RIGHT, false);
        input.InjectControllerAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 0.5f);
        benchmark::DoNotOptimize(input.GetKeyDown(SDL_SCANCODE_RIGHT));
        benchmark::DoNotOptimize(input.Acceleration());
        benchmark::DoNotOptimize(input.PointerEvents().size());
    }
}

} // namespace

BENCHMARK(InputFrame)->Unit(benchmark::kNanosecond);
BENCHMARK_MAIN();
