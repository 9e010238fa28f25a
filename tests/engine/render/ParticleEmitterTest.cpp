/*
 * Checks a particle emitter on the CPU alone, without a world, a window or a GL context. Tests
 * fill a ParticleEmitterDef, build an emitter from it, start it with Burst for particles at once
 * or Play for a steady stream, and advance it with Step. Outcomes are read from the particle list
 * after a known number of steps, so they depend on simulated time and not on the clock.
 */
#include "engine/render/ParticleEmitter.h"

#include <gtest/gtest.h>
#include <limits>

namespace engine {
namespace {

constexpr float Frame = 1.0f / 60.0f;

TEST(ParticleEmitter, BurstSpawnsUpToTheCap) {
    ParticleEmitterDef def;
    def.maxParticles = 10;
    ParticleEmitter e(def);
    e.Burst(4);
    EXPECT_EQ(e.Particles().size(), 4u);
    e.Burst(50);
    EXPECT_EQ(e.Particles().size(), 10u);
}

TEST(ParticleEmitter, AbsurdRatesAndStepsStayBounded) {
    ParticleEmitterDef def;
    def.rate = 1e12f;
    def.maxParticles = 100;
    ParticleEmitter e(def);
    e.Play();
    // One emitter takes these steps in turn. The first asks for 1e12 * 1e6 = 1e18 particles, far
    // more than an int can hold; the ordinary frame at the end shows that the negative and NaN
    // steps left nothing behind that breaks the cap.
    for (float dt : {1e6f, -1.0f, std::numeric_limits<float>::quiet_NaN(), Frame}) {
        e.Step(dt);
        EXPECT_LE(e.Particles().size(), 100u);
    }
}

TEST(ParticleEmitter, ContinuousEmissionFollowsTheRateAndStops) {
    ParticleEmitterDef def;
    def.rate = 30.0f;
    // Far longer than the two seconds simulated, so no deaths disturb the count: 30 per second for
    // one second gives 30.
    def.lifetime = 10.0f;
    ParticleEmitter e(def);
    e.Play();
    for (int i = 0; i < 60; ++i) {
        e.Step(Frame);
    }
    EXPECT_NEAR(double(e.Particles().size()), 30.0, 1.0);
    e.Stop();
    for (int i = 0; i < 60; ++i) {
        e.Step(Frame);
    }
    EXPECT_NEAR(double(e.Particles().size()), 30.0, 1.0);
    EXPECT_TRUE(e.Alive());
}

TEST(ParticleEmitter, ParticlesDieAtTheEndOfTheirLifetimeAndFadeTowardsIt) {
    ParticleEmitterDef def;
    def.lifetime = 0.5f;
    def.lifetimeJitter = 0.0f;
    def.startColor = {1, 1, 1, 1};
    def.endColor = {1, 1, 1, 0};
    ParticleEmitter e(def);
    e.Burst(5);
    // 15 frames are 0.25 s, half the lifetime, so alpha is halfway from 1 to 0. The 16 frames
    // further down bring the age to 31 / 60 = 0.517 s, just past the end.
    for (int i = 0; i < 15; ++i) {
        e.Step(Frame);
    }
    ASSERT_EQ(e.Particles().size(), 5u);
    EXPECT_NEAR(e.Particles()[0].color.w, 0.5f, 0.05f);
    for (int i = 0; i < 16; ++i) {
        e.Step(Frame);
    }
    EXPECT_TRUE(e.Particles().empty());
    EXPECT_FALSE(e.Alive());
}

TEST(ParticleEmitter, GravityPullsFreeParticlesDown) {
    ParticleEmitterDef def;
    def.speed = 0.0f;
    def.speedJitter = 0.0f;
    def.lifetime = 5.0f;
    ParticleEmitter e(def);
    e.Burst(1);
    for (int i = 0; i < 60; ++i) {
        e.Step(Frame);
    }
    // Falling for one second covers half of g. The tolerance leaves room for the error of stepping
    // by frames, about g * dt / 2 = 0.08.
    EXPECT_NEAR(e.Particles()[0].position.y, -0.5f * 9.81f, 0.1f);
}

// Coins fly from where they burst into the counter: each one lands, is counted once, then is gone.
TEST(ParticleEmitter, HomingParticlesAllArriveAtTheTarget) {
    ParticleEmitterDef def;
    def.homing = true;
    def.planar = true;
    def.speed = 300.0f;
    def.spreadDegrees = 180.0f;
    def.gravity = {0, 0, 0};
    def.homingDelay = 0.2f;
    def.homingTime = 0.5f;
    def.lifetime = 0.1f; // shorter than the flight: homing coins still land
    ParticleEmitter e(def);
    e.SetPosition({640, 360, 0});
    e.SetTarget({100, 50, 0});
    e.Burst(12);
    int arrived = 0;
    float closest = 1e9f;
    // 60 frames are one second, more than the 0.7 s of delay and homing together, so a coin that
    // never lands fails the count instead of hanging the loop.
    for (int i = 0; i < 60 && !e.Particles().empty(); ++i) {
        e.Step(Frame);
        arrived += e.TakeArrivals();
        for (const Particle& p : e.Particles()) {
            EXPECT_EQ(p.position.z, 0.0f);
            // Only coins still in flight are measured, as landed ones have left the list; hence a
            // bound of 40 and not zero.
            closest = std::min(closest, glm::distance(p.position, glm::vec3(100, 50, 0)));
        }
    }
    EXPECT_EQ(arrived, 12);
    EXPECT_TRUE(e.Particles().empty());
    EXPECT_EQ(e.TakeArrivals(), 0);
    EXPECT_LT(closest, 40.0f);
}

TEST(ParticleEmitter, SameSeedSameParticles) {
    ParticleEmitterDef def;
    def.rate = 100.0f;
    ParticleEmitter a(def);
    ParticleEmitter b(def);
    a.Play();
    b.Play();
    for (int i = 0; i < 30; ++i) {
        a.Step(Frame);
        b.Step(Frame);
    }
    ASSERT_EQ(a.Particles().size(), b.Particles().size());
    for (size_t i = 0; i < a.Particles().size(); ++i) {
        EXPECT_EQ(a.Particles()[i].position, b.Particles()[i].position);
    }
}

} // namespace
} // namespace engine
