#pragma once

#include "models/ModelKit.h"

#include <array>

namespace game {

// The wheels, helmets and riders of the catalogues as low-poly models. Ids past the designs
// reuse them in turn, so a longer catalogue still gets a model for every entry.

// Every wheel model has this outer radius; a mount scales it to its bike's wheel.
constexpr float WheelModelRadius = 0.36f;
constexpr int WheelDesignCount = 8;
constexpr int HelmetDesignCount = 8;
constexpr int CharacterDesignCount = 6;

// A wheel in the x-y plane, axle along z, centred on the hub.
ModelMesh BuildWheelModel(int id);
// A helmet around the head's centre, facing +x.
ModelMesh BuildHelmetModel(int id);
// The ten bones of a rider in the order of packages::bike::Bone, each in its bone's own space
// (x along the bone towards the shoulders, hands and feet, the origin at its middle), for a bike of
// the reference wheel base. Every rider has the same bones and proportions.
std::array<ModelMesh, 10> BuildCharacterModel(int id);

} // namespace game
