/*
 * Turns closed bezier curves into one outline of ground polygons with holes. Each curve is sampled
 * in its own space, moved to world space and projected onto x-y, then merged into the ground so
 * far as a union or a cut on Clipper's integer grid. List order therefore matters: a cut affects
 * ground added before it, not what comes later. The finished polygon tree is converted back to
 * floats, smoothed, thinned and oriented, so smoothing also rounds the corners where curves meet.
 */
#include "packages/terrain/SplineController.h"

#include <algorithm>
#include <clipper.hpp>
#include <cmath>

namespace packages::terrain {

namespace {

// Clipper works on integers: a tenth of a millimetre keeps rounding far below the physics slop.
constexpr double ClipScale = 10000.0;

// Rounds to the nearest grid step instead of truncating: 1.23456 becomes 12346, which ToContour
// reads back as about 1.2346.
ClipperLib::Path ToPath(const Contour& c) {
    ClipperLib::Path path;
    path.reserve(c.size());
    for (const Vec2& v : c) {
        path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(v.x * ClipScale)),
                          static_cast<ClipperLib::cInt>(std::llround(v.y * ClipScale)));
    }
    return path;
}

Contour ToContour(const ClipperLib::Path& path) {
    Contour c;
    c.reserve(path.size());
    for (const ClipperLib::IntPoint& p : path) {
        c.emplace_back(static_cast<float>(p.X / ClipScale), static_cast<float>(p.Y / ClipScale));
    }
    return c;
}

// Area and SurfaceHeightAt read the solid side from this winding. A contour with zero area counts
// as clockwise.
void Orient(Contour& c, bool counterClockwise) {
    if ((SignedArea(c) > 0.0f) != counterClockwise) {
        std::reverse(c.begin(), c.end());
    }
}

// The children of the node passed in are outer contours and their children are holes, so each
// recursive call goes down two levels and starts from a hole. Islands are appended before the
// polygon that surrounds them.
void Collect(const ClipperLib::PolyNode& node, const SamplingSettings& settings, Outline& out) {
    for (const ClipperLib::PolyNode* outerNode : node.Childs) {
        GroundPolygon polygon;
        polygon.outer = ToContour(outerNode->Contour);
        // Smoothing shortens edges, so thinning comes second and the size check after both.
        ChaikinSmooth(polygon.outer, settings.smoothingPasses);
        RemoveShortEdges(polygon.outer, settings.minEdge);
        if (polygon.outer.size() < 3) {
            continue;
        }
        Orient(polygon.outer, true);
        for (const ClipperLib::PolyNode* holeNode : outerNode->Childs) {
            Contour hole = ToContour(holeNode->Contour);
            ChaikinSmooth(hole, settings.smoothingPasses);
            RemoveShortEdges(hole, settings.minEdge);
            if (hole.size() >= 3) {
                Orient(hole, false);
                polygon.holes.push_back(std::move(hole));
            }
            // Islands inside a hole are solid ground again.
            Collect(*holeNode, settings, out);
        }
        out.polygons.push_back(std::move(polygon));
    }
}

} // namespace

void ResolveHandles(const SplinePoint& point, Vec3& incoming, Vec3& outgoing) {
    switch (static_cast<HandleType>(point.HandleType)) {
    case HandleType::Mirrored:
        // The outgoing handle leads; a point authored with only its incoming handle mirrors that one.
        if (point.Handle2Pos != Vec3(0.0f)) {
            outgoing = point.Handle2Pos;
            incoming = -point.Handle2Pos;
        } else {
            incoming = point.Handle1Pos;
            outgoing = -point.Handle1Pos;
        }
        break;
    case HandleType::Broken:
        incoming = point.Handle1Pos;
        outgoing = point.Handle2Pos;
        break;
    default:
        // Zero offsets put the control points on the end points, so a segment between two such
        // points is a straight line.
        incoming = Vec3(0.0f);
        outgoing = Vec3(0.0f);
        break;
    }
}

SplineCurve::SplineCurve(Vec3 position, BooleanOp combination, const std::vector<SplinePoint>& source,
                         bool mode2D)
    : position(position), combination(combination), mode2D(mode2D), points(source) {
    // Segments joins neighbours in this list, so ID order decides the shape; the stable sort keeps
    // points with equal IDs in source order.
    std::stable_sort(points.begin(), points.end(),
                     [](const SplinePoint& a, const SplinePoint& b) { return a.ID < b.ID; });
    if (mode2D) {
        for (SplinePoint& p : points) {
            p.Position.z = 0.0f;
            p.Handle1Pos.z = 0.0f;
            p.Handle2Pos.z = 0.0f;
        }
    }
}

void SplineCurve::SetLocalRotationEuler(const Vec3& degrees) {
    localRotation = engine::QuatFromEulerDegrees(degrees);
}

std::vector<CubicBezier> SplineCurve::Segments() const {
    std::vector<CubicBezier> segments;
    size_t n = points.size();
    if (n < 2) {
        return segments;
    }
    segments.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const SplinePoint& a = points[i];
        // The modulo closes the curve: three points give segments 0-1, 1-2 and 2-0.
        const SplinePoint& b = points[(i + 1) % n];
        Vec3 aIn, aOut, bIn, bOut;
        ResolveHandles(a, aIn, aOut);
        ResolveHandles(b, bIn, bOut);
        segments.push_back({a.Position, a.Position + aOut, b.Position + bIn, b.Position});
    }
    return segments;
}

Contour SplineCurve::SampleWorld(const SamplingSettings& settings) const {
    std::vector<CubicBezier> segments = Segments();
    float length = 0.0f;
    for (const CubicBezier& segment : segments) {
        length += segment.Length();
    }
    // Widens the step for long curves: with the defaults, a length of 10000 gives 10000 / 20000 =
    // 0.5 instead of 0.25. The inner max avoids dividing by zero when the limit is 0.
    float step = std::max(settings.step,
                          length / static_cast<float>(std::max<size_t>(settings.maxSamplesPerCurve, 1)));
    std::vector<Vec3> local;
    local.reserve(std::min(settings.maxSamplesPerCurve + segments.size(),
                           static_cast<size_t>(length / step) + segments.size() + 1));
    for (const CubicBezier& segment : segments) {
        SampleByLength(segment, step, local, settings.tolerance);
    }
    engine::Mat4 toWorld = engine::Trs(position, localRotation, localScale);
    Contour contour;
    contour.reserve(local.size());
    for (const Vec3& p : local) {
        engine::Vec4 w = toWorld * engine::Vec4(p, 1.0f);
        contour.emplace_back(w.x, w.y);
    }
    // Runs after the transform so that minEdge is measured in world units, with the curve's scale
    // already applied.
    RemoveShortEdges(contour, settings.minEdge);
    return contour;
}

SplineCurve& SplineController::AddCurve(Vec3 position, BooleanOp combination,
                                        const std::vector<SplinePoint>& points, bool mode2D) {
    // Curves are held by pointer, so the returned reference survives growth of the list, until
    // Clear.
    curves.push_back(std::make_unique<SplineCurve>(position, combination, points, mode2D));
    return *curves.back();
}

Outline SplineController::CombinedOutline(const SamplingSettings& settings) const {
    std::vector<std::pair<BooleanOp, ClipperLib::Path>> shapes;
    for (const auto& curve : curves) {
        Contour contour = curve->SampleWorld(settings);
        // Filtering here, before the loop below, guarantees that the last entry of shapes is
        // usable; that entry's step is the one that fills the tree.
        if (contour.size() >= 3) {
            shapes.emplace_back(curve->Combination(), ToPath(contour));
        }
    }
    Outline outline;
    ClipperLib::Paths ground;
    ClipperLib::PolyTree tree;
    for (size_t i = 0; i < shapes.size(); ++i) {
        ClipperLib::Clipper clipper;
        // The ground is empty on the first step, so a leading subtract yields nothing.
        clipper.AddPaths(ground, ClipperLib::ptSubject, true);
        clipper.AddPath(shapes[i].second, ClipperLib::ptClip, true);
        // Non-zero filling accepts a curve drawn in either direction, and fills both lobes of a
        // figure eight.
        ClipperLib::ClipType op =
            shapes[i].first == BooleanOp::Subtract ? ClipperLib::ctDifference : ClipperLib::ctUnion;
        // The last step goes straight into a tree, which pairs every hole with its outer contour.
        if (i + 1 == shapes.size()) {
            clipper.Execute(op, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        } else {
            ClipperLib::Paths result;
            clipper.Execute(op, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
            ground = std::move(result);
        }
    }
    Collect(tree, settings, outline);
    return outline;
}

// Appends to whatever curves the controller already holds, in the order of data.Shapes, which
// CombinedOutline depends on.
void AddCourseShapes(SplineController& controller, const TerrainLevelData& data) {
    for (const SplineShape& shape : data.Shapes) {
        SplineCurve& curve = controller.AddCurve(
            shape.Position, static_cast<BooleanOp>(shape.CombinationType), shape.Points, shape.Mode2D);
        curve.SetLocalRotationEuler(shape.Rotation);
    }
}

void RemoveShortEdges(Contour& c, float minEdge) {
    if (c.size() < 2) {
        return;
    }
    float min2 = minEdge * minEdge;
    Contour kept;
    kept.reserve(c.size());
    for (const Vec2& v : c) {
        if (kept.empty()) {
            kept.push_back(v);
            continue;
        }
        // Measured from the last kept point, not the direct predecessor, so tiny steps add up:
        // with minEdge 0.05 and x at 0, 0.03 and 0.06, the middle point goes and 0.06 stays.
        Vec2 d = v - kept.back();
        if (glm::dot(d, d) >= min2) {
            kept.push_back(v);
        }
    }
    // The closing edge obeys the same limit, dropping points from the end. A single point may
    // remain, which the size checks in Collect and CombinedOutline reject.
    while (kept.size() > 1) {
        Vec2 d = kept.back() - kept.front();
        if (glm::dot(d, d) >= min2) {
            break;
        }
        kept.pop_back();
    }
    // Exactly collinear middle points only cost collider work.
    Contour out;
    out.reserve(kept.size());
    for (size_t i = 0, n = kept.size(); i < n; ++i) {
        Vec2 prev = kept[(i + n - 1) % n];
        Vec2 next = kept[(i + 1) % n];
        Vec2 a = kept[i] - prev;
        Vec2 b = next - kept[i];
        float cross = a.x * b.y - a.y * b.x;
        // Scaling by both lengths makes this a test of the angle, whatever the edge size. The
        // positive dot product keeps spikes, where the line doubles back, and triangles are left
        // whole.
        if (n > 3 && std::fabs(cross) <= 1e-7f * glm::length(a) * glm::length(b) && glm::dot(a, b) > 0.0f) {
            continue;
        }
        out.push_back(kept[i]);
    }
    c = std::move(out);
}

// Each pass replaces the corners with points at a quarter and three quarters of each edge: (0, 0)
// to (4, 0) yields (1, 0) and (3, 0). The point count doubles per pass, so three passes give eight
// times as many.
void ChaikinSmooth(Contour& c, int passes) {
    for (int pass = 0; pass < passes && c.size() >= 3; ++pass) {
        Contour out;
        out.reserve(c.size() * 2);
        for (size_t i = 0, n = c.size(); i < n; ++i) {
            Vec2 a = c[i];
            Vec2 b = c[(i + 1) % n];
            out.push_back(a * 0.75f + b * 0.25f);
            out.push_back(a * 0.25f + b * 0.75f);
        }
        c = std::move(out);
    }
}

} // namespace packages::terrain
