#pragma once

namespace engine {
class Object;
class World;
} // namespace engine

namespace game {

// The garage scene ("1_GarageScene"): the lit showroom with its turntable, the holder the garage
// controller puts the bike on, the soft shadow under it and the orbiting camera. Registered as the
// scene's content, so it is built each time the garage loads.
void RegisterGarageScene(engine::World& world);

} // namespace game
