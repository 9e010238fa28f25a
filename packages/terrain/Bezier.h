#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace packages::terrain {

using engine::Vec2;
using engine::Vec3;

struct CubicBezier {
    Vec3 p0{0.0f}, p1{0.0f}, p2{0.0f}, p3{0.0f};

    Vec3 Evaluate(float t) const;
    Vec3 Derivative(float t) const;
    bool IsStraight() const; // inner controls on the chord between the ends: a line segment
    float Length() const;
};

// Points along the curve at (nearly) equal arc-length spacing of at most `step`, from p0 up to but not
// including p3 (so consecutive segments chain without duplicates). A straight segment yields only p0.
// With a tolerance above zero, gentle curves take only as many points as keep the polyline within that
// distance of the curve.
void SampleByLength(const CubicBezier& curve, float step, std::vector<Vec3>& out, float tolerance = 0.0f);

} // namespace packages::terrain
