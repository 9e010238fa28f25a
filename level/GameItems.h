#pragma once

#include "engine/render/Mesh.h"

#include <string>
#include <vector>

namespace engine {
class Resources;
}

namespace game {

// The course objects a course file may name, as "GameItem/<Name>" templates: StartPoint,
// FinishPoint (with the goal sensor), CheckPoint, Coin, Looping, DeadZone and the props Tree,
// Rock, Windmill and Sign. Meshes are low-poly and made in code.
void RegisterGameItems(engine::Resources& resources);
std::string GameItemPath(const std::string& name);
// The names above, in that order.
const std::vector<std::string>& GameItemNames();

// The ring track of a looping, in its object's space (view axes): the ring stands on its lowest
// point at the origin; zCentre places the track's middle off the riding plane.
engine::MeshData LoopingRingMesh(float radius, float width, float thickness, float zCentre = 0.0f);

} // namespace game
