#pragma once

#include "engine/core/Math.h"
#include "engine/physics/ChainWinding.h"

#include <cstdint>
#include <string>
#include <vector>

class b2Body;
class b2Fixture;

namespace engine {

class Body;
class Object;
class PhysicsWorld;

enum class BodyType { Static, Kinematic, Dynamic };

struct BodyDef {
    BodyType type = BodyType::Static;
    Vec2 position{0.0f};
    float angle = 0.0f; // radians, counter-clockwise
    Vec2 linearVelocity{0.0f};
    float angularVelocity = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    float gravityScale = 1.0f;
    bool fixedRotation = false;
    bool bullet = false;
    bool allowSleep = true;
    int layer = 0;
    // Render between the last two steps instead of snapping to the last one.
    bool interpolates = true;
    // The object the body belongs to (an object tree's root, a whole bike). Triggers report
    // once per group, however many of its colliders overlap. Null: the body is its own group.
    const void* group = nullptr;
    void* userData = nullptr;
    std::string name{};
};

struct ColliderDef {
    float density = 1.0f;
    float friction = 0.6f;
    float restitution = 0.0f;
    bool sensor = false;
    int layer = -1; // -1: the body's layer
    void* userData = nullptr;
};

struct Collider;

// What a sensor reports. The other collider and body are null when they are already gone
// (an exit caused by destroying them).
struct TriggerEvent {
    Collider* sensor = nullptr;
    Collider* other = nullptr;
    Body* otherBody = nullptr;
    const void* otherGroup = nullptr;
};

class TriggerListener {
public:
    virtual ~TriggerListener() = default;
    virtual void OnTriggerEnter(const TriggerEvent&) {}
    virtual void OnTriggerStay(const TriggerEvent&) {}
    virtual void OnTriggerExit(const TriggerEvent&) {}
};

// A touch between two solid colliders, seen from one of the two bodies.
struct ContactEvent {
    Body* self = nullptr;
    Collider* selfCollider = nullptr;
    Body* other = nullptr;
    Collider* otherCollider = nullptr;
    Vec2 point{0.0f};
    Vec2 normal{0.0f}; // from self towards other
};

class ContactListener {
public:
    virtual ~ContactListener() = default;
    virtual void OnContactBegin(const ContactEvent&) {}
    virtual void OnContactEnd(const ContactEvent&) {}
};

struct Collider {
    uint32_t id = 0;
    Body* body = nullptr;
    b2Fixture* fixture = nullptr;
    void* userData = nullptr;
    TriggerListener* listener = nullptr; // sensors only

    bool IsSensor() const;
    int Layer() const { return layer; }
    void SetLayer(int layer);
    // Turns collisions and trigger reports of this collider off and on (e.g. one half of a loop).
    void SetCollisionEnabled(bool enabled);
    bool CollisionEnabled() const { return collisionEnabled; }

private:
    friend class PhysicsWorld;
    friend class Body;
    void ApplyFilter();
    int layer = 0;
    bool collisionEnabled = true;
    PhysicsWorld* world = nullptr;
};

// A rigid body in a PhysicsWorld. Created and destroyed through the world.
class Body {
public:
    uint32_t Id() const { return id; }
    const std::string& Name() const { return name; }
    BodyType Type() const { return type; }
    int Layer() const { return layer; }
    // Changes the layer of the body and of every collider that follows the body's layer.
    void SetLayer(int layer);
    const void* Group() const { return group ? group : this; }
    void* UserData() const { return userData; }
    void SetUserData(void* data) { userData = data; }
    // The object a Rigidbody links this body to, if any.
    Object* LinkedObject() const { return linkedObject; }
    void SetLinkedObject(Object* object) { linkedObject = object; }
    PhysicsWorld& World() const { return *world; }
    b2Body* Native() const { return body; }

    // Colliders (positions in body space)
    Collider* AddBox(Vec2 halfSize, const ColliderDef& def = {}, Vec2 center = Vec2(0.0f),
                     float angle = 0.0f);
    Collider* AddCircle(float radius, const ColliderDef& def = {}, Vec2 center = Vec2(0.0f));
    // Convex, 3 to 8 points; null (and a warning) otherwise.
    Collider* AddPolygon(const std::vector<Vec2>& points, const ColliderDef& def = {});
    Collider* AddEdge(Vec2 a, Vec2 b, const ColliderDef& def = {});
    // A closed loop or an open strip, wound by NormaliseChainWinding; null for degenerate input.
    Collider* AddChain(std::vector<Vec2> points, bool closed, ChainSurface surface,
                       const ColliderDef& def = {});
    void DestroyCollider(Collider* collider);
    const std::vector<Collider*>& Colliders() const { return colliders; }

    // State
    Vec2 Position() const;
    float Angle() const;
    Vec2 LinearVelocity() const;
    void SetLinearVelocity(Vec2 v);
    float AngularVelocity() const;
    void SetAngularVelocity(float w);
    void SetTransform(Vec2 position, float angle);
    Vec2 WorldPoint(Vec2 local) const;
    Vec2 LocalPoint(Vec2 world) const;
    Vec2 WorldVector(Vec2 local) const;
    float Mass() const;
    float Inertia() const;
    Vec2 WorldCenter() const;

    void ApplyForce(Vec2 force, Vec2 worldPoint);
    void ApplyForceToCenter(Vec2 force);
    void ApplyTorque(float torque);
    void ApplyLinearImpulse(Vec2 impulse, Vec2 worldPoint);
    void ApplyAngularImpulse(float impulse);
    void SetAwake(bool awake);
    void SetEnabled(bool enabled);
    bool Enabled() const;

    // Interpolation between the last two steps; alpha 0 is the previous step, 1 the last.
    bool Interpolates() const { return interpolates; }
    void SetInterpolates(bool value) { interpolates = value; }
    Vec2 InterpolatedPosition(float alpha) const;
    float InterpolatedAngle(float alpha) const;

    // True when a solid collider of this body touches a collider on one of the layers in mask.
    bool IsTouching(uint16_t layerMask) const;

    ContactListener* contactListener = nullptr;

private:
    friend class PhysicsWorld;
    Collider* Attach(const void* shape, const ColliderDef& def);
    void RecordPrevious();

    PhysicsWorld* world = nullptr;
    b2Body* body = nullptr;
    uint32_t id = 0;
    std::string name{};
    BodyType type = BodyType::Static;
    int layer = 0;
    const void* group = nullptr;
    void* userData = nullptr;
    Object* linkedObject = nullptr;
    bool interpolates = true;
    Vec2 previousPosition{0.0f};
    float previousAngle = 0.0f;
    std::vector<Collider*> colliders;
};

} // namespace engine
