#pragma once

#include "packages/terrain/Outline.h"

#include <cstdint>
#include <vector>

namespace packages::terrain {

struct Triangulation {
    std::vector<Vec2> vertices;
    std::vector<uint32_t> indices; // counter-clockwise triangles (y up)
};

// Fills a polygon with holes. Touching or crossing contours are resolved (odd winding), so slightly
// self-intersecting input still gives a clean fill.
Triangulation Triangulate(const GroundPolygon& polygon);

} // namespace packages::terrain
