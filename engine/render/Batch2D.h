#pragma once

#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace engine {

class Shader;

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + w, y + h}; }
    glm::vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool Contains(const glm::vec2& p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    Rect Intersect(const Rect& o) const;
    Rect Inset(float d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
    bool operator==(const Rect&) const = default;
};

// A part of a texture.
struct Sprite {
    TexturePtr texture;
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f}; // u0, v0, u1, v1 (v0 at the top of the picture)
    // Colours already multiplied by alpha, as a render target's edges are after multisampling
    // against a transparent background; drawn as they are, those edges would show a dark fringe.
    bool premultiplied = false;
    glm::vec2 NativeSize() const;
    // The resolved colour of a render target (a thumbnail), upright.
    static Sprite FromRenderTarget(const RenderTarget& target);
};

// Fill of a shape: one colour, or a gradient from top to bottom (or left to right).
struct Fill {
    glm::vec4 a{1.0f};
    glm::vec4 b{1.0f};
    bool horizontal = false;

    Fill() = default;
    Fill(const glm::vec4& c) : a(c), b(c) {}
    static Fill Vertical(const glm::vec4& top, const glm::vec4& bottom) { return {top, bottom, false}; }
    static Fill Horizontal(const glm::vec4& left, const glm::vec4& right) { return {left, right, true}; }

private:
    Fill(const glm::vec4& x, const glm::vec4& y, bool h) : a(x), b(y), horizontal(h) {}
};

struct TextStyle {
    glm::vec4 color{1.0f};
    float outlineWidth = 0.0f; // pixels
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec2 shadowOffset{0.0f}; // pixels; zero offset and zero blur: no shadow
    float shadowBlur = 0.0f;
    glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.5f};
    float weight = 0.0f; // pixels of extra thickness (faux bold), may be negative
};

// Screen-space 2D drawing for the UI, in pixels with the origin at the top-left, drawn as if in
// submission order. Each kind of quad (plain colour, picture, rounded shape, radial fill, glyph) has
// its own small shader, and a quad joins an earlier draw call of its kind when nothing drawn since
// overlaps it, so a screen of panels, icons and text takes a handful of calls.
// Shapes are distance fields evaluated per pixel: crisp edges at any scale, soft shadows for free.
// Only the band along a shape's edge pays for that: its inside is drawn as plain colour, and the
// empty inside of an outline is not drawn at all. Building the stream needs no GL; Flush does.
class Batch2D {
public:
    explicit Batch2D(GlyphAtlas& atlas);
    ~Batch2D();
    Batch2D(const Batch2D&) = delete;
    Batch2D& operator=(const Batch2D&) = delete;

    GlyphAtlas& Atlas() { return atlas; }

    void FillRect(const Rect& r, const Fill& fill);
    void FillRoundedRect(const Rect& r, float radius, const Fill& fill);
    void StrokeRoundedRect(const Rect& r, float radius, float width, const Fill& fill);
    // A soft shadow under a rounded rectangle: blur in pixels, spread grows the shape.
    void DrawShadow(const Rect& r, float radius, float blur, const glm::vec4& color,
                    const glm::vec2& offset = {0.0f, 0.0f}, float spread = 0.0f);
    void FillCircle(const glm::vec2& center, float radius, const Fill& fill);
    void StrokeCircle(const glm::vec2& center, float radius, float width, const Fill& fill);
    // Part of a disc or ring, clockwise from 12 o'clock; amount 0..1 (radial fill, progress rings).
    void FillRadial(const glm::vec2& center, float radius, float amount, const Fill& fill,
                    float ringWidth = 0.0f);
    void DrawLine(const glm::vec2& a, const glm::vec2& b, float width, const glm::vec4& color);
    void DrawSprite(const Sprite& sprite, const Rect& r, const glm::vec4& tint = glm::vec4(1.0f),
                    float cornerRadius = 0.0f);
    void DrawImage(const TexturePtr& texture, const Rect& r, const glm::vec4& tint = glm::vec4(1.0f));
    // Text laid out for a box whose top-left is `origin`.
    void DrawText(const TextLayout& layout, const glm::vec2& origin, const TextStyle& style);
    // Layout and draw in one go.
    TextLayout DrawText(std::string_view utf8, const Rect& box, const TextLayoutDef& def,
                        const TextStyle& style);
    // Screen-space particles (x, y in pixels) as soft round sprites.
    void DrawParticles(const ParticleEmitter& emitter, const Sprite* sprite = nullptr);

    // Clip rectangles nest by intersection; alpha multiplies into everything drawn (fade groups).
    void PushClip(const Rect& r);
    void PopClip();
    void PushAlpha(float alpha);
    void PopAlpha();
    float Alpha() const { return alphaStack.back(); }
    const Rect& Clip() const { return clipStack.back(); }

    // Draws what was collected into the bound framebuffer of the given pixel size, then clears.
    // Returns the number of draw calls made. Needs a current GL context.
    int Flush(int width, int height);
    // Drops what was collected without drawing (headless frames).
    void Clear();

    // What Flush would do with the current contents: for tests and the debug overlay.
    int PendingDrawCalls() const { return commandCount; }
    int PendingQuads() const { return static_cast<int>(vertices.size() / 4); }
    int LastDrawCalls() const { return lastDrawCalls; }

    struct Vertex {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec4 color;
        glm::vec4 shape; // kind, radius, border width, softness
        glm::vec4 local; // position relative to the shape centre, half size
        glm::vec4 extra; // kind-specific (radial fill amount, distance-field range)
    };

private:
    static constexpr int VariantCount = 6;

    struct Command {
        int variant = 0;
        unsigned texture = 0;
        TexturePtr keepAlive;
        std::vector<std::uint32_t> quads;
    };

    void Quad(const Rect& quad, const glm::vec4& uv, const Fill& fill, const glm::vec4& shape,
              const glm::vec2& center, const glm::vec2& half, const glm::vec4& extra,
              const TexturePtr& texture, bool inside = false);
    // A rounded shape in pieces: the edge band through the distance field, the part certainly covered
    // (within `edge` of the outline, inwards) as plain colour when `fillInside`, else left out.
    void ShapeQuads(const Rect& shapeRect, float margin, float edge, bool fillInside, const Fill& fill,
                    const glm::vec4& shape);
    // insideOf: for a plain piece inside a shape, the shape's own kind, which may draw it too; else -1.
    Command& CommandFor(int variant, int insideOf, unsigned texture, const TexturePtr& keepAlive,
                        const Rect& visible);
    void EnsureGl();

    GlyphAtlas& atlas;
    std::vector<Vertex> vertices;
    std::vector<Rect> quadRects;
    std::vector<Command> commands; // the first commandCount are in use; the rest keep their storage
    int commandCount = 0;
    std::vector<std::uint32_t> indices;
    std::vector<Rect> clipStack;
    std::vector<float> alphaStack;
    int lastDrawCalls = 0;

    std::unique_ptr<Shader> shaders[VariantCount];
    TexturePtr atlasTexture;
    std::uint64_t atlasRevision = ~0ull;
    unsigned vao = 0;
    unsigned vbo = 0;
    unsigned ibo = 0;
    size_t vboCapacity = 0;
    size_t iboCapacity = 0;
};

} // namespace engine
