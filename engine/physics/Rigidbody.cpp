/*
 * Ties one physics body to an object: Awake creates or adopts the body, and OnDestroy destroys or
 * releases it. In between, this component is the body's contact listener and the listener of its
 * tracked sensors, and it passes their reports on to the receiver behaviours on the same object.
 * The body may vanish first, so most methods go through GetBody, which checks the stored id
 * against the physics world.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

#include <cmath>

namespace engine {

Rigidbody::Rigidbody(const BodyDef& def) : def(def) {}

// The id is noted now, while the body is known to exist, so that later checks need not read
// through the pointer.
Rigidbody::Rigidbody(Body* linked) : body(linked), owned(false) {
    if (linked)
        bodyId = linked->Id();
}

// Looks the id up and compares pointers without dereferencing the body, so it gives null even
// after the body has been freed.
Body* Rigidbody::GetBody() const {
    if (!body || !system || system->Physics().FindBody(bodyId) != body)
        return nullptr;
    return body;
}

// The walk goes on to the top and keeps the last match, so the outermost BodyGroup wins over
// nested ones. Awake reads this when it creates the body, so later reparenting does not change
// that body's group.
const void* Rigidbody::GroupKey() const {
    const Object* group = nullptr;
    for (const Object* o = &GetObject(); o; o = o->Parent())
        if (o->GetComponent<BodyGroup>())
            group = o;
    if (!group)
        group = const_cast<Object&>(GetObject()).Root();
    return group;
}

void Rigidbody::Awake() {
    system = GetWorld().GetSystem<PhysicsSystem>();
    if (!system) {
        Log::Warning("[Physics] Rigidbody on '" + GetObject().Name() + "' without a PhysicsSystem; no body");
        body = nullptr;
        return;
    }
    if (owned) {
        BodyDef d = def;
        Vec3 p = GetObject().Position();
        // The z rotation is read from where the local x axis points: a quarter turn gives (0,1,0),
        // and atan2(1,0) is pi/2.
        Vec3 forward = GetObject().Rotation() * Vec3(1, 0, 0);
        d.position = Vec2(p.x, p.y);
        d.angle = std::atan2(forward.y, forward.x);
        d.group = GroupKey();
        if (d.name.empty())
            d.name = GetObject().Name();
        body = system->Physics().CreateBody(d);
        // Creation is refused during a step; the id is then 0 and GetBody stays null.
        bodyId = body ? body->Id() : 0;
    }
    if (body) {
        body->contactListener = this;
        body->SetLinkedObject(&GetObject());
    }
    system->Register(this);
}

void Rigidbody::OnEnable() {
    if (Body* b = GetBody(); b && owned)
        b->SetEnabled(true);
}

void Rigidbody::OnDisable() {
    // A destroyed object is skipped, as OnDestroy deals with its body.
    if (Body* b = GetBody(); b && owned && !GetObject().IsDestroyed())
        b->SetEnabled(false);
}

void Rigidbody::OnDestroy() {
    if (!system)
        return;
    system->Unregister(this);
    // Checked by id because the owner of a linked body may have destroyed it already.
    if (body && system->Physics().FindBody(bodyId) == body) {
        if (owned) {
            system->Physics().DestroyBody(body);
        } else {
            // Only pointers that still lead here are cleared; another Rigidbody may have taken
            // over the body or a sensor since.
            if (body->contactListener == this)
                body->contactListener = nullptr;
            if (body->LinkedObject() == &GetObject())
                body->SetLinkedObject(nullptr);
            for (Collider* c : body->Colliders())
                if (c->listener == this)
                    c->listener = nullptr;
        }
    }
    body = nullptr;
}

Vec2 Rigidbody::Velocity() const {
    Body* b = GetBody();
    return b ? b->LinearVelocity() : Vec2(0.0f);
}

Vec2 Rigidbody::RenderPosition() const {
    Body* b = GetBody();
    if (!b)
        return Vec2(GetObject().Position());
    // An alpha of 1 selects the latest step for bodies that do not interpolate.
    float alpha = b->Interpolates() ? GetWorld().Time().FixedAlpha() : 1.0f;
    return b->InterpolatedPosition(alpha);
}

// Only sensors need a listener per collider, since solid contacts arrive through the body's
// contactListener. Null passes through, so a failed Add returns null.
Collider* Rigidbody::Track(Collider* c) {
    if (c && c->IsSensor())
        c->listener = this;
    return c;
}

void Rigidbody::Watch(Collider* collider) {
    if (collider)
        collider->listener = this;
}

// Like the other Add methods, needs a live body, so it returns null before Awake.
Collider* Rigidbody::AddBox(Vec2 halfSize, const ColliderDef& d, Vec2 center, float angle) {
    Body* target = GetBody();
    return target ? Track(target->AddBox(halfSize, d, center, angle)) : nullptr;
}
Collider* Rigidbody::AddCircle(float radius, const ColliderDef& d, Vec2 center) {
    Body* target = GetBody();
    return target ? Track(target->AddCircle(radius, d, center)) : nullptr;
}
Collider* Rigidbody::AddPolygon(const std::vector<Vec2>& points, const ColliderDef& d) {
    Body* target = GetBody();
    return target ? Track(target->AddPolygon(points, d)) : nullptr;
}
Collider* Rigidbody::AddEdge(Vec2 a, Vec2 b, const ColliderDef& d) {
    Body* target = GetBody();
    return target ? Track(target->AddEdge(a, b, d)) : nullptr;
}
Collider* Rigidbody::AddChain(std::vector<Vec2> points, bool closed, ChainSurface surface,
                              const ColliderDef& d) {
    Body* target = GetBody();
    return target ? Track(target->AddChain(std::move(points), closed, surface, d)) : nullptr;
}

template <class F> static void ForEachReceiver(Object& object, F&& fn) {
    // Copy first: a receiver may add or destroy behaviours.
    std::vector<Behaviour*> list;
    for (auto& b : object.Behaviours())
        list.push_back(b.get());
    // State is tested just before each call, so a behaviour disabled or destroyed by an earlier
    // receiver is skipped. The list holds plain pointers, which relies on destroyed behaviours
    // staying allocated until the loop ends.
    for (Behaviour* b : list)
        if (!b->IsDestroyed() && b->IsActiveAndEnabled())
            fn(b);
}

void Rigidbody::OnTriggerEnter(const TriggerEvent& e) {
    ForEachReceiver(GetObject(), [&](Behaviour* b) {
        // The receiver interfaces are separate from Behaviour, so a cross cast finds the
        // behaviours that implement them.
        if (auto* r = dynamic_cast<TriggerReceiver*>(b))
            r->OnTriggerEnter2D(e);
    });
}
void Rigidbody::OnTriggerStay(const TriggerEvent& e) {
    ForEachReceiver(GetObject(), [&](Behaviour* b) {
        if (auto* r = dynamic_cast<TriggerReceiver*>(b))
            r->OnTriggerStay2D(e);
    });
}
void Rigidbody::OnTriggerExit(const TriggerEvent& e) {
    ForEachReceiver(GetObject(), [&](Behaviour* b) {
        if (auto* r = dynamic_cast<TriggerReceiver*>(b))
            r->OnTriggerExit2D(e);
    });
}
void Rigidbody::OnContactBegin(const ContactEvent& e) {
    ForEachReceiver(GetObject(), [&](Behaviour* b) {
        if (auto* r = dynamic_cast<ContactReceiver*>(b))
            r->OnContactBegin2D(e);
    });
}
void Rigidbody::OnContactEnd(const ContactEvent& e) {
    ForEachReceiver(GetObject(), [&](Behaviour* b) {
        if (auto* r = dynamic_cast<ContactReceiver*>(b))
            r->OnContactEnd2D(e);
    });
}

// Forgets the body without touching it; GetBody then gives null and OnDestroy leaves the body
// alone.
void Rigidbody::Unlink() {
    body = nullptr;
}

} // namespace engine
