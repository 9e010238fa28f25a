/*
 * Loads font faces from memory and turns their glyphs into distance fields, packed into one shared
 * atlas. GlyphAtlas::Get does the work on first use: it picks the font that has the character,
 * rasters at one of three sizes, finds room with Pack, copies the bitmap and stores the result
 * under a key. Later calls return the stored glyph. New pixels set the dirty flag and raise the
 * revision, which tells a user of the atlas to upload it again.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <ft2build.h>
#include <iterator>
#include <mutex>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

FT_Library Library() {
    static std::once_flag once;
    static FT_Library library = nullptr;
    // Runs once even when it fails, so later loads get null at once and report the error instead
    // of trying again.
    std::call_once(once, [] {
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            Log::Error("[Font] FreeType did not start");
            return;
        }
        // Must be set before any glyph is rendered. The "sdf" renderer works from outlines, "bsdf"
        // from bitmaps, and both need the same spread for the fields to match.
        FT_Int spread = GlyphAtlas::Spread;
        FT_Property_Set(library, "sdf", "spread", &spread);
        FT_Property_Set(library, "bsdf", "spread", &spread);
    });
    return library;
}

std::atomic<int> nextFontId{1};

} // namespace

Font::~Font() {
    // The face reads from data, which as a member is released only after this body has run.
    if (face != nullptr) {
        FT_Done_Face(static_cast<FT_Face>(face));
    }
}

Font::LoadResult Font::Load(const std::string& path) {
    LoadResult result;
    FT_Library lib = Library();
    if (lib == nullptr) {
        result.error = "FreeType is not available";
        return result;
    }
    auto bytes = ReadFileBytes(path, ReadCap::Font);
    if (!bytes.Ok()) {
        result.error = bytes.result.error == FileError::NotFound
                           ? "font file not found: " + path
                           : "font file unreadable: " + bytes.result.message;
        return result;
    }
    std::unique_ptr<Font> font(new Font());
    // FreeType does not copy the bytes of a memory face, so the font keeps them for as long as the
    // face lives.
    font->data.assign(bytes.value.begin(), bytes.value.end());
    FT_Face face = nullptr;
    if (font->data.empty() ||
        FT_New_Memory_Face(lib, font->data.data(), static_cast<FT_Long>(font->data.size()), 0, &face) != 0) {
        result.error = "not a usable font file: " + path;
        return result;
    }
    // units_per_EM is divided by below; it is zero for fonts without scalable outlines.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 || face->units_per_EM == 0) {
        FT_Done_Face(face);
        result.error = "font has no Unicode character map: " + path;
        return result;
    }
    font->face = face;
    const float em = float(face->units_per_EM);
    font->ascender = float(face->ascender) / em;
    font->descender = float(face->descender) / em;
    // Never less than ascender to descender, so lines don't overlap: with 0.8, -0.2 and a stated
    // height of 0.9, the result is 1.0.
    font->lineHeight = std::max(float(face->height) / em, font->ascender - font->descender);
    font->name = std::string(face->family_name != nullptr ? face->family_name : "font") +
                 (face->style_name != nullptr ? std::string(" ") + face->style_name : std::string());
    font->id = nextFontId++;
    result.font = std::move(font);
    return result;
}

bool Font::HasGlyph(char32_t codepoint) const {
    return face != nullptr && FT_Get_Char_Index(static_cast<FT_Face>(face), codepoint) != 0;
}

GlyphAtlas::GlyphAtlas(int s) : size(std::clamp(s, 64, 8192)) {}

float GlyphAtlas::RasterSize(float displaySize) {
    // Distance fields scale well upwards a little and downwards a lot; three rasters cover 8..200 px.
    if (displaySize <= 28.0f) {
        return 28.0f;
    }
    if (displaySize <= 56.0f) {
        return 56.0f;
    }
    return 96.0f;
}

bool GlyphAtlas::Pack(int w, int h, int& x, int& y) {
    if (w > size || h > size) {
        return false;
    }
    // Starts a new shelf when the row is full. With size 100, a 60x20 glyph goes to (0, 0); a 50
    // wide one would begin at 61 and not fit, so it goes to (0, 21). The spare texel keeps
    // filtering from picking up a neighbour.
    if (shelfX + w > size) {
        shelfY += shelfHeight + 1;
        shelfX = 0;
        shelfHeight = 0;
    }
    if (shelfY + h > size) {
        return false;
    }
    x = shelfX;
    y = shelfY;
    shelfX += w + 1;
    shelfHeight = std::max(shelfHeight, h);
    return true;
}

const Glyph& GlyphAtlas::Get(const Font& font, char32_t codepoint, float displaySize) {
    // If no font in the chain has the character, the first font stays the source and supplies its
    // missing-glyph shape. The chain must end in null.
    const Font* source = &font;
    for (const Font* f = &font; f != nullptr; f = f->fallback) {
        if (f->HasGlyph(codepoint)) {
            source = f;
            break;
        }
    }
    const float raster = RasterSize(displaySize);
    // Font id from bit 40, raster size in bits 32 to 39, codepoint below: id 1, size 28 and 'A'
    // give 0x11C00000041. Using the source's id lets fonts with a common fallback share its
    // glyphs.
    const std::uint64_t key = (std::uint64_t(source->id) << 40) | (std::uint64_t(raster) << 32) | codepoint;
    auto it = glyphs.find(key);
    if (it != glyphs.end()) {
        return it->second;
    }
    Glyph g;
    g.font = source;
    g.rasterSize = raster;
    auto face = static_cast<FT_Face>(source->face);
    if (face != nullptr && FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(raster)) == 0 &&
        FT_Load_Char(face, codepoint, FT_LOAD_NO_HINTING) == 0) {
        // FreeType advances are in 1/64 pixel. It is set before the blank test, so a space still
        // moves the pen.
        g.advance = float(face->glyph->advance.x) / 64.0f;
        const bool blank = face->glyph->outline.n_points == 0;
        if (!blank && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_SDF) == 0) {
            const FT_Bitmap& bmp = face->glyph->bitmap;
            int x = 0;
            int y = 0;
            const int w = static_cast<int>(bmp.width);
            const int h = static_cast<int>(bmp.rows);
            if (w > 0 && h > 0 && Pack(w, h, x, y)) {
                // Rows are added as the shelves come down, a block at a time.
                constexpr int RowBlock = 64;
                // (One row more than the glyph: filtering at its lower edge reads the row below.)
                const int rows = std::min(size, (y + h + RowBlock) / RowBlock * RowBlock);
                // The width never changes, so growing appends zeroed rows and leaves earlier
                // glyphs in place. A glyph ending at row 64 gets 128 rows, one ending at 40 gets
                // 64.
                if (rows > UsedHeight())
                    pixels.resize(static_cast<size_t>(rows) * size, 0);
                for (int row = 0; row < h; ++row) {
                    const unsigned char* src = bmp.buffer + row * bmp.pitch;
                    std::copy(src, src + w, &pixels[static_cast<size_t>(y + row) * size + x]);
                }
                g.valid = true;
                // bitmap_top counts upwards from the baseline, so it is negated for y down.
                g.offset = {float(face->glyph->bitmap_left), -float(face->glyph->bitmap_top)};
                g.size = {float(w), float(h)};
                g.uv = {float(x) / size, float(y) / size, float(x + w) / size, float(y + h) / size};
                dirty = true;
                ++revision;
            } else if (!full && w > 0) {
                full = true;
                Log::Warning("[Font] glyph atlas is full; further glyphs are not drawn");
            }
        }
    }
    // Failures are stored too, so a glyph without room is not rastered again on each call.
    // References into the map stay valid when it grows.
    return glyphs.emplace(key, g).first->second;
}

} // namespace engine
