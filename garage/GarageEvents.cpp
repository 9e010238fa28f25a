/*
 * Finds the world's event system or adds it, so whoever asks first creates it.
 */
#include "garage/GarageEvents.h"

#include "engine/core/World.h"

namespace game {

GarageEvents& GarageEvents::Of(engine::World& world) {
    if (GarageEvents* events = world.GetSystem<GarageEvents>())
        return *events;
    return *world.AddSystem<GarageEvents>();
}

} // namespace game
