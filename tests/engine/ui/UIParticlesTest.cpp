/*
 * Checks that UI particles fly to a target element, are counted on arrival, and come again at an
 * interval. The game clock is stopped throughout, so all movement has to come from real time.
 */
#include "engine/ui/UIParticles.h"

#include "UITestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using uitest::UITestWorld;

TEST(UIParticles, CoinsFlyIntoTheirTargetOnRealTimeAndRepeatBursts) {
    UITestWorld t;
    Object* counter = t.Box("Counter", {1500, 900}, {60, 60});
    Object* source = t.world.CreateObject("Source", t.canvasObject);
    source->AddComponent<RectTransform>()->Place({0, 0}, {10, 10}, {500, 500}, Vec2(0.5f));
    ParticleEmitterDef def;
    def.homing = true;
    def.homingDelay = 0.2f;
    def.homingTime = 0.5f;
    def.lifetime = 5.0f;
    def.gravity = Vec3(0.0f);
    def.startSize = 40.0f;
    auto* coins = source->AddComponent<UIParticles>(def);
    coins->target = counter->GetComponent<RectTransform>();
    coins->burstOnStart = true;
    coins->burstCount = 6;
    t.world.Time().SetTimeScale(0.0f); // a paused game still pays out
    t.Frame();
    ASSERT_EQ(coins->emitter.Particles().size(), 6u);
    // They start where the emitter is, not at the canvas origin.
    EXPECT_NEAR(coins->emitter.Particles()[0].position.x, 500.0f, 40.0f);
    // Delay and flight take 0.2 + 0.5 = 0.7 s, so one second is enough, and the 5 s lifetime
    // cannot end a coin first.
    t.Frame(60);
    EXPECT_EQ(coins->emitter.TakeArrivals(), 6);
    EXPECT_TRUE(coins->emitter.Particles().empty());

    coins->burstInterval = 0.5f;
    // Just over a second holds two intervals of 0.5 s, so 12 coins, landed or still flying.
    t.Frame(61);
    EXPECT_GE(coins->emitter.TakeArrivals() + int(coins->emitter.Particles().size()), 12);
    t.ui->Paint(t.ui->Batch());
    t.ui->Batch().Clear();
}
