#pragma once

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "level/CourseConstants.h"

#include <string>
#include <vector>

namespace packages::terrain {
struct TerrainTheme;
}

namespace engine {
class Object;
class Resources;
} // namespace engine

namespace game {

// The course objects a course file may name, as "GameItem/<Name>" templates: StartPoint,
// FinishPoint (with the goal sensor), CheckPoint, Coin, Looping, DeadZone and the props Tree,
// Rock, Windmill and Sign. Meshes are low-poly and made in code.
void RegisterGameItems(engine::Resources& resources);
std::string GameItemPath(const std::string& name);
// The names above, in that order.
const std::vector<std::string>& GameItemNames();

// Dresses the placed items under objects in a theme: the Tree wears the theme's tree, Rock, Sign and
// Windmill its prop colours, and a DeadZone shows as the theme's hazard (water, spikes or a pit).
void DressItems(engine::Object& objects, const packages::terrain::TerrainTheme& theme);

// The ring track of a looping, in its object's space (view axes): the ring stands on its lowest
// point at the origin; zCentre places the track's middle off the riding plane.
engine::MeshData LoopingRingMesh(float radius, float width, float thickness, float zCentre = 0.0f);
// The drawn ring track runs from this far behind the riding plane (in course z, clear of the bike's
// width) over this depth.
constexpr float LoopingNearEdge = 0.45f;
constexpr float LoopingTrackWidth = 2.0f;

// For the props that could stand over the riding plane, how far they reach toward the camera (in
// course z) from their position when turned by this rotation (Euler degrees); zero for every other
// item.
float PropReach(const std::string& name, const engine::Vec3& rotationDegrees);

} // namespace game
