#pragma once

#include "packages/terrain/Bezier.h"
#include "packages/terrain/TerrainLevelData.h"

#include <deque>
#include <vector>

namespace packages::bridge {

using engine::Vec2;
using engine::Vec3;
using packages::terrain::CubicBezier;
using packages::terrain::HandleType;

struct BezierPoint {
    Vec3 localPos{0.0f};
    HandleType handleType = HandleType::Mirrored;
    Vec3 handle1LocalPos{0.0f}; // incoming, relative to the point
    Vec3 handle2LocalPos{0.0f}; // outgoing, relative to the point
};

// An open bezier spline through its points in the order they were added.
class BezierSpline {
public:
    void SetMode2D(bool value) { mode2D = value; }
    bool Mode2D() const { return mode2D; }

    // The reference stays valid while the spline lives.
    BezierPoint& AddPoint(Vec3 localPos);
    void Clear() { points.clear(); }
    size_t PointCount() const { return points.size(); }
    const BezierPoint& Point(size_t i) const { return points[i]; }

    std::vector<CubicBezier> Segments() const; // z flattened in 2D mode
    // t runs 0..1 over the whole spline, each segment taking an equal share.
    Vec3 Evaluate(float t) const;

private:
    bool mode2D = false;
    std::deque<BezierPoint> points;
};

} // namespace packages::bridge
