#pragma once

#include "engine/core/Behaviour.h"
#include "packages/terrain/SplineController.h"

#include <optional>

namespace engine {
class Object;
}

namespace packages::terrain {

// The "Terrain" object's generator: it combines the curves of the SplineController beside it once and
// hands the same outline to the colliders and the meshes, so what is seen is what is ridden.
class TerrainGenerator : public engine::Behaviour {
public:
    SamplingSettings sampling;

    // Computed on first use after the curves changed; Invalidate() after adding curves.
    const Outline& CombinedOutline();
    void Invalidate() { outline.reset(); }

private:
    std::optional<Outline> outline;
};

// The ground of an object: its TerrainGenerator's outline, else its SplineController's, else nothing.
Outline GroundOf(engine::Object& object);

} // namespace packages::terrain
