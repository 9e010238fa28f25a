#pragma once

namespace engine {
class Object;
class World;
} // namespace engine

namespace game {

struct CarModel;

// The garage scene ("1_GarageScene"): the lit showroom with its turntable, the holder the garage
// controller puts the bike on, the soft shadow under it and the orbiting camera. Registered as the
// scene's content, so it is built each time the garage loads.
void RegisterGarageScene(engine::World& world);

// The showroom bike for a catalogue record, painted in the bike's base colour.
engine::Object* SpawnShowroomBike(engine::Object& holder, const CarModel& car);

} // namespace game
