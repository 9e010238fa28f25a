#pragma once

#include "engine/core/Behaviour.h"
#include "packages/terrain/FloatCurve.h"
#include "packages/terrain/MeshData.h"

#include <string>
#include <vector>

namespace packages::terrain {

enum class PlantShape { Cone, Sphere, Blades, Crystal, Lollipop, Palm };
enum class MeshMode { Static, Instanced };

// How one foliage set looks, all built from low-poly primitives.
struct FoliageSettings {
    PlantShape shape = PlantShape::Sphere;
    Vec4 colour{0.3f, 0.6f, 0.25f, 1.0f};
    Vec4 accentColour{0.4f, 0.7f, 0.3f, 1.0f}; // tips, snow caps, stripes, fruit
    Vec4 trunkColour{0.4f, 0.27f, 0.15f, 1.0f};
    float height = 3.0f;      // crown height (blades: blade length)
    float radius = 1.0f;      // crown radius (blades: tuft width)
    float trunkHeight = 0.8f; // 0: no trunk
    float trunkRadius = 0.15f;
    int tiers = 3; // cones stacked, blades per tuft, fronds per palm
    float minScale = 0.8f;
    float maxScale = 1.2f;
    bool randomYRotation = true;
    float zOffsetMin = 0.0f;
    float zOffsetMax = 0.0f;
    float tintVariation = 0.08f;
    unsigned seed = 1;
};

struct FoliageSet {
    std::string name;
    bool enabled = true;
    MeshMode meshMode = MeshMode::Static;
    float start = 0.0f; // percent of the course length where plants may begin
    float end = 100.0f;
    FloatCurve curve; // scale multiplier over the course length (0..1); at or below zero no plant grows
    FoliageSettings settings;
    std::vector<Vec3> positions;
};

struct PlantInstance {
    int set = 0;
    Vec3 position{0.0f};
    float scale = 1.0f;
    float yRotationDegrees = 0.0f;
    Vec4 colourTint{1.0f};
};

// Keeps the riding plane (z = 0) clear: a plant stands with its whole footprint further back than
// behind, except low grass (blades no taller than lowHeight), which may stand in front but no nearer
// the camera than front (the ground's front face), so it never floats in the air.
struct PlaneClearance {
    bool enabled = false;
    float behind = 0.45f;
    float lowHeight = 0.8f;
    float front = 0.6f;
};

class FoliageGenerator : public engine::Behaviour {
public:
    std::vector<FoliageSet> sets;
    PlaneClearance clearance;

    // The stretch of x the percentages and the curve refer to. Left unset on the "Terrain" object, it is
    // the extent of the ground there.
    void SetCourseRange(float minX, float maxX);
    void Awake() override { attached = true; }

    // Places every enabled set at its stored positions. With replace, earlier plants go first.
    const std::vector<PlantInstance>& GenerateAll(bool replace);
    const std::vector<PlantInstance>& Plants() const { return plants; }
    // Tall plants the last GenerateAll moved back to keep the riding plane clear, per set index.
    const std::vector<int>& Moved() const { return moved; }
    void Clear() { plants.clear(); }

    // One static batch per set that has plants, named after the set.
    std::vector<MeshData> BuildMeshes() const;

private:
    bool attached = false;
    bool rangeSet = false;
    float minX = 0.0f;
    float maxX = 0.0f;
    std::vector<PlantInstance> plants;
    std::vector<int> moved;
    std::vector<FoliageSettings> placedSettings; // the settings each placed set used, by set index
};

// How far a plant of this look reaches from its stem in x and z at scale 1, any turn included.
float PlantReach(const FoliageSettings& settings);

// A single plant of the given look at the origin, scale 1 (for previews and the garage).
MeshData BuildPlantMesh(const FoliageSettings& settings);

} // namespace packages::terrain
