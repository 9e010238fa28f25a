#pragma once

#include "packages/terrain/FloatCurve.h"
#include "packages/terrain/FoliageGenerator.h"
#include "packages/terrain/MeshGenerator.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace packages::terrain {

// The plank or end-post look of a bridge: a box of this size in this colour.
struct BridgePartLook {
    Vec3 size{0.5f, 0.15f, 1.5f};
    Vec4 colour{0.55f, 0.36f, 0.2f, 1.0f};
    Vec4 accentColour{0.45f, 0.28f, 0.15f, 1.0f}; // rope, nails, stripes
};

struct SkyLook {
    Vec4 top{0.35f, 0.6f, 0.9f, 1.0f};
    Vec4 horizon{0.75f, 0.88f, 0.98f, 1.0f};
    Vec4 bottom{0.9f, 0.95f, 1.0f, 1.0f};
    float horizonHeight = 0.45f; // 0 bottom of the screen .. 1 top
};

// The looping material: a flat colour with a repeating pattern drawn in code.
struct MaterialLook {
    std::string name;
    Vec4 baseColour{0.5f, 0.5f, 0.5f, 1.0f};
    Vec4 patternColour{0.4f, 0.4f, 0.4f, 1.0f};
    std::string pattern = "Plain"; // Plain, Stripes, Dots, Bricks, Facets, Waves
    float patternScale = 1.0f;
};

// The placed props in the theme's colours (the Tree prop wears the theme's first foliage set).
struct PropLook {
    Vec4 wood{0.55f, 0.36f, 0.2f, 1.0f};
    Vec4 paint{0.95f, 0.8f, 0.3f, 1.0f}; // sign boards
    Vec4 wall{0.92f, 0.88f, 0.8f, 1.0f}; // the windmill's tower
    Vec4 roof{0.9f, 0.2f, 0.18f, 1.0f};
    Vec4 rock{0.52f, 0.5f, 0.48f, 1.0f};
    Vec4 rockTop{0.45f, 0.6f, 0.3f, 1.0f}; // moss, snow, sugar on the rock's crown
};

// What a hazard (the DeadZone item) looks like: water, spikes or a pit.
enum class HazardKind { Water, Spikes, Pit };
struct HazardLook {
    HazardKind kind = HazardKind::Water;
    Vec4 colour{0.16f, 0.5f, 0.75f, 1.0f};
    Vec4 accent{0.8f, 0.95f, 1.0f, 1.0f}; // foam, spike tips, the pit's rim
};

struct TerrainTheme {
    int ID = 0;
    std::string name; // AUTUMN, BEACH, FOREST, GEM, WINTER, CANDY, SHEEP
    SkyLook sky;
    GroundLook ground;
    MaterialLook material;
    std::vector<FoliageSettings> foliageSettings;
    std::vector<FloatCurve> curves;
    BridgePartLook bridgePart;
    BridgePartLook bridgeEdgePart;
    PropLook props;
    HazardLook hazard;
};

struct ThemeReadResult {
    std::vector<TerrainTheme> themes;
    std::string error; // "<file>: <path>: <problem>" when the file was refused

    bool Ok() const { return error.empty(); }
};

ThemeReadResult ParseThemes(std::string_view text, std::string_view fileName);
ThemeReadResult LoadThemeFile(const std::string& path);

// A complete theme built into the game, for when the theme file cannot be read.
const TerrainTheme& BuiltInTheme();

// The first theme with that name, else the first theme; null only for an empty list.
const TerrainTheme* FindTheme(const std::vector<TerrainTheme>& themes, std::string_view name);

} // namespace packages::terrain
