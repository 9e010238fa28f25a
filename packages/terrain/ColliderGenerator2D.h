#pragma once

#include "engine/core/Behaviour.h"
#include "packages/terrain/Outline.h"

#include <vector>

namespace engine {
class Body;
class PhysicsWorld;
} // namespace engine

namespace packages::terrain {

// One closed chain of ground. One-sided chains collide on the right of their direction, so outer contours run
// counter-clockwise and holes clockwise: the solid side is always the ground and riders meet it from above.
struct ChainLoop {
    std::vector<Vec2> vertices;
    bool hole = false;
};

class ColliderGenerator2D : public engine::Behaviour {
public:
    int layer = 8;
    float minEdge = 0.05f;

    // Rewinds whatever it is given; an outline from elsewhere may be wound either way.
    std::vector<ChainLoop> Generate(const Outline& outline) const;

    // One static body per chain on `layer`, grouped under `group`. The bodies belong to the world.
    std::vector<engine::Body*> Build(engine::PhysicsWorld& world, const Outline& outline,
                                     const void* group = nullptr, float friction = 0.9f) const;

    // On the "Terrain" object: chains for the ground of its TerrainGenerator (or SplineController) in the
    // world's physics, replacing earlier ones. Returns how many chains were made.
    size_t Generate();
    const std::vector<engine::Body*>& Bodies() const { return bodies; }
    void OnDestroy() override { Clear(); }
    void Clear();

private:
    std::vector<engine::Body*> bodies;
    engine::PhysicsWorld* physics = nullptr;
};

} // namespace packages::terrain
