#pragma once

namespace engine {
class Object;
class World;
} // namespace engine

namespace game {

// What a shown bike wears: catalogue ids of the bike, the rider (character), the helmet and the
// wheels, the paint colour (0: the bike's own base colour) and the decal (0: none).
struct BikeLook {
    int bike = 1;
    int character = 1;
    int helmet = 1;
    int wheel = 1;
    int color = 0;
    int decal = 0;
    // A translucent copy (a ghost rider racing the player).
    bool ghost = false;
    // Off: the bike alone, without its rider (a bike's thumbnail).
    bool rider = true;
};

// The player's current choices from the data manager (the defaults above without one); with a
// bike id, that bike in its own chosen colour with the player's rider, helmet and wheels.
BikeLook CurrentBikeLook(int bikeId = 0);

// Spawns the bike model dressed with look under parent, at local zero, wheels standing on the
// parent's y = 0 and facing +x, and returns its root ("BikeTemplate"). Its parts are the bike's
// dressing: CarColor and CarDecal on "Chassis", a CarWheel on each wheel's "WheelMount", the
// CarRider on "Rider" and the CarHelmet on "HelmetMount"; every item is on at once.
//
// Under a level's physics bike (a parent with a packages::bike::BikeAndCharacter) the parts ride
// on its bodies instead (the chassis, the two wheels, the ragdoll's bones), and the parent is
// returned.
engine::Object* SpawnBikeTemplate(engine::World& world, engine::Object* parent, const BikeLook& look);

} // namespace game
