#pragma once

#include "engine/core/Utf8.h"
#include "engine/render/Font.h"

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextLayoutDef {
    const Font* font = nullptr;
    float size = 24.0f;  // pixels per em
    glm::vec2 box{0.0f}; // width and height of the rectangle; 0 width: no wrapping, no alignment width
    HAlign align = HAlign::Left;
    VAlign verticalAlign = VAlign::Top;
    bool wrap = true;
    float lineSpacing = 1.0f;   // multiplies the font's line height
    float letterSpacing = 0.0f; // extra pixels after every glyph
};

struct PlacedGlyph {
    glm::vec2 position{0.0f}; // top-left of the quad relative to the box's top-left
    glm::vec2 size{0.0f};
    glm::vec4 uv{0.0f};
    float scale = 1.0f; // display size / raster size (for the distance-field range)
    char32_t codepoint = 0;
    int line = 0;
};

struct TextLine {
    int firstChar = 0; // index into the decoded text
    int charCount = 0;
    float width = 0.0f;
    float baseline = 0.0f; // y of the baseline relative to the box top
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    glm::vec2 size{0.0f};  // extent of the laid-out text
    bool overflow = false; // more lines than fit the box height
};

// Lays text out in a box: explicit line breaks, word wrapping at spaces (words wider than the box
// break between letters), horizontal and vertical alignment. No markup is interpreted.
TextLayout LayoutText(GlyphAtlas& atlas, std::string_view utf8, const TextLayoutDef& def);
// Width and height the text needs on one line per explicit break.
glm::vec2 MeasureText(GlyphAtlas& atlas, std::string_view utf8, const Font& font, float size);

} // namespace engine
