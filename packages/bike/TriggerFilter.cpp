/*
 * Narrows physics reports by layer and name and hands the accepted ones to receivers found up the
 * object tree. fromContacts chooses between two sources: sensor events are passed on one by one,
 * while solid contacts are counted per other group, so several touches of one group give a single
 * enter. Both ways end in Forward, which picks the receivers.
 */
#include "packages/bike/TriggerFilter.h"

#include "engine/core/Object.h"
#include "engine/physics/PhysicsLayers.h"

namespace packages::bike {

namespace {

const engine::Object* ObjectOf(const engine::Body* body) {
    return body ? body->LinkedObject() : nullptr;
}

} // namespace

bool TriggerFilter::Accepts(const engine::TriggerEvent& e) const {
    if (!e.other || (engine::PhysicsLayers::Bit(e.other->Layer()) & layerMask) == 0)
        return false;
    if (nameMatch.empty())
        return true;
    const engine::Object* object = ObjectOf(e.otherBody);
    if (!object)
        return false;
    if (object->Name().find(nameMatch) != std::string::npos)
        return true;
    // The group: the object whose subtree counts as one (usually the whole bike).
    auto* group = static_cast<const engine::Object*>(e.otherGroup);
    // Climbs to the group's object, or to the topmost parent if the group is not on the way, and
    // tests that name. A match of "Bike1" thus accepts a RearWheel whose group is Bike1.
    for (const engine::Object* o = object; o; o = o->Parent())
        if (o == group || !o->Parent())
            return o->Name().find(nameMatch) != std::string::npos;
    return false;
}

// Stops at the nearest object with receivers, even if all of them are inactive, so parents do not
// get the report in their place. A receiver that is not a Behaviour has no enabled state and is
// called regardless.
template <class F> void TriggerFilter::Forward(const engine::TriggerEvent&, F&& fn) {
    for (const engine::Object* o = &GetObject(); o; o = o->Parent()) {
        auto receivers = o->GetComponents<ITriggerReceiver>();
        if (receivers.empty())
            continue;
        for (ITriggerReceiver* r : receivers)
            if (auto* b = dynamic_cast<engine::Behaviour*>(r); !b || b->IsActiveAndEnabled())
                fn(*r);
        return;
    }
}

void TriggerFilter::OnContactBegin2D(const engine::ContactEvent& c) {
    if (!fromContacts || !c.other)
        return;
    // Recasts the contact as a trigger event so that both sources share Accepts and Forward.
    engine::TriggerEvent e{c.selfCollider, c.otherCollider, c.other, c.other->Group()};
    if (!Accepts(e))
        return;
    // Slipping through the open side of a one-sided chain touches it for a step as the body's
    // centre crosses, while the body moves clearly away from the surface: that is no hit.
    engine::Vec2 relative = c.self->LinearVelocity() - c.other->LinearVelocity();
    // With the normal (0, -1) and a relative velocity of (0, 3) the product is -3, below -1, and
    // the touch is dropped; at -0.5 it counts.
    if (glm::dot(relative, c.normal) < -PassThroughSpeed)
        return;
    for (auto& [group, count] : touching)
        if (group == e.otherGroup) {
            // The group has already entered, so only the count grows and receivers hear nothing.
            ++count;
            return;
        }
    touching.push_back({e.otherGroup, 1});
    Forward(e, [&](ITriggerReceiver& r) { r.OnEnter(e); });
}

void TriggerFilter::OnContactEnd2D(const engine::ContactEvent& c) {
    if (!fromContacts)
        return;
    const void* group = c.other ? c.other->Group() : nullptr;
    for (auto it = touching.begin(); it != touching.end(); ++it)
        if (it->first == group) {
            if (--it->second <= 0) {
                engine::TriggerEvent e{c.selfCollider, c.otherCollider, c.other, group};
                // Erased before the receivers run, so a contact they cause finds this group
                // already closed; the return below keeps the spent iterator from being used again.
                touching.erase(it);
                Forward(e, [&](ITriggerReceiver& r) { r.OnExit(e); });
            }
            return;
        }
}

void TriggerFilter::OnTriggerEnter2D(const engine::TriggerEvent& e) {
    if (fromContacts)
        return;
    if (Accepts(e))
        Forward(e, [&](ITriggerReceiver& r) { r.OnEnter(e); });
}
void TriggerFilter::OnTriggerStay2D(const engine::TriggerEvent& e) {
    if (!fromContacts && Accepts(e))
        Forward(e, [&](ITriggerReceiver& r) { r.OnStay(e); });
}
void TriggerFilter::OnTriggerExit2D(const engine::TriggerEvent& e) {
    // An exit of a collider already gone still closes what its enter opened.
    if (!fromContacts && (!e.other || Accepts(e)))
        Forward(e, [&](ITriggerReceiver& r) { r.OnExit(e); });
}

} // namespace packages::bike
