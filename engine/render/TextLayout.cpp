/*
 * Turns UTF-8 text into positioned glyphs and line records for one font, size and optional box. It
 * first measures each code point through the atlas, then splits the measured run into ranges at
 * newlines and wrap points, and finally aligns each range and places its glyphs. Widths are
 * settled before anything is placed, because centering and right alignment need the finished line
 * width.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct Measured {
    char32_t cp;
    float advance;
    const Glyph* glyph;
};

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

} // namespace

// A missing font or a size that is zero, negative or not finite gives an empty layout without
// lines.
TextLayout LayoutText(GlyphAtlas& atlas, std::string_view utf8, const TextLayoutDef& def) {
    TextLayout layout;
    if (def.font == nullptr || !(def.size > 0.0f) || !std::isfinite(def.size)) {
        return layout;
    }
    const std::u32string text = DecodeUtf8(utf8);
    const float size = def.size;
    std::vector<Measured> chars;
    chars.reserve(text.size());
    for (char32_t cp : text) {
        char32_t shown = cp == U'\t' ? U' ' : cp;
        // Line breaks get an entry with no glyph, so indices into chars still match the decoded
        // code points, which firstChar relies on.
        if (cp == U'\n' || cp == U'\r') {
            chars.push_back({cp, 0.0f, nullptr});
            continue;
        }
        const Glyph& g = atlas.Get(*def.font, shown, size);
        // The atlas may hold the glyph at another size, so its metrics are scaled. A glyph
        // rastered at 24 and wanted at 30 has scale 1.25, and an advance of 12 becomes 15.
        float scale = g.rasterSize > 0.0f ? size / g.rasterSize : 1.0f;
        chars.push_back({shown, g.advance * scale + def.letterSpacing, &g});
    }

    const float maxWidth = def.wrap && def.box.x > 0.0f ? def.box.x : 0.0f;
    // Break into lines: [start, end) ranges of chars, trailing spaces excluded from the width.
    struct Range {
        int start;
        int end;
        float width;
    };
    std::vector<Range> ranges;
    int lineStart = 0;
    float width = 0.0f;
    int lastSpace = -1;
    float widthAtSpace = 0.0f;
    const int n = static_cast<int>(chars.size());
    for (int i = 0; i < n; ++i) {
        const Measured& m = chars[i];
        if (m.cp == U'\r') {
            continue;
        }
        if (m.cp == U'\n') {
            ranges.push_back({lineStart, i, width});
            lineStart = i + 1;
            width = 0.0f;
            lastSpace = -1;
            continue;
        }
        if (IsSpace(m.cp)) {
            lastSpace = i;
            // The width before the space, so a line broken here does not count it.
            widthAtSpace = width;
        }
        // Needing i > lineStart keeps at least one character on each line, even in a box narrower
        // than a glyph. The 0.01 absorbs float error for text that just fits.
        if (maxWidth > 0.0f && !IsSpace(m.cp) && width + m.advance > maxWidth + 0.01f && i > lineStart) {
            if (lastSpace >= lineStart) {
                ranges.push_back({lineStart, lastSpace, widthAtSpace});
                // The word after the space moves down and its width so far is added up again. With
                // "aa bb", advances of 10 and a limit of 45, the second b would reach 50: line one
                // becomes "aa" at width 20, and line two restarts with 10 for the first b.
                lineStart = lastSpace + 1;
                width = 0.0f;
                for (int k = lineStart; k < i; ++k) {
                    width += chars[k].advance;
                }
            } else {
                // A word with no space before it on the line is cut in front of the current
                // character.
                ranges.push_back({lineStart, i, width});
                lineStart = i;
                width = 0.0f;
            }
            lastSpace = -1;
        }
        width += m.advance;
    }
    // Also runs for empty text or text ending in a newline, so there is at least one line and the
    // height is never that of zero lines.
    ranges.push_back({lineStart, n, width});

    const float lineHeight = def.font->LineHeight(size) * def.lineSpacing;
    const float ascender = def.font->Ascender(size);
    const float totalHeight = lineHeight * float(ranges.size());
    float top = 0.0f;
    if (def.box.y > 0.0f) {
        if (def.verticalAlign == VAlign::Middle) {
            // Goes negative when the text is taller than the box, spilling equally above and
            // below: box 20 and text 30 give -5.
            top = (def.box.y - totalHeight) * 0.5f;
        } else if (def.verticalAlign == VAlign::Bottom) {
            top = def.box.y - totalHeight;
        }
        layout.overflow = totalHeight > def.box.y + 0.5f;
    }
    for (size_t li = 0; li < ranges.size(); ++li) {
        Range r = ranges[li];
        // Spaces at the end of a line take no room.
        int end = r.end;
        float w = r.width;
        while (end > r.start && IsSpace(chars[end - 1].cp)) {
            w -= chars[end - 1].advance;
            --end;
        }
        // Spacing was added after each character, and the last one's is not visible. Three
        // advances of 10 with spacing 2 sum to 36 and give a width of 34.
        w = std::max(w - (end > r.start ? def.letterSpacing : 0.0f), 0.0f);
        TextLine line;
        line.firstChar = r.start;
        line.charCount = end - r.start;
        line.width = w;
        line.baseline = top + lineHeight * float(li) + ascender;
        float x = 0.0f;
        if (def.box.x > 0.0f) {
            if (def.align == HAlign::Center) {
                x = (def.box.x - w) * 0.5f;
            } else if (def.align == HAlign::Right) {
                x = def.box.x - w;
            }
        }
        for (int i = r.start; i < end; ++i) {
            const Measured& m = chars[i];
            if (m.glyph == nullptr) {
                continue;
            }
            if (m.glyph->valid) {
                float scale = size / m.glyph->rasterSize;
                PlacedGlyph pg;
                pg.position = {x + m.glyph->offset.x * scale, line.baseline + m.glyph->offset.y * scale};
                pg.size = m.glyph->size * scale;
                pg.uv = m.glyph->uv;
                pg.scale = scale;
                pg.codepoint = m.cp;
                pg.line = static_cast<int>(li);
                layout.glyphs.push_back(pg);
            }
            // The pen moves even when the glyph has no picture to place.
            x += m.advance;
        }
        layout.size.x = std::max(layout.size.x, w);
        layout.lines.push_back(line);
    }
    layout.size.y = totalHeight;
    return layout;
}

// Without a box or wrapping, only newlines break the text. Empty text measures zero wide and one
// line high.
glm::vec2 MeasureText(GlyphAtlas& atlas, std::string_view utf8, const Font& font, float size) {
    TextLayoutDef def;
    def.font = &font;
    def.size = size;
    def.wrap = false;
    return LayoutText(atlas, utf8, def).size;
}

} // namespace engine
