#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class GlyphAtlas;

// A TrueType face loaded through FreeType. Glyphs are rendered as signed distance fields into a
// shared GlyphAtlas, so one raster serves many display sizes, outlines and soft shadows.
class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    struct LoadResult {
        std::unique_ptr<Font> font;
        std::string error;
    };
    static LoadResult Load(const std::string& path);

    const std::string& Name() const { return name; }
    bool HasGlyph(char32_t codepoint) const;
    // Vertical metrics at a pixel size.
    float Ascender(float size) const { return ascender * size; }
    float Descender(float size) const { return descender * size; }
    float LineHeight(float size) const { return lineHeight * size; }
    // Where a glyph is missing (icons inside text, other scripts), this font is asked next.
    void SetFallback(const Font* font) { fallback = font; }
    const Font* Fallback() const { return fallback; }
    int Id() const { return id; }

private:
    friend class GlyphAtlas;
    Font() = default;

    void* face = nullptr; // FT_Face
    std::vector<unsigned char> data;
    std::string name;
    float ascender = 0.8f;
    float descender = -0.2f;
    float lineHeight = 1.2f;
    const Font* fallback = nullptr;
    int id = 0;
};

struct Glyph {
    bool valid = false; // false: nothing to draw (space, or no room left in the atlas)
    const Font* font = nullptr;
    float advance = 0.0f;   // at the raster size, pixels
    glm::vec2 offset{0.0f}; // top-left of the bitmap relative to the pen on the baseline, y down
    glm::vec2 size{0.0f};   // bitmap size in raster pixels (includes the distance-field padding)
    glm::vec4 uv{0.0f};     // u0, v0, u1, v1
    float rasterSize = 0.0f;
};

// One single-channel atlas for every font and size. Shelf-packed on the CPU; the UI batch uploads
// it when Dirty(). When full it logs once and later glyphs draw as nothing rather than failing.
class GlyphAtlas {
public:
    explicit GlyphAtlas(int size = 2048);

    // Distance-field spread in raster pixels on each side of the outline.
    static constexpr int Spread = 6;
    const Glyph& Get(const Font& font, char32_t codepoint, float displaySize);
    // The raster size used for a display size (glyphs are stored at a few sizes only).
    static float RasterSize(float displaySize);

    int Size() const { return size; }
    // The rows in use from the top, size pixels wide (the rows below hold nothing yet and are
    // neither kept in memory nor uploaded).
    const std::vector<std::uint8_t>& Pixels() const { return pixels; }
    int UsedHeight() const { return static_cast<int>(pixels.size() / static_cast<size_t>(size)); }
    bool Dirty() const { return dirty; }
    void MarkClean() { dirty = false; }
    bool Full() const { return full; }
    int GlyphCount() const { return static_cast<int>(glyphs.size()); }
    std::uint64_t Revision() const { return revision; }

private:
    bool Pack(int w, int h, int& x, int& y);

    int size;
    std::vector<std::uint8_t> pixels;
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    int shelfX = 0;
    int shelfY = 0;
    int shelfHeight = 0;
    bool dirty = true;
    bool full = false;
    std::uint64_t revision = 0;
};

} // namespace engine
