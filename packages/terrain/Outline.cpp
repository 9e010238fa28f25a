/*
 * Measures a combined outline: area, bounds, and the height of the ground at a given x. Area and
 * SurfaceHeightAt rely on the winding, outer contours counter-clockwise and holes clockwise, which
 * tells solid from hollow without further tests. The bounds work with either winding.
 */
#include "packages/terrain/Outline.h"

#include <algorithm>

namespace packages::terrain {

// Shoelace sum, taken in double because large products nearly cancel far from the origin. A unit
// square gives 1, or -1 when reversed; an empty contour gives 0.
float SignedArea(const Contour& c) {
    double a = 0.0;
    for (size_t i = 0, n = c.size(); i < n; ++i) {
        const Vec2& p = c[i];
        const Vec2& q = c[(i + 1) % n];
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return static_cast<float>(a * 0.5);
}

float Outline::Area() const {
    float a = 0.0f;
    for (const GroundPolygon& p : polygons) {
        a += SignedArea(p.outer);
        for (const Contour& h : p.holes) {
            // Holes run clockwise and add a negative area: a 4 by 4 square with a 1 by 1 hole
            // gives 16 - 1 = 15.
            a += SignedArea(h);
        }
    }
    return a;
}

namespace {
template <typename F> void ForEachPoint(const Outline& o, F f) {
    for (const GroundPolygon& p : o.polygons) {
        for (const Vec2& v : p.outer) {
            f(v);
        }
        for (const Contour& h : p.holes) {
            for (const Vec2& v : h) {
                f(v);
            }
        }
    }
}
} // namespace

Vec2 Outline::Min() const {
    if (Empty()) {
        return Vec2(0.0f);
    }
    Vec2 m(1e30f);
    ForEachPoint(*this, [&](const Vec2& v) { m = glm::min(m, v); });
    return m;
}

Vec2 Outline::Max() const {
    if (Empty()) {
        return Vec2(0.0f);
    }
    Vec2 m(-1e30f);
    ForEachPoint(*this, [&](const Vec2& v) { m = glm::max(m, v); });
    return m;
}

bool SurfaceHeightAt(const Outline& outline, float x, float& height, float below) {
    bool found = false;
    float best = -1e30f;
    auto scan = [&](const Contour& c) {
        for (size_t i = 0, n = c.size(); i < n; ++i) {
            Vec2 a = c[i];
            Vec2 b = c[(i + 1) % n];
            // Skipping vertical edges keeps the division below from hitting zero. Both ends count
            // as inside, so an x exactly on a vertex still finds its edge.
            if (a.x == b.x || x < std::min(a.x, b.x) || x > std::max(a.x, b.x)) {
                continue;
            }
            // A surface edge has the solid side below it: with outer contours counter-clockwise and holes
            // clockwise, that is every edge running towards -x.
            if (b.x >= a.x) {
                continue;
            }
            float y = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
            if (y <= below && y > best) {
                best = y;
                found = true;
            }
        }
    };
    for (const GroundPolygon& p : outline.polygons) {
        scan(p.outer);
        for (const Contour& h : p.holes) {
            scan(h);
        }
    }
    // On failure height keeps the caller's value.
    if (found) {
        height = best;
    }
    return found;
}

} // namespace packages::terrain
