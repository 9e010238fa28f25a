#pragma once

#include "engine/core/Math.h"
#include "packages/bike/BikeConfig.h"

namespace engine {
class Object;
class World;
} // namespace engine
namespace packages::bike {
class BikeAndCharacter;
}

namespace game {

// Spawns the bike-and-rider of a level under parent: the physics rig dressed as the player chose
// (SpawnBikeTemplate), the rider's crash check, the engine sound and the crash dust.
packages::bike::BikeAndCharacter* SpawnLevelBike(engine::World& world,
                                                 const packages::bike::BikeConfig& config,
                                                 const engine::Vec3& coursePosition, engine::Object* parent);

} // namespace game
