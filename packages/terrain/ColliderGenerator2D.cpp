#include "packages/terrain/ColliderGenerator2D.h"

#include "engine/physics/PhysicsWorld.h"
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

std::vector<engine::Body*> ColliderGenerator2D::Build(engine::PhysicsWorld& world, const Outline& outline,
                                                      const void* group, float friction) const {
    std::vector<engine::Body*> bodies;
    for (ChainLoop& chain : Generate(outline)) {
        engine::BodyDef def;
        def.type = engine::BodyType::Static;
        def.layer = layer;
        def.group = group;
        def.name = chain.hole ? "GroundHole" : "Ground";
        engine::Body* body = world.CreateBody(def);
        engine::ColliderDef collider;
        collider.friction = friction;
        // Already wound for the one-sided chains; AsGiven keeps it that way.
        if (!body->AddChain(std::move(chain.vertices), true, engine::ChainSurface::AsGiven, collider)) {
            world.DestroyBody(body);
            continue;
        }
        bodies.push_back(body);
    }
    return bodies;
}

} // namespace packages::terrain
