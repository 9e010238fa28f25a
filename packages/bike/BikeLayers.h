#pragma once

#include "engine/physics/PhysicsLayers.h"

namespace packages::bike {

// The layer numbers the bike and its courses agree on.
struct BikeLayers {
    static constexpr int Default = 0;
    static constexpr int Ground = 8; // terrain chains, bridge planks, loop tracks
    static constexpr int Bike = 9;   // chassis and wheels
    static constexpr int Rider = 10; // ragdoll bones and the crash sensor
    static constexpr int Trigger = 11;
    static constexpr int Obstacle = 12;

    static uint16_t GroundMask() {
        return engine::PhysicsLayers::Bit(Ground) | engine::PhysicsLayers::Bit(Obstacle);
    }
};

// Names the layers and sets who collides: bike and rider ride on ground and obstacles, triggers
// see bike and rider, the rider passes through its own bike and its own other bones.
void ApplyBikeLayerTable(engine::PhysicsLayers& layers);

} // namespace packages::bike
