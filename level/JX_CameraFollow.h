#pragma once

#include "engine/core/Math.h"

#include <array>

namespace engine {
class Object;
class Rigidbody;
} // namespace engine

namespace packages::bike {
class Bike;
} // namespace packages::bike

namespace game {

// Keeps the course camera beside the rider's torso: a little above it and pulled back further
// the faster the rider has been going lately (the mean of the last 30 velocity samples). The
// camera's rotation is never touched; its lens leads the picture toward where the bike is going and
// widens a little while the bike is long in the air.
class JX_CameraFollow {
public:
    static constexpr int Samples = 30;

    engine::Object* camera = nullptr;
    engine::Rigidbody* target = nullptr;
    // The bike the torso rides: whether it touches the ground tells a flight. None: never flying.
    const packages::bike::Bike* bike = nullptr;

    void SetTarget(engine::Object* cameraObject, engine::Rigidbody* torso,
                   const packages::bike::Bike* riding = nullptr);
    // One sample and one placement; run after each frame's updates with the frame's game time (the
    // lens eases over time; 0 holds it where it is).
    void Step(float dt);
    // A sample of the torso's velocity; Step() takes one from the body itself.
    void AddSample(engine::Vec2 velocity);
    float MeanSpeed() const;
    engine::Vec2 MeanVelocity() const;
    // The offset from the torso in course space for the current samples.
    engine::Vec3 Offset() const;
    // The lens shift for the current samples (see CameraLookAhead).
    engine::Vec2 LookAhead() const;
    // The lens's vertical field of view in degrees: the course camera's, widened during a flight.
    float FieldOfView() const;
    // How long the bike has been in the air, in seconds; 0 on the ground.
    float AirSeconds() const { return airSeconds; }
    void Reset();

private:
    std::array<engine::Vec2, Samples> samples{};
    int next = 0;
    int count = 0;
    float airSeconds = 0.0f;
    float widening = 0.0f; // degrees
    float wideningSpeed = 0.0f;
};

} // namespace game
