/*
 * Sorts the keys by time once, on construction, so that each lookup can use a binary search and
 * blend the two neighbouring keys.
 */
#include "packages/terrain/FloatCurve.h"

#include <algorithm>

namespace packages::terrain {

FloatCurve::FloatCurve(std::vector<Key> k) : keys(std::move(k)) {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

float FloatCurve::Evaluate(float time) const {
    if (keys.empty()) {
        return 1.0f;
    }
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    // The end checks guarantee a key on both sides. Keys sharing a time make a jump, because the
    // last of them becomes a.
    auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& b = *it;
    const Key& a = *(it - 1);
    float span = b.time - a.time;
    float f = span > 0.0f ? (time - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * f;
}

} // namespace packages::terrain
