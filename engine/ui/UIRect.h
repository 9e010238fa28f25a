/*
 * A rectangle stored as two corners, with size and centre worked out on demand and edges counted
 * as inside.
 */
#pragma once

#include "engine/core/Math.h"

#include <algorithm>

namespace engine {

// An axis-aligned rectangle. In canvas units y grows upwards; in screen pixels it grows downwards.
struct UIRect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    static UIRect FromPositionSize(Vec2 position, Vec2 size) { return {position, position + size}; }
    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    // Negated comparisons make NaN corners count as empty.
    bool Empty() const { return !(max.x > min.x) || !(max.y > min.y); }
    UIRect Intersect(const UIRect& o) const {
        UIRect r{glm::max(min, o.min), glm::min(max, o.max)};
        // Disjoint boxes would come out inverted: 0..10 and 20..30 give min 20 and max 10, which
        // this turns into an empty 20..20.
        r.max = glm::max(r.max, r.min);
        return r;
    }
    UIRect Inset(float by) const { return {min + Vec2(by), max - Vec2(by)}; }
    bool operator==(const UIRect&) const = default;
};

} // namespace engine
