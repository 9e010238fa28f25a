/*
 * Turns points with handles into cubic curves that are rebuilt on each call, so an edit made
 * through the reference from AddPoint shows in the next Segments or Evaluate without any refresh.
 */
#include "packages/bridge/BezierSpline.h"

#include "packages/terrain/SplineController.h"

#include <algorithm>

namespace packages::bridge {

BezierPoint& BezierSpline::AddPoint(Vec3 localPos) {
    // A deque keeps references to its elements valid when it grows at the end; a vector could move
    // them.
    points.push_back(BezierPoint{localPos});
    return points.back();
}

std::vector<CubicBezier> BezierSpline::Segments() const {
    auto resolved = [&](const BezierPoint& p, Vec3& in, Vec3& out) {
        packages::terrain::SplinePoint sp;
        sp.HandleType = static_cast<int>(p.handleType);
        sp.Handle1Pos = p.handle1LocalPos;
        sp.Handle2Pos = p.handle2LocalPos;
        packages::terrain::ResolveHandles(sp, in, out);
    };
    std::vector<CubicBezier> segments;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        Vec3 aIn, aOut, bIn, bOut;
        resolved(points[i], aIn, aOut);
        resolved(points[i + 1], bIn, bOut);
        // The handles are offsets from their own point, so each is added to it to become a control
        // point.
        CubicBezier c{points[i].localPos, points[i].localPos + aOut, points[i + 1].localPos + bIn,
                      points[i + 1].localPos};
        if (mode2D) {
            c.p0.z = c.p1.z = c.p2.z = c.p3.z = 0.0f;
        }
        segments.push_back(c);
    }
    return segments;
}

Vec3 BezierSpline::Evaluate(float t) const {
    std::vector<CubicBezier> segments = Segments();
    if (segments.empty()) {
        return points.empty() ? Vec3(0.0f) : points.front().localPos;
    }
    // With 3 segments t = 0.5 scales to 1.5, which is segment 1 at 0.5. At t = 1 it is 3.0, and
    // the min keeps that on segment 2 at its end.
    float scaled = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(segments.size());
    size_t index = std::min(static_cast<size_t>(scaled), segments.size() - 1);
    return segments[index].Evaluate(scaled - static_cast<float>(index));
}

} // namespace packages::bridge
