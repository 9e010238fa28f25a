/*
 * Steps a World by hand with chosen frame lengths and checks how scaled game time, unscaled time,
 * real time and fixed steps advance.
 */
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct StepCounter : Behaviour {
    int fixed = 0, frames = 0;
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++frames; }
};
} // namespace

TEST(Clock, FixedStepsFollowTheGameClockWithBoundedCatchUp) {
    World world;
    auto* c = world.CreateObject("C")->AddComponent<StepCounter>();
    for (int i = 0; i < 60; ++i)
        world.Step(1.0 / 60);
    EXPECT_EQ(c->frames, 60);
    // 60 frames of 1/60 s make 1 s, so 50 steps; the tolerance of 1 absorbs rounding at the last
    // boundary.
    EXPECT_NEAR(c->fixed, 50, 1); // one second of 0.02 s steps

    c->fixed = 0;
    world.Time().SetTimeScale(0);
    world.Step(0.1);
    EXPECT_EQ(c->fixed, 0);
    EXPECT_FLOAT_EQ(world.Time().DeltaTime(), 0.0f);
    EXPECT_NEAR(world.Time().UnscaledDeltaTime(), 0.1f, 1e-6f);

    world.Time().SetTimeScale(1);
    world.Step(10.0); // a long stall counts as at most a third of a second
    EXPECT_LE(c->fixed, Clock::MaxFixedStepsPerFrame);
    // The paused 0.1 s and the whole 10 s stall both count here, giving 11.1 s.
    EXPECT_NEAR(world.Time().RealTimeSinceStart(), 1.0 + 0.1 + 10.0, 1e-6);
}

TEST(Clock, TimeScaleSlowsTheGameClockOnly) {
    World world;
    world.Time().SetTimeScale(0.5f);
    for (int i = 0; i < 10; ++i)
        world.Step(0.1);
    // Ten steps of 0.1 s at scale 0.5.
    EXPECT_NEAR(world.Time().TimeSinceStart(), 0.5, 1e-5);
    EXPECT_NEAR(world.Time().UnscaledTimeSinceStart(), 1.0, 1e-5);
    EXPECT_EQ(world.Time().FrameCount(), 10);
}
