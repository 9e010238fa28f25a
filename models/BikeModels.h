#pragma once

#include "models/ModelKit.h"

#include <string>

namespace packages::bike {
struct BikeConfig;
}

namespace game {

// The bikes of the catalogue as low-poly models, one style each; ids past the styles reuse them
// in turn.
enum class BikeStyle { Dirt, Enduro, Trial, Chopper, Sport, Scooter, Cafe, Electric };
constexpr int BikeStyleCount = 8;
BikeStyle StyleOfBike(int id);
std::string StyleName(BikeStyle style);

// A bike's body around its chassis centre, x forward, y up, z to the bike's left, built to the
// geometry of its physics (wheel base, wheel size, where the rider's hands, seat and feet are), so
// the same model fits the level's rig. The painted panels are in Paint, white, for the paint
// material; the decal is its own mesh over them.
struct BikeModel {
    ModelMesh body;
    engine::MeshData decal;
    engine::Vec2 rearAxle{0.0f};
    engine::Vec2 frontAxle{0.0f};
    float wheelRadius = 0.36f;
    // Height of the chassis centre above the ground when standing.
    float rideHeight = 0.0f;
    // The bike's own trim colour (frame, accents), not the paint.
    engine::Vec4 accent{1.0f};
};

BikeModel BuildBikeModel(int id, const packages::bike::BikeConfig& config);

} // namespace game
