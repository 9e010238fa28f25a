#pragma once

#include "engine/core/Behaviour.h"
#include "engine/physics/Rigidbody.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace packages::bike {

// Receives the sensor reports a TriggerFilter lets through.
class ITriggerReceiver {
public:
    virtual ~ITriggerReceiver() = default;
    virtual void OnEnter(const engine::TriggerEvent& other) = 0;
    virtual void OnStay(const engine::TriggerEvent&) {}
    virtual void OnExit(const engine::TriggerEvent&) {}
};

// Sits beside a Rigidbody with sensors and passes on only the reports from other colliders on
// the layers in layerMask and, when nameMatch is set, whose object or group object's name
// contains it. Reports go to the ITriggerReceivers on this object, or when there are none, on
// the nearest parent that has some.
//
// With fromContacts the filter listens to the body's solid touches instead, entering once per
// other group. The rider's crash check works this way: a sensor overlaps a one-sided loop
// track even while the rider passes through its open side, a solid touch does not.
class TriggerFilter : public engine::Behaviour,
                      public engine::TriggerReceiver,
                      public engine::ContactReceiver {
public:
    uint16_t layerMask = 0xFFFF;
    std::string nameMatch;
    bool fromContacts = false;
    static constexpr float PassThroughSpeed = 1.0f;

    TriggerFilter() = default;
    TriggerFilter(uint16_t mask, std::string match = {}, bool contacts = false)
        : layerMask(mask), nameMatch(std::move(match)), fromContacts(contacts) {}

    bool Accepts(const engine::TriggerEvent& e) const;

    void OnTriggerEnter2D(const engine::TriggerEvent& e) override;
    void OnTriggerStay2D(const engine::TriggerEvent& e) override;
    void OnTriggerExit2D(const engine::TriggerEvent& e) override;
    void OnContactBegin2D(const engine::ContactEvent& e) override;
    void OnContactEnd2D(const engine::ContactEvent& e) override;

private:
    std::vector<std::pair<const void*, int>> touching; // fromContacts: touches per other group
    template <class F> void Forward(const engine::TriggerEvent& e, F&& fn);
};

} // namespace packages::bike
