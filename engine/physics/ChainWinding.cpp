/*
 * Decides the order of a chain's points so that its solid side, the right of each edge, faces
 * where the surface kind says. Surface kinds that do not suit an open or closed chain are first
 * swapped for ones that do, then the list is reversed in place if it runs the wrong way.
 */
#include "engine/physics/ChainWinding.h"

#include <algorithm>

namespace engine {

double SignedArea2(const std::vector<Vec2>& points) {
    double sum = 0;
    for (size_t i = 0, n = points.size(); i < n; ++i) {
        const Vec2& a = points[i];
        // The modulo joins the last point to the first. The unit square taken counter-clockwise
        // sums to 2, reversed to -2.
        const Vec2& b = points[(i + 1) % n];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum;
}

void NormaliseChainWinding(std::vector<Vec2>& points, ChainSurface surface, bool closed) {
    if (points.size() < 2)
        return;
    if (closed && surface == ChainSurface::Ground)
        surface = ChainSurface::Outline;
    if (!closed && surface == ChainSurface::Outline)
        surface = ChainSurface::Ground;
    // An open ceiling must run towards +x, which puts the right-hand side downwards; it has no
    // enclosed area to test.
    if (!closed && surface == ChainSurface::Hole) {
        if (points.back().x < points.front().x)
            std::reverse(points.begin(), points.end());
        return;
    }
    switch (surface) {
    case ChainSurface::Outline:
        // Counter-clockwise: the right of each edge is the outside.
        if (SignedArea2(points) < 0)
            std::reverse(points.begin(), points.end());
        break;
    case ChainSurface::Hole:
        if (SignedArea2(points) > 0)
            std::reverse(points.begin(), points.end());
        break;
    case ChainSurface::Ground:
        // Walking towards -x puts the right-hand side upwards.
        if (points.back().x > points.front().x)
            std::reverse(points.begin(), points.end());
        break;
    case ChainSurface::AsGiven:
        break;
    }
}

} // namespace engine
