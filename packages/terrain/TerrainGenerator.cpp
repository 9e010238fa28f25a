/*
 * Supplies an object's ground outline, building it from the sibling SplineController on first
 * request and keeping it for later calls.
 */
#include "packages/terrain/TerrainGenerator.h"

#include "engine/core/Object.h"

namespace packages::terrain {

const Outline& TerrainGenerator::CombinedOutline() {
    if (!outline) {
        SplineController* controller = GetObject().GetComponent<SplineController>();
        outline = controller ? controller->CombinedOutline(sampling) : Outline{};
    }
    return *outline;
}

// The generator comes first because it applies its own sampling settings; a lone controller is
// combined afresh with the defaults.
Outline GroundOf(engine::Object& object) {
    if (auto* generator = object.GetComponent<TerrainGenerator>()) {
        return generator->CombinedOutline();
    }
    if (auto* controller = object.GetComponent<SplineController>()) {
        return controller->CombinedOutline();
    }
    return {};
}

} // namespace packages::terrain
