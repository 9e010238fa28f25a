#pragma once

#include "engine/core/Behaviour.h"
#include "engine/physics/Body.h"

namespace engine {

class PhysicsSystem;

// Implemented by behaviours that want the sensor reports of the Rigidbody on their object.
class TriggerReceiver {
public:
    virtual ~TriggerReceiver() = default;
    virtual void OnTriggerEnter2D(const TriggerEvent&) {}
    virtual void OnTriggerStay2D(const TriggerEvent&) {}
    virtual void OnTriggerExit2D(const TriggerEvent&) {}
};

// Implemented by behaviours that want the solid contacts of the Rigidbody on their object.
class ContactReceiver {
public:
    virtual ~ContactReceiver() = default;
    virtual void OnContactBegin2D(const ContactEvent&) {}
    virtual void OnContactEnd2D(const ContactEvent&) {}
};

// Marks the object whose whole subtree counts as one "other object" for triggers (a bike with
// its rider). Without one, an object tree's root is the group.
class BodyGroup : public Behaviour {};

// Links a physics body to its object. Either it creates and owns a body from a BodyDef (placed
// at the object's world position and z rotation when Awake runs), or it links a body someone
// else owns (a bike rig), to drive the object's transform and forward reports.
class Rigidbody : public Behaviour, private TriggerListener, private ContactListener {
public:
    explicit Rigidbody(const BodyDef& def = {});
    explicit Rigidbody(Body* linked);

    // Null before Awake, without a PhysicsSystem, or after the body is gone (a linked body
    // destroyed by its owner).
    Body* GetBody() const;
    bool Owned() const { return owned; }

    bool Interpolates() const { return GetBody() && GetBody()->Interpolates(); }
    Vec2 Velocity() const;
    // The transform that is drawn: between the last two steps when interpolating.
    Vec2 RenderPosition() const;

    // Colliders on the body; sensors report to this object's TriggerReceivers.
    Collider* AddBox(Vec2 halfSize, const ColliderDef& def = {}, Vec2 center = Vec2(0.0f),
                     float angle = 0.0f);
    Collider* AddCircle(float radius, const ColliderDef& def = {}, Vec2 center = Vec2(0.0f));
    Collider* AddPolygon(const std::vector<Vec2>& points, const ColliderDef& def = {});
    Collider* AddEdge(Vec2 a, Vec2 b, const ColliderDef& def = {});
    Collider* AddChain(std::vector<Vec2> points, bool closed, ChainSurface surface,
                       const ColliderDef& def = {});
    // Routes the reports of a collider made elsewhere (a linked body's sensor) to this object.
    void Watch(Collider* collider);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    Collider* Track(Collider* c);
    void Unlink();
    void OnTriggerEnter(const TriggerEvent& e) override;
    void OnTriggerStay(const TriggerEvent& e) override;
    void OnTriggerExit(const TriggerEvent& e) override;
    void OnContactBegin(const ContactEvent& e) override;
    void OnContactEnd(const ContactEvent& e) override;
    const void* GroupKey() const;

    BodyDef def;
    Body* body = nullptr;
    uint32_t bodyId = 0;
    PhysicsSystem* system = nullptr;
    bool owned = true;
};

} // namespace engine
