/*
 * Collects axis-aligned quads on the CPU and draws them in as few GL calls as their overlaps
 * allow. Shapes, sprites, text and particles all end up in Quad, which clips, applies the group
 * alpha, picks a shader variant and lets CommandFor file the quad under an existing or a new
 * command. Flush then uploads the shared vertices, builds the indices in command order, draws and
 * clears. A quad's index in quadRects times four is its first vertex, so both arrays have to grow
 * together. Clip and alpha take effect when a quad is added, not at Flush.
 */
#include "engine/render/Batch2D.h"

#include "engine/render/Shader.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <epoxy/gl.h>
#include <glm/gtc/constants.hpp>
#include <string>

namespace engine {

namespace {

// What the caller asks for, carried as a float in shape.x. Quad turns it into a Variant; the
// fragment shader does not use it.
enum Kind { KindSolid = 0, KindImage = 1, KindShape = 2, KindGlyph = 3 };
// The values serve both as the VARIANT define and as the index into shaders, so they must agree
// with the #if tests in FragmentSource and stay below VariantCount.
enum Variant {
    VariantSolid = 0,
    VariantImage = 1,
    VariantRoundedImage = 2,
    VariantShape = 3,
    VariantRadial = 4,
    VariantGlyph = 5
};

// How far back a quad may look for a draw call of its kind, in quads drawn since: beyond that a new
// call is cheaper than the search.
constexpr int LookBackQuads = 256;
// Pixels of a plain inside piece worth shading through the distance field rather than a call of its own.
constexpr float SmallInsidePiece = 4096.0f;

// The base clip runs from -Huge to +Huge, so Intersect needs no special case for "no clip". It has
// to be finite: with infinity, x + w would be NaN.
constexpr float Huge = 1.0e7f;
// Stands for the glyph atlas in a command until Flush knows its GL name.
constexpr unsigned GlyphTexture = ~0u;

// Positions arrive in pixels with y growing down: on a screen 200 high, y = 50 becomes 1 - 50 /
// 200 * 2 = 0.5, in the upper half. Shape and extra are flat because Quad gives all four corners
// the same values.
const char* VertexSource = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aLocal;
layout(location = 5) in vec4 aExtra;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vShape;
out vec4 vLocal;
flat out vec4 vExtra;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vLocal = aLocal;
    vExtra = aExtra;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// One source, compiled once per variant: the software rasteriser runs every branch of a shader for
// every pixel, so each kind of quad gets a program with only its own maths.
const char* FragmentSource = R"(
in vec2 vUv;
in vec4 vColor;
flat in vec4 vShape;
in vec4 vLocal;
flat in vec4 vExtra;
uniform sampler2D uTexture;
out vec4 outColor;

float RoundBox(vec2 p, vec2 halfSize, float r) {
    r = min(r, min(halfSize.x, halfSize.y));
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

// Polynomial atan2, good to a few thousandths of a radian.
float FastAtan2(float y, float x) {
    float ax = abs(x);
    float ay = abs(y);
    float a = min(ax, ay) / max(max(ax, ay), 1e-6);
    float s = a * a;
    float r = ((-0.0464964749 * s + 0.15931422) * s - 0.327622764) * s * a + a;
    r = ay > ax ? 1.57079637 - r : r;
    r = x < 0.0 ? 3.14159274 - r : r;
    return y < 0.0 ? -r : r;
}

void main() {
    vec4 c = vColor;
#if VARIANT == 1 || VARIANT == 2
    vec4 t = texture(uTexture, vUv);
    t.xyz = vShape.z > 0.5 ? t.xyz / max(t.w, 1e-4) : t.xyz;
    c *= t;
#if VARIANT == 2
    float d = RoundBox(vLocal.xy, vLocal.zw, vShape.y);
    float aa = max(fwidth(d), 1e-4) * 0.5;
    c.w *= 1.0 - smoothstep(-aa, aa, d);
#endif
#elif VARIANT == 3 || VARIANT == 4
    float d = RoundBox(vLocal.xy, vLocal.zw, vShape.y);
    d = vShape.z > 0.0 ? abs(d + vShape.z * 0.5) - vShape.z * 0.5 : d;
    float aa = max(fwidth(d), 1e-4) * 0.5;
    float soft = max(vShape.w, aa);
    float alpha = 1.0 - smoothstep(-soft, soft, d);
#if VARIANT == 4
    // Radial fill, clockwise from the top in screen space (y grows down).
    float a = FastAtan2(vLocal.x, -vLocal.y);
    float f = (a < 0.0 ? a + 6.2831853 : a) / 6.2831853;
    alpha *= clamp((vExtra.x - f) * 6.2831853 * length(vLocal.xy) + 0.5, 0.0, 1.0);
#endif
    c.w *= alpha;
#elif VARIANT == 5
    float dist = (texture(uTexture, vUv).x - 0.5) * vExtra.x + vShape.z;
    float daa = max(length(vec2(dFdx(dist), dFdy(dist))) * 0.75, 0.35);
    float soft = daa + vShape.w;
    c.w *= smoothstep(-soft, soft, dist);
#endif
#if VARIANT != 0
    // Plain colour blends to the same picture without it, and a shader that never discards may take
    // the rasteriser's quicker paths.
    if (c.w <= 0.0) {
        discard;
    }
#endif
    outColor = c;
}
)";

// The colour depends on the place in the shape, not in the quad, so the pieces ShapeQuads cuts
// join without a seam. With x = 10 and w = 100, p.x = 60 gives t = 0.5 and p.x = 9 gives -0.01. A
// shape of no width or height takes f.a instead of dividing by zero.
glm::vec4 MixFill(const Fill& f, const Rect& shape, const glm::vec2& p) {
    float t = 0.0f;
    if (f.horizontal) {
        t = shape.w != 0.0f ? (p.x - shape.x) / shape.w : 0.0f;
    } else {
        t = shape.h != 0.0f ? (p.y - shape.y) / shape.h : 0.0f;
    }
    // Not clamped: quads reach a little past the shape and the gradient must stay linear across them.
    return f.a + (f.b - f.a) * t;
}

// The comparisons are strict: rectangles that only share an edge do not overlap, so neighbouring
// pieces of one shape do not block each other in CommandFor.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

} // namespace

// Rectangles that do not meet give a size of zero, never a negative one. An empty result stays
// empty through further intersections, which nested clips depend on.
Rect Rect::Intersect(const Rect& o) const {
    float x0 = std::max(x, o.x);
    float y0 = std::max(y, o.y);
    float x1 = std::min(x + w, o.x + o.w);
    float y1 = std::min(y + h, o.y + o.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

glm::vec2 Sprite::NativeSize() const {
    if (!texture) {
        return {0.0f, 0.0f};
    }
    // The absolute value is needed because uv may run backwards, as it does from FromRenderTarget.
    // A uv of 0 to 0.5 across a texture 256 wide gives 128.
    return {std::abs(uv.z - uv.x) * float(texture->Width()),
            std::abs(uv.w - uv.y) * float(texture->Height())};
}

// The last value marks the colours as premultiplied: blending into a transparent target leaves
// them already multiplied by alpha, so the shader divides that out before the blend applies it
// again.
Sprite Sprite::FromRenderTarget(const RenderTarget& target) {
    // GL stores the bottom row first; pictures are addressed from the top.
    return Sprite{target.ColorTexture(), {0.0f, 1.0f, 1.0f, 0.0f}, true};
}

// Both stacks keep this first entry for good, so back() is valid without a check. The atlas is
// held by reference and has to outlive the batch.
Batch2D::Batch2D(GlyphAtlas& a) : atlas(a) {
    clipStack.push_back({-Huge, -Huge, 2 * Huge, 2 * Huge});
    alphaStack.push_back(1.0f);
}

Batch2D::~Batch2D() {
    // EnsureGl creates the three objects together, so vao stands for all of them. If it is set,
    // the GL context must still be current here.
    if (vao != 0) {
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteVertexArrays(1, &vao);
    }
}

// Walks back from the newest command until one has the same variant and texture, a later quad
// covers the same pixels, or the budget runs out. With a solid command followed by an image at x 0
// to 10, a new solid at x 20 to 30 joins the first command, while one at x 5 to 15 in the same
// rows opens a third. insideOf is -1 for quads that are not a shape's plain inside. Use the
// returned reference before the next call, which may add to commands.
Batch2D::Command& Batch2D::CommandFor(int variant, int insideOf, unsigned texture,
                                      const TexturePtr& keepAlive, const Rect& visible) {
    // Drawing a quad in an earlier call changes nothing on screen unless something drawn after that
    // call covers the same pixels.
    // A small piece of a shape's plain inside may also ride along in a call of the shape's own kind
    // (the distance field gives the same colour there): a call costs more than shading it.
    const bool mayJoinShape = insideOf >= 0 && visible.w * visible.h <= SmallInsidePiece;
    Command* shapeCall = nullptr;
    int budget = LookBackQuads;
    for (int i = commandCount - 1; i >= 0 && budget > 0; --i) {
        Command& c = commands[static_cast<size_t>(i)];
        if (c.variant == variant && c.texture == texture) {
            return c;
        }
        // Only a fallback: the search goes on for a solid command, which is cheaper to shade.
        // Overlapping this command's own quads does no harm, since the piece is appended after
        // them.
        if (mayJoinShape && shapeCall == nullptr && c.variant == insideOf) {
            shapeCall = &c;
        }
        bool blocked = false;
        // The budget is shared by all commands visited, so adding a quad costs at most
        // LookBackQuads overlap tests however full the batch is.
        for (auto q = c.quads.rbegin(); q != c.quads.rend() && budget > 0; ++q, --budget) {
            if (Overlaps(quadRects[*q], visible)) {
                blocked = true;
                break;
            }
        }
        // Running out of budget counts as blocked, because quads that were not tested might
        // overlap.
        if (blocked || budget <= 0) {
            break;
        }
    }
    if (shapeCall != nullptr) {
        return *shapeCall;
    }
    // Slots past commandCount are left over from earlier batches and are reused along with the
    // storage of their quads list.
    if (commandCount == static_cast<int>(commands.size())) {
        commands.emplace_back();
    }
    Command& c = commands[static_cast<size_t>(commandCount++)];
    c.variant = variant;
    c.texture = texture;
    // Holds the texture until Clear, so its GL name is still valid at the draw even if the caller
    // lets go of the sprite first.
    c.keepAlive = keepAlive;
    c.quads.clear();
    return c;
}

// The one way into the batch. In shape, y is the corner radius; z is the ring width for shapes,
// the premultiplied flag for images and the dilation for glyphs; w is the softness. In extra, x is
// the filled part of the turn for shapes and the distance range for glyphs. center and half
// describe the whole shape, even when quad is just a piece of it. Quads that are empty, clipped
// away or fully transparent return before any array is touched.
void Batch2D::Quad(const Rect& quad, const glm::vec4& uv, const Fill& fill, const glm::vec4& shape,
                   const glm::vec2& center, const glm::vec2& half, const glm::vec4& extra,
                   const TexturePtr& texture, bool inside) {
    if (quad.w <= 0.0f || quad.h <= 0.0f) {
        return;
    }
    // Clipping is done here on the quad itself (every quad is axis-aligned), so clipped-away pixels
    // are never rasterised and the shader needs no clip test.
    const Rect visible = quad.Intersect(clipStack.back());
    if (visible.w <= 0.0f || visible.h <= 0.0f) {
        return;
    }
    const float alpha = alphaStack.back();
    if (alpha <= 0.0f) {
        return;
    }
    int variant = VariantSolid;
    unsigned tex = 0;
    if (shape.x == float(KindGlyph)) {
        variant = VariantGlyph;
        tex = GlyphTexture;
    } else if (shape.x == float(KindImage)) {
        variant = shape.y > 0.0f ? VariantRoundedImage : VariantImage;
        tex = texture ? texture->Id() : 0;
    } else if (shape.x == float(KindShape)) {
        // FillRadial puts its amount in extra.x and the other shapes pass 1, so a full turn takes
        // the plain shape program and skips the angle maths.
        variant = extra.x < 1.0f ? VariantRadial : VariantShape;
    }
    int insideOf = -1;
    // An inside piece is fully covered and needs only plain colour. Its vertices still carry the
    // complete shape data, because CommandFor may put it in a call of the shape's own variant.
    if (inside) {
        insideOf = variant;
        variant = VariantSolid;
    }
    Command& command = CommandFor(variant, insideOf, tex, tex == GlyphTexture ? nullptr : texture, visible);
    // The index is taken before quadRects grows. The third quad gets 2 and owns vertices 8 to 11.
    command.quads.push_back(static_cast<std::uint32_t>(quadRects.size()));
    quadRects.push_back(visible);
    const glm::vec2 corners[4] = {{visible.x, visible.y},
                                  {visible.x + visible.w, visible.y},
                                  {visible.x + visible.w, visible.y + visible.h},
                                  {visible.x, visible.y + visible.h}};
    const Rect shapeRect{center.x - half.x, center.y - half.y, half.x * 2, half.y * 2};
    for (const glm::vec2& p : corners) {
        // t is the corner's place in the unclipped quad, so clipping crops a picture instead of
        // squeezing it: a quad from x = 0 to 100 clipped at 25 starts at t.x = 0.25. The early
        // return for empty quads keeps the divisor above zero.
        const glm::vec2 t = (p - quad.Min()) / glm::vec2(quad.w, quad.h);
        glm::vec4 c = MixFill(fill, shapeRect, p);
        // Only alpha is scaled, as the blend function in Flush multiplies the colour by it.
        c.w *= alpha;
        const glm::vec2 u(uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y);
        vertices.push_back({p, u, c, shape, glm::vec4(p - center, half), extra});
    }
}

// Cuts a rounded shape up so that mostly the pixels near its outline pay for the distance field;
// the covered middle goes out as solid pieces, or not at all for strokes. margin is how far the
// edge effect may reach outside s, edge how far inside. The pieces must meet without overlapping,
// or a translucent fill would be blended twice where they do.
void Batch2D::ShapeQuads(const Rect& s, float margin, float edge, bool fillInside, const Fill& fill,
                         const glm::vec4& shape) {
    const glm::vec2 center = s.Center();
    const glm::vec2 half{s.w * 0.5f, s.h * 0.5f};
    const glm::vec4 full{0, 0, 1, 1};
    const glm::vec4 noExtra{1, 0, 0, 0};
    const Rect outer{s.x - margin, s.y - margin, s.w + 2 * margin, s.h + 2 * margin};
    // Beyond `edge` inside the straight sides, and below the corner arcs, the distance to the outline
    // is at least `edge`, so there the shader's answer is known.
    const float radius = std::clamp(shape.y, 0.0f, std::min(half.x, half.y));
    // Side of the block cut at each corner. Being at least edge, it keeps the grid lines below in
    // ascending order even when the radius is zero.
    const float corner = std::max(radius, edge);
    auto piece = [&](float x0, float y0, float x1, float y1, bool solid) {
        Quad({x0, y0, x1 - x0, y1 - y0}, full, fill, shape, center, half, noExtra, nullptr, solid);
    };
    // Pills keep a plain middle between their end caps.
    const bool narrow = s.w < 2 * corner + 4;
    const bool flat = s.h < 2 * corner + 4;
    // The grid cut needs room for the corner blocks and a middle of at least 4 pixels along one
    // axis. For a plain fill (edge 1), a 100 x 20 pill of radius 10 is flat but not narrow and
    // goes on to the grid; a 20 x 20 circle is both and is handled here.
    if (s.w < 2 * corner || s.h < 2 * corner || (narrow && flat)) {
        // Circles and small shapes: a rectangle inside the corner arcs, where the arcs are still
        // `edge` away (its corners lie on the arcs' inner diagonal), and the ring around it.
        const float inset = radius > edge ? radius - (radius - edge) * 0.70710678f : edge;
        // Radius 10 with edge 1 gives an inset of 10 - 9 * 0.7071 = 3.64, so a 20 pixel circle
        // keeps a plain middle of about 12.7. With less than 4 left, one quad through the distance
        // field replaces the five pieces.
        if (s.w - 2 * inset < 4 || s.h - 2 * inset < 4) {
            Quad(outer, full, fill, shape, center, half, noExtra, nullptr);
            return;
        }
        const float x1 = s.x + inset;
        const float x2 = s.x + s.w - inset;
        const float y1 = s.y + inset;
        const float y2 = s.y + s.h - inset;
        // The top and bottom strips take the full width and the side strips only fill the height
        // between them, so the ring never overlaps itself.
        piece(outer.x, outer.y, outer.x + outer.w, y1, false);
        piece(outer.x, y2, outer.x + outer.w, outer.y + outer.h, false);
        piece(outer.x, y1, x1, y2, false);
        piece(x2, y1, outer.x + outer.w, y2, false);
        if (fillInside) {
            piece(x1, y1, x2, y2, true);
        }
        return;
    }
    // Grid lines from the outer border inwards and out again. The 100 x 20 pill at the origin,
    // with margin and edge 1, gets xs = -1, 1, 10, 90, 99, 101 and ys = -1, 1, 10, 10, 19, 21.
    // Cells between the two equal lines have no height and are dropped by Quad.
    const float xs[6] = {outer.x,          s.x + edge,       s.x + corner, s.x + s.w - corner,
                         s.x + s.w - edge, outer.x + outer.w};
    const float ys[6] = {outer.y,          s.y + edge,       s.y + corner, s.y + s.h - corner,
                         s.y + s.h - edge, outer.y + outer.h};
    auto cell = [&](int x0, int y0, int x1, int y1, bool solid) {
        piece(xs[x0], ys[y0], xs[x1], ys[y1], solid);
    };
    // The four corners, then the four edge strips, then the covered cross in the middle.
    cell(0, 0, 2, 2, false);
    cell(3, 0, 5, 2, false);
    cell(0, 3, 2, 5, false);
    cell(3, 3, 5, 5, false);
    cell(2, 0, 3, 1, false);
    cell(2, 4, 3, 5, false);
    cell(0, 2, 1, 3, false);
    cell(4, 2, 5, 3, false);
    // Left arm, tall middle column, right arm; the corner blocks already cover the rest. When
    // corner equals edge the arms have no width and Quad drops them. Strokes skip the cross
    // because nothing shows inside the ring.
    if (fillInside) {
        cell(1, 2, 2, 3, true);
        cell(2, 1, 3, 4, true);
        cell(3, 2, 4, 3, true);
    }
}

// Goes straight to Quad without a margin or the distance field, so the shader does no edge
// smoothing here.
void Batch2D::FillRect(const Rect& r, const Fill& fill) {
    Quad(r, {0, 0, 1, 1}, fill, {KindSolid, 0, 0, 0}, r.Center(), {r.w * 0.5f, r.h * 0.5f}, {1, 0, 0, 0},
         nullptr);
}

// A radius beyond half the shorter side is cut down both in ShapeQuads and in the shader, so an
// oversized one gives a pill.
void Batch2D::FillRoundedRect(const Rect& r, float radius, const Fill& fill) {
    // The shader's edge smoothing reaches at most 0.71 pixels inwards.
    ShapeQuads(r, 1.0f, 1.0f, true, fill, {KindShape, std::max(radius, 0.0f), 0, 0});
}

// The stroke lies inside r. The shader uses abs(d + width / 2) - width / 2: at width 4, the
// outline (d = 0) and a depth of 4 (d = -4) both give 0, and halfway between gives -2. The extra
// pixel in edge leaves room to smooth the inner rim.
void Batch2D::StrokeRoundedRect(const Rect& r, float radius, float width, const Fill& fill) {
    if (width <= 0.0f) {
        return;
    }
    ShapeQuads(r, 1.0f, width + 1.0f, false, fill, {KindShape, std::max(radius, 0.0f), width, 0});
}

// spread grows the box on every side and the corner radius by the same amount, which keeps the
// shadow's outline parallel to that of r.
void Batch2D::DrawShadow(const Rect& r, float radius, float blur, const glm::vec4& color,
                         const glm::vec2& offset, float spread) {
    blur = std::max(blur, 0.0f);
    const Rect s{r.x + offset.x - spread, r.y + offset.y - spread, r.w + 2 * spread, r.h + 2 * spread};
    // The shadow fades out over `soft` on either side of the outline: past that it is fully there
    // or not there at all.
    const float soft = std::max(blur * 0.5f, 0.75f);
    // A blur of 8 passes a softness of 4, so the fade runs from 4 pixels inside the outline to 4
    // outside; margin 5 and edge 4.5 enclose it. The floor of 0.75 in soft leaves room for the
    // shader's own edge smoothing when there is no blur.
    ShapeQuads(s, soft + 1.0f, soft + 0.5f, true, Fill(color),
               {KindShape, std::max(radius + spread, 0.0f), 0, blur * 0.5f});
}

void Batch2D::FillCircle(const glm::vec2& c, float radius, const Fill& fill) {
    FillRoundedRect({c.x - radius, c.y - radius, radius * 2, radius * 2}, radius, fill);
}

// The ring lies within the radius: radius 10 and width 2 cover the distances 8 to 10 from the
// centre.
void Batch2D::StrokeCircle(const glm::vec2& c, float radius, float width, const Fill& fill) {
    StrokeRoundedRect({c.x - radius, c.y - radius, radius * 2, radius * 2}, radius, width, fill);
}

// amount is the filled part of a turn, clockwise from the top, so 0.25 fills the upper right
// quarter. A ringWidth of zero fills the disc, a larger one leaves a ring inside the radius. It is
// drawn as one quad because the sweep's edge runs through the middle, which ShapeQuads would treat
// as fully covered.
void Batch2D::FillRadial(const glm::vec2& c, float radius, float amount, const Fill& fill, float ringWidth) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0.0f) {
        return;
    }
    const Rect r{c.x - radius, c.y - radius, radius * 2, radius * 2};
    const float m = 1.0f;
    Quad({r.x - m, r.y - m, r.w + 2 * m, r.h + 2 * m}, {0, 0, 1, 1}, fill,
         {KindShape, radius, std::max(ringWidth, 0.0f), 0}, c, {radius, radius}, {amount, 0, 0, 0}, nullptr);
}

void Batch2D::DrawLine(const glm::vec2& a, const glm::vec2& b, float width, const glm::vec4& color) {
    // A rotated capsule would need a rotated quad; lines are short UI strokes, so split into round dots
    // when diagonal and use a plain capsule rectangle when axis-aligned.
    glm::vec2 d = b - a;
    float len = glm::length(d);
    if (len < 1e-3f || width <= 0.0f) {
        return;
    }
    // The box grows by half the width on all sides, so the round caps reach past both ends: (0, 5)
    // to (10, 5) at width 2 covers x -1 to 11 and y 4 to 6.
    if (std::abs(d.x) < 1e-3f || std::abs(d.y) < 1e-3f) {
        glm::vec2 lo = glm::min(a, b) - glm::vec2(width * 0.5f);
        glm::vec2 hi = glm::max(a, b) + glm::vec2(width * 0.5f);
        FillRoundedRect({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, width * 0.5f, Fill(color));
        return;
    }
    // Dots sit about 0.35 of the width apart so that they merge into a line: length 50 at width 10
    // gives 14 steps and 15 dots, both ends included. The half pixel floor limits the count for
    // very thin lines.
    const int steps = std::max(1, static_cast<int>(len / std::max(width * 0.35f, 0.5f)));
    for (int i = 0; i <= steps; ++i) {
        FillCircle(a + d * (float(i) / float(steps)), width * 0.5f, Fill(color));
    }
}

// A sprite without a texture is drawn as a rounded rectangle in the tint, so it still fills its
// place.
void Batch2D::DrawSprite(const Sprite& sprite, const Rect& r, const glm::vec4& tint, float cornerRadius) {
    if (!sprite.texture) {
        FillRoundedRect(r, cornerRadius, Fill(tint));
        return;
    }
    Quad(r, sprite.uv, Fill(tint),
         {KindImage, std::max(cornerRadius, 0.0f), sprite.premultiplied ? 1.0f : 0.0f, 0}, r.Center(),
         {r.w * 0.5f, r.h * 0.5f}, {1, 0, 0, 0}, sprite.texture);
}

void Batch2D::DrawImage(const TexturePtr& texture, const Rect& r, const glm::vec4& tint) {
    DrawSprite(Sprite{texture, {0, 0, 1, 1}}, r, tint);
}

// Draws whole layers from back to front: shadow, outline, face. Going glyph by glyph instead would
// lay one letter's shadow or outline over the face of its neighbour.
void Batch2D::DrawText(const TextLayout& layout, const glm::vec2& origin, const TextStyle& style) {
    auto pass = [&](const glm::vec2& offset, const glm::vec4& color, float dilate, float soft) {
        for (const PlacedGlyph& g : layout.glyphs) {
            // Screen pixels spanned by the field's stored values 0 to 1 at this glyph's scale; the
            // shader multiplies by it to get a distance in pixels.
            const float range = 2.0f * float(GlyphAtlas::Spread) * g.scale;
            // The bitmap's padding is all the field there is: keep the effect inside it.
            const float limit = std::max(range * 0.5f - 1.0f, 0.0f);
            // Dilation is served first and softness gets what is left: a range of 12 gives a limit
            // of 5, so a dilate of 4 and a soft of 3 become 4 and 1.
            const float d = std::min(dilate, limit);
            const float s = std::min(soft, std::max(limit - d, 0.0f));
            const Rect q{origin.x + offset.x + g.position.x, origin.y + offset.y + g.position.y, g.size.x,
                         g.size.y};
            Quad(q, g.uv, Fill(color), {KindGlyph, 0, d, s}, q.Center(), {q.w * 0.5f, q.h * 0.5f},
                 {range, 0, 0, 0}, nullptr);
        }
    };
    // The shadow is grown by the outline width as well as the weight, so that it matches the
    // outlined letter.
    if (style.shadowColor.w > 0.0f && (style.shadowOffset != glm::vec2(0.0f) || style.shadowBlur > 0.0f)) {
        pass(style.shadowOffset, style.shadowColor, style.outlineWidth + style.weight,
             style.shadowBlur * 0.5f);
    }
    if (style.outlineWidth > 0.0f && style.outlineColor.w > 0.0f) {
        // This pass draws the whole letter, enlarged. Under an opaque face only its rim stays
        // visible.
        pass({0, 0}, style.outlineColor, style.outlineWidth + style.weight, 0.0f);
    }
    pass({0, 0}, style.color, style.weight, 0.0f);
}

// Only the size of box goes into the layout and its position is added while drawing, so the
// returned layout can be drawn again at another origin.
TextLayout Batch2D::DrawText(std::string_view utf8, const Rect& box, const TextLayoutDef& def,
                             const TextStyle& style) {
    TextLayoutDef d = def;
    d.box = {box.w, box.h};
    TextLayout layout = LayoutText(atlas, utf8, d);
    DrawText(layout, box.Min(), style);
    return layout;
}

void Batch2D::DrawParticles(const ParticleEmitter& emitter, const Sprite* sprite) {
    for (const Particle& p : emitter.Particles()) {
        const float r = p.size * 0.5f;
        if (r <= 0.0f) {
            continue;
        }
        if (sprite != nullptr && sprite->texture) {
            DrawSprite(*sprite, {p.position.x - r, p.position.y - r, r * 2, r * 2}, p.color);
        } else {
            const Rect q{p.position.x - r - 1, p.position.y - r - 1, r * 2 + 2, r * 2 + 2};
            // Without a picture the particle is a soft dot whose fade scales with its size: r = 4
            // passes 1.4, so it starts to fade 2.6 pixels from the centre.
            Quad(q, {0, 0, 1, 1}, Fill(p.color), {KindShape, r, 0, r * 0.35f}, {p.position.x, p.position.y},
                 {r, r}, {1, 0, 0, 0}, nullptr);
        }
    }
}

// A nested clip can only narrow the one around it. Quads already added keep the clip they were cut
// with.
void Batch2D::PushClip(const Rect& r) {
    clipStack.push_back(clipStack.back().Intersect(r));
}

void Batch2D::PopClip() {
    // The base entry stays, so one pop too many is ignored.
    if (clipStack.size() > 1) {
        clipStack.pop_back();
    }
}

// Nested groups multiply: 0.5 inside 0.5 gives 0.25. The clamp stops a child from being more
// opaque than its group.
void Batch2D::PushAlpha(float alpha) {
    alphaStack.push_back(alphaStack.back() * std::clamp(alpha, 0.0f, 1.0f));
}

void Batch2D::PopAlpha() {
    if (alphaStack.size() > 1) {
        alphaStack.pop_back();
    }
}

// Also closes clip and alpha groups that were left open, so none of them carries over into the
// next batch. Textures are released here because unused command slots live on.
void Batch2D::Clear() {
    vertices.clear();
    quadRects.clear();
    for (int i = 0; i < commandCount; ++i) {
        commands[static_cast<size_t>(i)].keepAlive.reset();
    }
    commandCount = 0;
    clipStack.resize(1);
    alphaStack.resize(1);
}

// Runs on the first Flush that has something to draw; the constructor makes no GL calls, so a
// batch can exist before the context does.
void Batch2D::EnsureGl() {
    if (vao != 0) {
        return;
    }
    for (int v = 0; v < VariantCount; ++v) {
        // GLSL wants #version ahead of everything else, so FragmentSource leaves it out and gets
        // it here, followed by the define that selects its branch.
        const std::string source =
            "#version 330 core\n#define VARIANT " + std::to_string(v) + "\n" + FragmentSource;
        shaders[v] = std::make_unique<Shader>("ui " + std::to_string(v), VertexSource, source.c_str());
    }
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    // The vertex array records the element buffer binding and the attribute pointers, so it must
    // be bound before they are set.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    auto attrib = [&](GLuint index, GLint count, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    };
    // The indices must match the layout locations in VertexSource.
    attrib(0, 2, offsetof(Vertex, position));
    attrib(1, 2, offsetof(Vertex, uv));
    attrib(2, 4, offsetof(Vertex, color));
    attrib(3, 4, offsetof(Vertex, shape));
    attrib(4, 4, offsetof(Vertex, local));
    attrib(5, 4, offsetof(Vertex, extra));
    glBindVertexArray(0);
}

// Draws the batch into the currently bound target and returns the number of draw calls. width and
// height are the target's size in the units the quads were given in. The batch is emptied on every
// way out, so a frame that cannot be drawn does not pile up.
int Batch2D::Flush(int width, int height) {
    if (vertices.empty()) {
        Clear();
        lastDrawCalls = 0;
        return 0;
    }
    EnsureGl();
    for (const auto& shader : shaders) {
        if (!shader->Valid()) {
            Clear();
            return 0;
        }
    }
    if (!atlasTexture) {
        // Storage without pixels: only the rows the glyphs fill are ever written.
        atlasTexture = Texture::CreateR8(atlas.Size(), atlas.Size(), nullptr);
        // Any value but the current revision will do: it forces the first upload below.
        atlasRevision = atlas.Revision() - 1;
    }
    // Has to happen before the draws, since quads may point at glyphs added after the last upload.
    if (atlasRevision != atlas.Revision()) {
        atlasTexture->UpdateR8Rows(atlas.Pixels().data(), atlas.UsedHeight());
        atlasRevision = atlas.Revision();
    }
    atlas.MarkClean();

    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const size_t bytes = vertices.size() * sizeof(Vertex);
    if (bytes > vboCapacity) {
        // Half as much again is reserved, so a batch that grows a little each frame does not
        // reallocate every time: a need of 1000 bytes reserves 1500.
        vboCapacity = bytes * 3 / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    // Quads in call order; each call's quads keep the order they were drawn in.
    indices.clear();
    for (int i = 0; i < commandCount; ++i) {
        for (std::uint32_t q : commands[static_cast<size_t>(i)].quads) {
            // Corners run clockwise from the top left, so both triangles share the diagonal to the
            // bottom right.
            const std::uint32_t b = q * 4;
            indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    const size_t indexBytes = indices.size() * sizeof(std::uint32_t);
    if (indexBytes > iboCapacity) {
        iboCapacity = indexBytes * 3 / 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indices.data());

    // Quads rely on draw order alone, so depth plays no part. Of the states set here only the
    // depth mask is put back afterwards.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha is added with GL_ONE so that coverage builds up correctly in a render target: a half
    // opaque quad over an empty one leaves 0.5, where GL_SRC_ALPHA would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // At least 1, because the vertex shader divides by it.
    const glm::vec2 screen(float(std::max(width, 1)), float(std::max(height, 1)));
    bool prepared[VariantCount] = {};
    glActiveTexture(GL_TEXTURE0);
    int calls = 0;
    size_t first = 0;
    for (int i = 0; i < commandCount; ++i) {
        const Command& c = commands[static_cast<size_t>(i)];
        if (c.quads.empty()) {
            continue;
        }
        const Shader& shader = *shaders[c.variant];
        shader.Use();
        // Uniform values stay with their program, so each program in use needs them only once per
        // Flush.
        if (!prepared[c.variant]) {
            shader.Set("uScreen", screen);
            shader.Set("uTexture", 0);
            prepared[c.variant] = true;
        }
        // The glyph placeholder becomes a real GL name here. Commands without a texture bind the
        // atlas too, though their programs do not sample it.
        glBindTexture(GL_TEXTURE_2D,
                      c.texture == GlyphTexture || c.texture == 0 ? atlasTexture->Id() : c.texture);
        const auto count = static_cast<GLsizei>(c.quads.size() * 6);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(first * sizeof(std::uint32_t)));
        // first counts indices while the draw offset is in bytes: after a command of 3 quads the
        // next one starts at index 18, byte 72. This holds only as long as both loops visit the
        // commands in the same order.
        first += static_cast<size_t>(count);
        ++calls;
    }
    glBindVertexArray(0);
    // Put back because glClear leaves the depth buffer alone while the mask is off.
    glDepthMask(GL_TRUE);
    Clear();
    lastDrawCalls = calls;
    return calls;
}

} // namespace engine
