#pragma once

#include "engine/core/Math.h"

#include <array>

namespace engine {
class Object;
class Rigidbody;
} // namespace engine

namespace game {

// Keeps the course camera beside the rider's torso: a little above it and pulled back further
// the faster the rider has been going lately (the mean of the last 30 velocity samples). The
// camera's rotation is never touched; its lens leads the picture toward where the bike is going.
class JX_CameraFollow {
public:
    static constexpr int Samples = 30;

    engine::Object* camera = nullptr;
    engine::Rigidbody* target = nullptr;

    void SetTarget(engine::Object* cameraObject, engine::Rigidbody* torso);
    // One sample and one placement; run after each frame's updates.
    void Step();
    // A sample of the torso's velocity; Step() takes one from the body itself.
    void AddSample(engine::Vec2 velocity);
    float MeanSpeed() const;
    engine::Vec2 MeanVelocity() const;
    // The offset from the torso in course space for the current samples.
    engine::Vec3 Offset() const;
    // The lens shift for the current samples (see CameraLookAhead).
    engine::Vec2 LookAhead() const;
    void Reset();

private:
    std::array<engine::Vec2, Samples> samples{};
    int next = 0;
    int count = 0;
};

} // namespace game
