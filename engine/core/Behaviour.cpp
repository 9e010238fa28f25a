/*
 * Switches a behaviour on and off and passes its routine requests to the world, with itself as
 * their owner.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void Behaviour::SetEnabled(bool value) {
    if (enabled == value || destroyed)
        return;
    enabled = value;
    // Before Awake or under an inactive object, just the flag changes and no hook runs here.
    if (!object->ActiveInHierarchy() || !awoken)
        return;
    if (value) {
        // Set before the hook, so a SetEnabled(false) inside OnEnable still reaches OnDisable.
        enabledCalled = true;
        OnEnable();
        world->QueueStart(this);
    } else if (enabledCalled) {
        enabledCalled = false;
        OnDisable();
    }
}

bool Behaviour::IsActiveAndEnabled() const {
    return enabled && !destroyed && object->ActiveInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (destroyed || !object->ActiveInHierarchy()) {
        Log::Warning("[Routine] Not started: \"" + object->Name() + "\" is inactive");
        return {};
    }
    return world->StartRoutine(std::move(routine), this);
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    world->StopRoutine(handle);
}

void Behaviour::StopAllRoutines() {
    world->StopRoutinesOf(this);
}

} // namespace engine
