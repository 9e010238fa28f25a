/*
 * Looks up a world's tween manager and ties the tweens on a target to the life of an object, by
 * way of a link component.
 */
#include "engine/tween/TweenSystem.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

TweenManager* TweenSystem::Of(World& world) {
    if (auto* system = world.GetSystem<TweenSystem>())
        return &system->Manager();
    Log::Error("[Tween] This world has no TweenSystem; the tween does not run");
    return nullptr;
}

TweenLink::~TweenLink() {
    manager->Kill(target);
}

void TweenLink::Ensure(Object& object, TweenManager& manager, const void* target) {
    // The match needs both manager and target, so repeated calls add no second link.
    for (auto& b : object.Behaviours())
        if (auto* link = dynamic_cast<TweenLink*>(b.get());
            link && link->manager == &manager && link->target == target)
            return;
    object.AddComponent<TweenLink>(manager, target);
}

} // namespace engine
