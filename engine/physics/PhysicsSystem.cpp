/*
 * Keeps objects and physics bodies in step in both directions. On a fixed step, owned static and
 * kinematic bodies are driven from their objects before the world steps; on a frame, the other
 * bodies write their interpolated pose back to active objects.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace engine {

void PhysicsSystem::OnFixedStep(float dt) {
    if (!physics.Paused())
        FollowObjects(dt);
    physics.Step(dt);
}

void PhysicsSystem::FollowObjects(float dt) {
    for (Rigidbody* rb : rigidbodies) {
        Body* body = rb->GetBody();
        if (!body || body->Type() == BodyType::Dynamic || !rb->Owned() ||
            physics.FindBody(rb->bodyId) != body)
            continue;
        Object& object = rb->GetObject();
        Vec3 p = object.Position();
        Vec3 right = object.Rotation() * Vec3(1, 0, 0);
        Vec2 target(p.x, p.y);
        // Takes the rotation about z from where the object's x axis points: (0, 1) gives about
        // 1.57.
        float angle = std::atan2(right.y, right.x);
        if (body->Type() == BodyType::Static) {
            // Unmoved bodies are left alone, because SetTransform would wake them on each step.
            if (glm::distance(target, body->Position()) > 1e-5f ||
                std::abs(std::remainder(angle - body->Angle(), 6.2831853f)) > 1e-5f)
                body->SetTransform(target, angle);
        } else {
            // Moved by velocity so what it pushes is pushed properly.
            float turn = std::remainder(angle - body->Angle(), 6.2831853f);
            // Wrapping takes the short way round: from 3.1 to -3.1 is a turn of about 0.083, not
            // -6.2. Dividing by dt makes the coming step land on the target.
            body->SetLinearVelocity((target - body->Position()) / dt);
            body->SetAngularVelocity(turn / dt);
        }
    }
}

void PhysicsSystem::OnFrame(float, float) {
    SyncObjects(GetWorld().Time().FixedAlpha());
}

void PhysicsSystem::SyncObjects(float alpha) {
    for (Rigidbody* rb : rigidbodies) {
        Body* body = rb->GetBody();
        // Static and kinematic bodies of their own follow their objects instead.
        if (!body || !rb->GetObject().ActiveInHierarchy() ||
            (body->Type() != BodyType::Dynamic && rb->Owned()))
            continue;
        Object& object = rb->GetObject();
        Vec2 p = body->InterpolatedPosition(alpha);
        float angle = body->InterpolatedAngle(alpha);
        // Physics is flat, so the object keeps its own z.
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
