/*
 * Turns a ground outline into static chain bodies in the physics world. The Generate that takes an
 * outline only computes consistently wound chains, Build makes a body from each, and the Generate
 * without arguments runs both for this object and remembers the result. Clear destroys only the
 * bodies remembered that way; those from a direct Build call are not tracked here.
 */
#include "packages/terrain/ColliderGenerator2D.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/ChainWinding.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "packages/terrain/SplineController.h"
#include "packages/terrain/TerrainGenerator.h"

#include <algorithm>

namespace packages::terrain {

std::vector<ChainLoop> ColliderGenerator2D::Generate(const Outline& outline) const {
    std::vector<ChainLoop> chains;
    auto add = [&](const Contour& contour, bool hole) {
        ChainLoop chain{contour, hole};
        // Short edges go first because their removal can leave fewer than three vertices, and such
        // a contour is dropped.
        RemoveShortEdges(chain.vertices, minEdge);
        if (chain.vertices.size() < 3) {
            return;
        }
        engine::NormaliseChainWinding(
            chain.vertices, hole ? engine::ChainSurface::Hole : engine::ChainSurface::Outline, true);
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
        // Generate already wound it the one way every chain collider is wound; AsGiven keeps that.
        if (!body->AddChain(std::move(chain.vertices), true, engine::ChainSurface::AsGiven, collider)) {
            // A refused chain would leave a body without a collider, so the body goes too. The
            // result can be shorter than the list of chains.
            world.DestroyBody(body);
            continue;
        }
        bodies.push_back(body);
    }
    return bodies;
}

size_t ColliderGenerator2D::Generate() {
    // Clearing comes first, so a call that finds no physics still leaves no earlier ground behind.
    Clear();
    auto* system = GetWorld().GetSystem<engine::PhysicsSystem>();
    if (!system) {
        engine::Log::Warning("[Terrain] no physics in this world: the ground gets no colliders");
        return 0;
    }
    physics = &system->Physics();
    Outline ground = GroundOf(GetObject());
    if (ground.Empty()) {
        // Only cuts, or nothing at all: a bike would fall for ever, so say so where it can be found.
        engine::Log::Warning("[Terrain] the course has no ground");
    }
    // Runs for an empty outline too, which yields no bodies and a count of 0.
    bodies = Build(*physics, ground, &GetObject());
    return bodies.size();
}

// physics is null until Generate has found a world and again after this, so a repeated call does
// nothing.
void ColliderGenerator2D::Clear() {
    if (physics) {
        for (engine::Body* body : bodies) {
            physics->DestroyBody(body);
        }
    }
    bodies.clear();
    physics = nullptr;
}

} // namespace packages::terrain
