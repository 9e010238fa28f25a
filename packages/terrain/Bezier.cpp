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

bool CubicBezier::IsStraight() const {
    return p1 == p0 && p2 == p3;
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

void SampleByLength(const CubicBezier& curve, float step, std::vector<Vec3>& out) {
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
    int count = static_cast<int>(std::ceil(total / std::max(step, 1e-3f)));
    for (int k = 1; k < count; ++k) {
        float target = total * static_cast<float>(k) / count;
        auto it = std::lower_bound(table.begin(), table.end(), target);
        int i = std::clamp(static_cast<int>(it - table.begin()), 1, LengthTableSize);
        float span = table[i] - table[i - 1];
        float f = span > 0.0f ? (target - table[i - 1]) / span : 0.0f;
        float t = (static_cast<float>(i - 1) + f) / LengthTableSize;
        out.push_back(curve.Evaluate(t));
    }
}

} // namespace packages::terrain
