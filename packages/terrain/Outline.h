#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace packages::terrain {

using engine::Vec2;

using Contour = std::vector<Vec2>;

// A solid area of ground: an outer contour (counter-clockwise, y up) and the holes cut into it (clockwise).
struct GroundPolygon {
    Contour outer;
    std::vector<Contour> holes;
};

struct Outline {
    std::vector<GroundPolygon> polygons;

    bool Empty() const { return polygons.empty(); }
    float Area() const;
    // Lowest and highest x and y over every contour; zero when empty.
    Vec2 Min() const;
    Vec2 Max() const;
};

// Positive for counter-clockwise contours (y up).
float SignedArea(const Contour& contour);

// Height of the highest ground surface at x whose top lies at or below `below`, or false when the
// ground has no edge there. Used to stand things on the ground and to look at the terrain ahead.
bool SurfaceHeightAt(const Outline& outline, float x, float& height, float below = 1e30f);

} // namespace packages::terrain
