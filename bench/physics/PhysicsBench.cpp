#include "packages/bike/Autopilot.h"
#include "tests/packages/bike/BikeTracks.h"

#include <benchmark/benchmark.h>

using namespace packages::bike;
using namespace packages::bike::testing;

namespace {

// One 0.02 s frame of a headless world: the bike's input and drive, the Box2D step with the
// bike, its ten-bone rider and a 2000-unit hill chain, contact delivery and the transform sync.
void BM_FrameWithBikeOnLongChain(benchmark::State& state) {
    RideWorld ride(Track::LongHills);
    Autopilot pilot(*ride.bike);
    ride.bike->SetInputSource(&pilot);
    ride.Steps(100);
    for (auto _ : state) {
        ride.Step();
        if (ride.bike->Position().x > ride.info.finishX)
            ride.bike->SetWorldPosition({0, 3, 0});
    }
    state.counters["x"] = ride.bike->Position().x;
}
BENCHMARK(BM_FrameWithBikeOnLongChain)->Unit(benchmark::kMicrosecond);

// The Box2D step alone, on the same world.
void BM_PhysicsStepOnly(benchmark::State& state) {
    RideWorld ride(Track::LongHills);
    ScriptedInput input;
    input.throttle = true;
    ride.bike->SetInputSource(&input);
    ride.Steps(100);
    auto& physics = ride.physics->Physics();
    for (auto _ : state) {
        physics.Step(0.02f);
        if (ride.bike->Position().x > ride.info.finishX)
            ride.bike->SetWorldPosition({0, 3, 0});
    }
}
BENCHMARK(BM_PhysicsStepOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
