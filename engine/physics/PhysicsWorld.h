#pragma once

#include "engine/physics/Body.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsLayers.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class b2World;

namespace engine {

struct PhysicsWorldDef {
    Vec2 gravity{0.0f, -9.81f};
    int velocityIterations = 8;
    int positionIterations = 3;
};

struct RayHit {
    Body* body = nullptr;
    Collider* collider = nullptr;
    Vec2 point{0.0f};
    Vec2 normal{0.0f};
    float fraction = 0.0f;
};

struct RayCastDef {
    uint16_t layerMask = 0xFFFF;
    bool includeSensors = false;
    const void* ignoreGroup = nullptr; // skip the caster's own bodies
};

// Moves a rigid set of bodies so that pivot lands on target, turned by angle about it.
struct TeleportDef {
    Vec2 pivot{0.0f};
    Vec2 target{0.0f};
    float angle = 0.0f;
    bool resetVelocity = true;
};

// A Box2D world with layers, interpolation state and contacts collected during a step and
// delivered after it, so listeners may create and destroy bodies and joints freely.
class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsWorldDef& def = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    PhysicsLayers& Layers() { return layers; }
    const PhysicsLayers& Layers() const { return layers; }
    b2World& Native() { return *world; }

    // One step: remembers the interpolation start, steps Box2D, then delivers contact and
    // trigger reports. Does nothing while paused.
    void Step(float dt);
    void SetPaused(bool value) { paused = value; }
    bool Paused() const { return paused; }
    uint64_t StepCount() const { return stepCount; }
    Vec2 Gravity() const;
    void SetGravity(Vec2 gravity);

    Body* CreateBody(const BodyDef& def);
    // Destroys the body with its colliders and joints; overlapping sensors report an exit.
    void DestroyBody(Body* body);
    Body* FindBody(uint32_t id) const;
    size_t BodyCount() const { return bodies.size(); }
    // Bodies in creation order.
    std::vector<Body*> Bodies() const;

    Joint* CreateJoint(const RevoluteJointDef& def);
    Joint* CreateJoint(const WheelJointDef& def);
    Joint* CreateJoint(const PrismaticJointDef& def);
    Joint* CreateJoint(const WeldJointDef& def);
    Joint* CreateJoint(const DistanceJointDef& def);
    void DestroyJoint(Joint* joint);
    Joint* FindJoint(uint32_t id) const;
    size_t JointCount() const { return joints.size(); }

    std::optional<RayHit> RayCast(Vec2 from, Vec2 to, const RayCastDef& def = {}) const;
    void Teleport(const std::vector<Body*>& set, const TeleportDef& def);

    Collider* FindCollider(uint32_t id) const;

    // A hash of every body's position, angle and velocities, in creation order, for
    // determinism checks.
    uint64_t StateHash() const;

private:
    friend class Body;
    friend struct Collider;
    class Callbacks;

    enum class Pending { TriggerEnter, TriggerStay, TriggerExit, ContactBegin, ContactEnd };
    struct PendingEvent {
        Pending kind;
        uint32_t sensorOrA = 0; // sensor collider, or the first solid collider
        uint32_t otherOrB = 0;  // other collider
        const void* group = nullptr;
        Vec2 point{0.0f};
        Vec2 normal{0.0f}; // from A to B
    };
    struct Overlap {
        int count = 0;
        uint32_t representative = 0; // the collider that entered first
        bool fresh = true;           // entered this step: no stay yet
    };

    Collider* RegisterCollider(Body* body, b2Fixture* fixture, const ColliderDef& def);
    void ForgetCollider(Collider* collider);
    void OnBegin(b2Fixture* a, b2Fixture* b, Vec2 point, Vec2 normal);
    void OnEnd(b2Fixture* a, b2Fixture* b);
    void SensorTouch(Collider* sensor, Collider* other, bool begin);
    void Deliver();
    Joint* Adopt(b2Joint* native, JointType type, Body* a, Body* b);
    void JointGone(b2Joint* native);

    std::unique_ptr<b2World> world;
    std::unique_ptr<Callbacks> callbacks;
    PhysicsLayers layers;
    int velocityIterations, positionIterations;
    bool paused = false;
    uint64_t stepCount = 0;
    uint32_t nextId = 1;
    std::map<uint32_t, std::unique_ptr<Body>> bodies; // ordered by id = creation order
    std::unordered_map<uint32_t, std::unique_ptr<Collider>> colliders;
    std::map<uint32_t, std::unique_ptr<Joint>> joints;
    // Per sensor collider: the groups overlapping it.
    std::map<uint32_t, std::vector<std::pair<const void*, Overlap>>> overlaps;
    std::vector<PendingEvent> pending;
    bool delivering = false;
};

} // namespace engine
