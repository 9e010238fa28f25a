#include "packages/bike/Autopilot.h"

#include "engine/core/Object.h"
#include "engine/physics/PhysicsSystem.h"
#include "packages/bike/BikeAndCharacter.h"
#include "packages/bike/BikeLayers.h"

#include <cmath>

namespace packages::bike {

using engine::Vec2;

namespace {

float WrapPi(float a) {
    const float twoPi = 6.2831853f;
    a = std::fmod(a + 3.14159265f, twoPi);
    if (a < 0)
        a += twoPi;
    return a - 3.14159265f;
}

float AttitudeOf(Vec2 normal) {
    return std::atan2(-normal.x, normal.y);
}

} // namespace

Autopilot::Autopilot(BikeAndCharacter& b, const AutopilotSettings& s) : bike(b), settings(s) {}

bool Autopilot::SpeedUpPressed() {
    Decide();
    return throttle;
}
bool Autopilot::BrakePressed() {
    Decide();
    return brake;
}
bool Autopilot::RotateClockwisePressed() {
    Decide();
    return cw;
}
bool Autopilot::RotateCounterClockwisePressed() {
    Decide();
    return ccw;
}

void Autopilot::Decide() {
    engine::PhysicsSystem* system = bike.Physics();
    engine::Body* chassis = bike.bike.Chassis();
    if (!system || !chassis) {
        throttle = brake = cw = ccw = false;
        return;
    }
    engine::PhysicsWorld& world = system->Physics();
    if (decidedAt == world.StepCount())
        return;
    decidedAt = world.StepCount();

    const Vec2 p = chassis->Position();
    const Vec2 v = chassis->LinearVelocity();
    const float angle = chassis->Angle();
    const float spin = chassis->AngularVelocity();
    const Vec2 up = chassis->WorldVector({0, 1});
    const Vec2 forward = chassis->WorldVector({1, 0});
    const float speed = glm::length(v);
    engine::RayCastDef ray{.layerMask = BikeLayers::GroundMask(), .ignoreGroup = &bike.GetObject()};
    const bool grounded = bike.IsGrounded();
    const float reach = bike.bike.Config().wheelRadius * 2.5f + 0.5f;

    throttle = true;
    brake = false;
    float gain = settings.airGain, damping = settings.airDamping;
    if (grounded) {
        // The ground under both wheels, seen along the bike's own down: works upside down in a loop.
        Vec2 normal(0.0f);
        int hits = 0;
        for (engine::Body* wheel : {bike.bike.RearWheel(), bike.bike.FrontWheel()}) {
            Vec2 from = wheel->Position() + up * 0.3f;
            if (auto hit = world.RayCast(from, from - up * reach, ray)) {
                normal += hit->normal;
                ++hits;
            }
        }
        // And what is coming, so the bike meets a slope change already pitched for it.
        float lead = 0.6f + 0.08f * speed;
        Vec2 ahead = p + forward * lead + up * 1.0f;
        if (auto hit = world.RayCast(ahead, ahead - up * (reach + 2.0f), ray)) {
            normal += hit->normal;
            ++hits;
        }
        desired = hits > 0 ? AttitudeOf(glm::normalize(normal)) : angle;
        gain = settings.groundGain;
        damping = settings.groundDamping;
        float noseUp = WrapPi(angle - desired);
        if (noseUp > settings.maxWheelie)
            throttle = false; // ease off a wheelie before it becomes a back flip
        if (noseUp > 1.6f * settings.maxWheelie)
            brake = true; // stopping the rear wheel tips the nose back down
        float forwardSpeed = glm::dot(v, forward);
        if (forwardSpeed > settings.targetSpeedFraction * bike.bike.maxSpeed)
            throttle = false;
    } else {
        // In the air: look for the ground where the bike will come down and match its slope.
        float t = 0.35f;
        for (int i = 0; i < 3; ++i) {
            Vec2 at = p + v * t + Vec2(0, -4.9f * t * t);
            Vec2 from(at.x, std::max(at.y, p.y) + 2.0f);
            if (auto hit = world.RayCast(from, from - Vec2(0, 40.0f), ray)) {
                desired = AttitudeOf(hit->normal);
                break;
            }
            t += 0.35f;
        }
    }
    float error = WrapPi(desired - angle);
    float u = gain * error - damping * spin;
    ccw = u > settings.deadBand;
    cw = u < -settings.deadBand;
}

} // namespace packages::bike
