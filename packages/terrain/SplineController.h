#pragma once

#include "engine/core/Behaviour.h"
#include "packages/terrain/Bezier.h"
#include "packages/terrain/Outline.h"
#include "packages/terrain/TerrainLevelData.h"

#include <memory>
#include <vector>

namespace packages::terrain {

using engine::Quat;

struct SamplingSettings {
    float step = 0.25f;      // most arc length between samples on curved segments
    float tolerance = 0.01f; // but no more samples than keep within this of the curve (0: always step)
    float minEdge = 0.05f;   // shorter edges are merged away; keeps chain colliders above the physics slop
    int smoothingPasses = 0; // Chaikin passes on the combined outline (colliders and meshes share them)
    // A curve never takes more samples than this; a huge curve from a bad file is sampled coarser instead.
    size_t maxSamplesPerCurve = 20000;
};

// One closed ground curve: segment i runs from point i to point i+1 (the last back to the first) as a cubic
// bezier through P_i, P_i + out_i, P_i+1 + in_i+1, P_i+1, handles being offsets from their point.
class SplineCurve {
public:
    SplineCurve(Vec3 position, BooleanOp combination, const std::vector<SplinePoint>& points, bool mode2D);

    Vec3 position;
    Quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale{1.0f};

    BooleanOp Combination() const { return combination; }
    bool Mode2D() const { return mode2D; }
    const std::vector<SplinePoint>& Points() const { return points; } // ascending ID, z cleared in 2D mode

    void SetLocalRotationEuler(const Vec3& degrees);
    std::vector<CubicBezier> Segments() const; // curve-local
    // The closed curve in world space projected onto the riding plane (x-y), without its closing duplicate.
    Contour SampleWorld(const SamplingSettings& settings = {}) const;

private:
    BooleanOp combination;
    bool mode2D;
    std::vector<SplinePoint> points;
};

// The incoming and outgoing handle offsets of a point after its handle kind is applied.
void ResolveHandles(const SplinePoint& point, Vec3& incoming, Vec3& outgoing);

// A component of the "Terrain" object; works as well on its own.
class SplineController : public engine::Behaviour {
public:
    SplineCurve& AddCurve(Vec3 position, BooleanOp combination, const std::vector<SplinePoint>& points,
                          bool mode2D);
    const std::vector<std::unique_ptr<SplineCurve>>& Curves() const { return curves; }
    void Clear() { curves.clear(); }

    // Every curve in list order, starting from nothing: added curves are united with the ground so far,
    // subtracted curves cut from it. Outer contours come out counter-clockwise, holes clockwise.
    Outline CombinedOutline(const SamplingSettings& settings = {}) const;

private:
    std::vector<std::unique_ptr<SplineCurve>> curves;
};

// Adds every shape of a course to the controller the way the course build does.
void AddCourseShapes(SplineController& controller, const TerrainLevelData& data);

// Drops points closer than minEdge to their predecessor (the contour is closed) and exact collinear repeats.
void RemoveShortEdges(Contour& contour, float minEdge);
void ChaikinSmooth(Contour& contour, int passes);

} // namespace packages::terrain
