#pragma once

#include "engine/core/System.h"
#include "engine/physics/PhysicsWorld.h"

#include <vector>

namespace engine {

class Rigidbody;

// Steps the physics world on each fixed step of the game clock (so a time scale of 0 stops it)
// and, each frame, places every dynamic body's object at its interpolated transform. Static and
// kinematic bodies go the other way: before each step they take up their object's placement
// (kinematic ones by velocity, so what they push is pushed properly).
class PhysicsSystem : public System {
public:
    explicit PhysicsSystem(const PhysicsWorldDef& def = {}) : physics(def) {}

    PhysicsWorld& Physics() { return physics; }
    // While paused no step runs: bodies hold still and no contacts or triggers are reported.
    void SetPaused(bool paused) { physics.SetPaused(paused); }
    bool Paused() const { return physics.Paused(); }

    void OnFixedStep(float dt) override;
    void OnFrame(float dt, float realDt) override;

    // Writes the bodies' transforms to their objects now (alpha as in Body::InterpolatedPosition).
    void SyncObjects(float alpha);

private:
    friend class Rigidbody;
    void Register(Rigidbody* body);
    void Unregister(Rigidbody* body);
    void FollowObjects(float dt);

    PhysicsWorld physics;
    std::vector<Rigidbody*> rigidbodies;
};

} // namespace engine
