#pragma once

#include "engine/physics/PhysicsWorld.h"
#include "packages/bike/BikeConfig.h"

#include <array>
#include <cstdint>

namespace packages::bike {

// What the rider asks of the bike this step, after input and crash rules are applied.
struct BikeControls {
    bool throttle = false;
    bool brake = false;
    bool rotateClockwise = false;        // nose down
    bool rotateCounterClockwise = false; // nose up
    // A held brake backs a stopped bike up; a parked bike (input off) stays locked instead.
    bool brakeReverses = true;
};

// The bike physics: a chassis, two wheels on sprung wheel joints, a motor on the rear wheel,
// brakes on both and a lean torque. Bodies live in a PhysicsWorld and belong to `group`.
class Bike {
public:
    bool isBraking = false;
    bool isCrashed = false;
    float maxSpeed = 16.0f;

    Bike() = default;
    Bike(const Bike&) = delete;
    Bike& operator=(const Bike&) = delete;
    ~Bike();

    // Builds the bike with its chassis centre at position.
    void Build(engine::PhysicsWorld& world, const BikeConfig& config, engine::Vec2 position,
               const void* group);
    void Destroy();
    bool Built() const { return chassis != nullptr; }

    // Sets motors and applies the lean torque for one step.
    void Drive(const BikeControls& controls);

    float Speed() const;
    float AngleDegrees() const;
    bool IsGrounded() const;
    bool IsUpsideDown() const;

    engine::Body* Chassis() const { return chassis; }
    engine::Body* FrontWheel() const { return front; }
    engine::Body* RearWheel() const { return rear; }
    engine::Joint* RearJoint() const;
    engine::Joint* FrontJoint() const;
    const BikeConfig& Config() const { return config; }

    // Where things sit on an upright bike, relative to the chassis centre.
    engine::Vec2 FrontWheelOffset() const;
    engine::Vec2 RearWheelOffset() const;
    // Puts the bike upright with its chassis at position, at rest.
    void Place(engine::Vec2 position);

private:
    engine::PhysicsWorld* world = nullptr;
    BikeConfig config;
    engine::Body* chassis = nullptr;
    engine::Body* front = nullptr;
    engine::Body* rear = nullptr;
    uint32_t frontJoint = 0, rearJoint = 0;
};

// Wraps degrees into [0, 360).
float Wrap360(float degrees);
// abs(wrap360(angle) - 180) < 30.
bool IsUpsideDownAngle(float degrees);

} // namespace packages::bike
