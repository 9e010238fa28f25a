#pragma once

#include "engine/core/Math.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace engine {

// The UI's look in one file: named colours, fonts and sizes (content/ui/skin.json).
//
//   { "colors": { "accent": "#FF9A3C", "panel": "#121826E0" },
//     "fonts":  { "regular": "content/fonts/NotoSans-Regular.ttf" },
//     "sizes":  { "radius": 22, "text": 34 } }
class Skin {
public:
    std::map<std::string, Vec4> colors;
    std::map<std::string, std::string> fonts; // paths relative to the game folder
    std::map<std::string, float> sizes;

    // A missing name logs once and gives the fallback.
    Vec4 Color(const std::string& name, Vec4 fallback = Vec4(1.0f, 0.0f, 1.0f, 1.0f)) const;
    float Size(const std::string& name, float fallback = 0.0f) const;

    // The look used when the file cannot be read.
    static Skin Default();

private:
    mutable std::set<std::string> reported;
};

struct SkinResult {
    std::optional<Skin> skin;
    std::string error; // names the source, the path inside it and the problem
};

// Strict: unknown sections, wrong types, malformed colours, unsafe font paths and out-of-range
// sizes are errors.
SkinResult ParseSkin(std::string_view json, const std::string& sourceName);
SkinResult LoadSkin(const std::string& path);
// "#RRGGBB" or "#RRGGBBAA".
std::optional<Vec4> ParseColor(std::string_view text);

} // namespace engine
