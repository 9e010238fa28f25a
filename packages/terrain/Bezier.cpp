/*
 * Evaluates cubic curves, measures them and samples them at nearly even spacing. A cubic has no
 * simple formula for its length, so Length and SampleByLength both add up the chords of 32 pieces
 * equal in t. IsStraight lets both skip that work for line segments.
 */
#include "packages/terrain/Bezier.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace packages::terrain {

namespace {
constexpr int LengthTableSize = 32;
}

Vec3 CubicBezier::Evaluate(float t) const {
    float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

Vec3 CubicBezier::Derivative(float t) const {
    float u = 1.0f - t;
    return 3.0f * u * u * (p1 - p0) + 6.0f * u * t * (p2 - p1) + 3.0f * t * t * (p3 - p2);
}

// True also when all four points coincide. A loop whose ends meet is not straight, and the zero
// check keeps the division below from running on it.
bool CubicBezier::IsStraight() const {
    Vec3 chord = p3 - p0;
    float length2 = glm::dot(chord, chord);
    if (length2 == 0.0f) {
        return p1 == p0 && p2 == p3;
    }
    // Inner controls on the chord, between its ends: the segment is a line (level ground, for one).
    for (const Vec3& p : {p1, p2}) {
        Vec3 d = p - p0;
        float along = glm::dot(d, chord) / length2;
        Vec3 off = d - chord * along;
        // A control beyond an end could carry the curve past that end, so it fails even when in
        // line. Both sides are squared: 1e-10 allows an offset of 1e-5 of the chord's length.
        if (along < 0.0f || along > 1.0f || glm::dot(off, off) > 1e-10f * length2) {
            return false;
        }
    }
    return true;
}

float CubicBezier::Length() const {
    if (IsStraight()) {
        return glm::length(p3 - p0);
    }
    float length = 0.0f;
    Vec3 previous = p0;
    for (int i = 1; i <= LengthTableSize; ++i) {
        Vec3 p = Evaluate(static_cast<float>(i) / LengthTableSize);
        length += glm::length(p - previous);
        previous = p;
    }
    return length;
}

void SampleByLength(const CubicBezier& curve, float step, std::vector<Vec3>& out, float tolerance) {
    out.push_back(curve.p0);
    if (curve.IsStraight()) {
        return;
    }
    std::array<float, LengthTableSize + 1> table{};
    Vec3 previous = curve.p0;
    for (int i = 1; i <= LengthTableSize; ++i) {
        Vec3 p = curve.Evaluate(static_cast<float>(i) / LengthTableSize);
        table[i] = table[i - 1] + glm::length(p - previous);
        previous = p;
    }
    float total = table[LengthTableSize];
    // A length of 10 with step 3 gives 4 pieces of 2.5. The tolerance can only lower that number.
    int count = static_cast<int>(std::ceil(total / std::max(step, 1e-3f)));
    if (tolerance > 0.0f) {
        // Wang's bound: this many even pieces keep a cubic's polyline within the tolerance.
        float bend = std::max(glm::length(curve.p0 - 2.0f * curve.p1 + curve.p2),
                              glm::length(curve.p1 - 2.0f * curve.p2 + curve.p3));
        // A bend of 1 with a tolerance of 0.01 needs 9 pieces, the root of 75 rounded up.
        int needed = static_cast<int>(std::ceil(std::sqrt(0.75f * bend / tolerance)));
        count = std::min(count, std::max(needed, 1));
    }
    for (int k = 1; k < count; ++k) {
        float target = total * static_cast<float>(k) / count;
        auto it = std::lower_bound(table.begin(), table.end(), target);
        // Turns length back into t by interpolating in the table: target 2.5 between table[4] =
        // 2.4 and table[5] = 2.8 gives f = 0.25 and t = 4.25 / 32.
        int i = std::clamp(static_cast<int>(it - table.begin()), 1, LengthTableSize);
        float span = table[i] - table[i - 1];
        float f = span > 0.0f ? (target - table[i - 1]) / span : 0.0f;
        float t = (static_cast<float>(i - 1) + f) / LengthTableSize;
        out.push_back(curve.Evaluate(t));
    }
}

} // namespace packages::terrain
