#include "engine/physics/PhysicsSystem.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace engine {

void PhysicsSystem::OnFixedStep(float dt) {
    physics.Step(dt);
}

void PhysicsSystem::OnFrame(float, float) {
    SyncObjects(GetWorld().Time().FixedAlpha());
}

void PhysicsSystem::SyncObjects(float alpha) {
    for (Rigidbody* rb : rigidbodies) {
        Body* body = rb->GetBody();
        if (!body || body->Type() == BodyType::Static || !rb->GetObject().ActiveInHierarchy())
            continue;
        // A body that was destroyed behind the behaviour's back (its world's owner cleared it).
        if (physics.FindBody(rb->bodyId) != body) {
            rb->body = nullptr;
            continue;
        }
        Object& object = rb->GetObject();
        Vec2 p = body->InterpolatedPosition(alpha);
        float angle = body->InterpolatedAngle(alpha);
        object.SetPosition(Vec3(p, object.Position().z));
        object.SetRotation(glm::angleAxis(angle, Vec3(0, 0, 1)));
    }
}

void PhysicsSystem::Register(Rigidbody* body) {
    if (std::find(rigidbodies.begin(), rigidbodies.end(), body) == rigidbodies.end())
        rigidbodies.push_back(body);
}

void PhysicsSystem::Unregister(Rigidbody* body) {
    rigidbodies.erase(std::remove(rigidbodies.begin(), rigidbodies.end(), body), rigidbodies.end());
}

} // namespace engine
