#include "packages/terrain/ColliderGenerator2D.h"

#include "packages/terrain/SplineController.h"

#include <algorithm>

namespace packages::terrain {

std::vector<ChainLoop> ColliderGenerator2D::Generate(const Outline& outline) const {
    std::vector<ChainLoop> chains;
    auto add = [&](const Contour& contour, bool hole) {
        ChainLoop chain{contour, hole};
        RemoveShortEdges(chain.vertices, minEdge);
        if (chain.vertices.size() < 3) {
            return;
        }
        bool ccw = SignedArea(chain.vertices) > 0.0f;
        if (ccw == hole) {
            std::reverse(chain.vertices.begin(), chain.vertices.end());
        }
        chains.push_back(std::move(chain));
    };
    for (const GroundPolygon& polygon : outline.polygons) {
        add(polygon.outer, false);
        for (const Contour& h : polygon.holes) {
            add(h, true);
        }
    }
    return chains;
}

} // namespace packages::terrain
