#pragma once

#include "packages/terrain/Outline.h"

#include <vector>

namespace packages::terrain {

// One closed chain of ground. One-sided chains collide on the right of their direction, so outer contours run
// counter-clockwise and holes clockwise: the solid side is always the ground and riders meet it from above.
struct ChainLoop {
    std::vector<Vec2> vertices;
    bool hole = false;
};

class ColliderGenerator2D {
public:
    int layer = 8;
    float minEdge = 0.05f;

    // Rewinds whatever it is given; an outline from elsewhere may be wound either way.
    std::vector<ChainLoop> Generate(const Outline& outline) const;
};

} // namespace packages::terrain
