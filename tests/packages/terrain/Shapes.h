#pragma once

#include "packages/terrain/TerrainLevelData.h"

#include <vector>

namespace packages::terrain::testing {

// Corner points (no handles) of a closed curve, in the order given.
inline std::vector<SplinePoint> Corners(std::initializer_list<Vec2> corners) {
    std::vector<SplinePoint> points;
    int id = 0;
    for (const Vec2& c : corners) {
        SplinePoint p;
        p.ID = id++;
        p.Position = Vec3(c, 0.0f);
        p.HandleType = static_cast<int>(HandleType::None);
        points.push_back(p);
    }
    return points;
}

inline std::vector<SplinePoint> Box(float x0, float y0, float x1, float y1) {
    return Corners({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

} // namespace packages::terrain::testing
