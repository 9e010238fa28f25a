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

// The player's current choices from the data manager (the defaults above without one).
BikeLook CurrentBikeLook();

// Spawns the bike model dressed with look under parent, at local zero, wheels standing on the
// parent's y = 0 and facing +x. Returns the bike's root ("BikeTemplate"), or null without a world
// to build in.
engine::Object* SpawnBikeTemplate(engine::World& world, engine::Object* parent, const BikeLook& look);

} // namespace game
