/*
 * Draws render lists and a 2D batch with OpenGL, either straight into the window or through
 * offscreen targets. A frame runs BeginFrame, then Render for each camera, then RenderUi and
 * EndFrame. A scaled or multisampled scene collects in its own target, which ComposeScene copies
 * into the frame before the 2D layer goes on top. The flags sceneDirty and frameCleared carry
 * between these calls what still has to be copied or cleared, and currentShader remembers the
 * program in use. A GL context must be current throughout.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/render/Batch2D.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/Shader.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <epoxy/gl.h>
#include <limits>

namespace engine {

namespace {

// Compiled with LIT 0 (unlit), LIT 1 (lit per pixel), LIT 2 (lit per vertex: the light is worked
// out at the corners and blended across the face, which the flat low-poly faces barely show, and
// the pixel is left with a multiply-add; the cheap path for a software rasteriser) or LIT 3 (the
// same for untextured materials, with the whole colour, fog included, worked out at the corners:
// the pixel only blends one value).
const char* MeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
#if LIT >= 2
uniform float uSpecular;
uniform float uShininess;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uFillDir;
uniform vec3 uFillColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCameraPos;
uniform vec2 uFog;
out vec3 vLight;
out vec3 vHighlight;
out float vFog;
#endif
#if LIT == 3
uniform vec4 uColor;
uniform int uVertexColor;
uniform float uEmission;
uniform vec3 uFogColor;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * world;
#if LIT >= 2
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uCameraPos - vWorld);
    // Back faces only reach here on double-sided materials: they are lit from the side seen.
    if (dot(n, toEye) < 0.0) {
        n = -n;
    }
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    float key = max(dot(n, uLightDir), 0.0);
    float fill = max(dot(n, uFillDir), 0.0);
    float edge = 1.0 - max(dot(n, toEye), 0.0);
    vLight = ambient + uLightColor * key + uFillColor * fill + uSky * (edge * edge * edge * 0.25);
    vHighlight = vec3(0.0);
    if (uSpecular > 0.0) {
        vec3 h = normalize(uLightDir + toEye);
        vHighlight = uLightColor * (uSpecular * pow(max(dot(n, h), 0.0), uShininess) * step(0.0, key));
    }
    vFog = uFog.y > uFog.x ? clamp((length(uCameraPos - vWorld) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0) : 0.0;
#endif
#if LIT == 3
    // Untextured: the whole colour is worked out at the corners, the pixel only blends one value.
    vec4 base = uVertexColor != 0 ? uColor * aColor : uColor;
    vec3 rgb = mix(base.rgb * vLight + vHighlight, base.rgb, uEmission);
    vColor = vec4(mix(rgb, uFogColor, vFog), base.a);
#endif
}
)";

// Must be compiled with the same LIT value as MeshVertex, since vLight, vHighlight and vFog exist
// on both sides only from 2 up. Emission blends from the lit colour back to the base colour, so 1
// ignores the lights but still takes fog. Fog is off unless its end lies beyond its start: from 20
// to 60, a point 30 away gets a quarter of the fog colour.
const char* MeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform vec2 uUvScale;
uniform vec2 uUvOffset;
uniform int uVertexColor;
uniform float uSpecular;
uniform float uShininess;
uniform float uEmission;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uFillDir;
uniform vec3 uFillColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform int uTextured;
#if LIT >= 2
in vec3 vLight;
in vec3 vHighlight;
in float vFog;
#endif
out vec4 outColor;
void main() {
#if LIT == 3
    outColor = vColor;
#else
    vec4 base = uColor;
    if (uTextured != 0) {
        base *= texture(uTexture, vUv * uUvScale + uUvOffset);
    }
    if (uVertexColor != 0) {
        base *= vColor;
    }
    vec3 rgb = base.rgb;
#if LIT == 2
    rgb = mix(rgb * vLight + vHighlight, base.rgb, uEmission);
    outColor = vec4(mix(rgb, uFogColor, vFog), base.a);
#else
#if LIT == 1
    vec3 toEye = normalize(uCameraPos - vWorld);
    {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) {
            n = -n;
        }
        vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
        float key = max(dot(n, uLightDir), 0.0);
        float fill = max(dot(n, uFillDir), 0.0);
        // A touch of rim light keeps silhouettes readable against dark backdrops.
        float edge = 1.0 - max(dot(n, toEye), 0.0);
        float rim = edge * edge * edge * 0.25; // pow() is two transcendentals per pixel in software
        vec3 light = ambient + uLightColor * key + uFillColor * fill + uSky * rim;
        vec3 lit = rgb * light;
        // A uniform test, so the rasteriser can skip the highlight for the many matte materials.
        if (uSpecular > 0.0) {
            vec3 h = normalize(uLightDir + toEye);
            lit += uLightColor * (uSpecular * pow(max(dot(n, h), 0.0), uShininess) * step(0.0, key));
        }
        rgb = mix(lit, base.rgb, uEmission);
    }
#endif
    if (uFog.y > uFog.x) {
        float f = clamp((length(uCameraPos - vWorld) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
        rgb = mix(rgb, uFogColor, f);
    }
    outColor = vec4(rgb, base.a);
#endif
#endif
}
)";

// A picture stretched over the whole viewport: one big triangle, its corners from the vertex index.
const char* PictureVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    // On the far plane: drawn after the opaque scene, the depth test spares every covered pixel.
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// Alpha is forced to 1, so the picture is opaque whatever its texture holds there.
const char* PictureFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
    outColor = vec4(texture(uTexture, vUv).rgb, 1.0);
}
)";

// Four filtered taps half a texel off the centre: a soft 3 x 3 tent over the small picture, so its
// stairs do not show once it is stretched over the view (and the far land looks further away).
const char* SoftenFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec2 uTexel;
out vec4 outColor;
void main() {
    vec2 d = uTexel * 0.5;
    vec3 c = texture(uTexture, vUv + vec2(-d.x, -d.y)).rgb + texture(uTexture, vUv + vec2(d.x, -d.y)).rgb +
             texture(uTexture, vUv + vec2(-d.x, d.y)).rgb + texture(uTexture, vUv + vec2(d.x, d.y)).rgb;
    outColor = vec4(c * 0.25, 1.0);
}
)";

// A positive count is a request, limited to 16; zero or less means automatic, which gives 1 on a
// software rasteriser and 4 elsewhere. RenderTarget later lowers the count to what the driver
// supports.
int ResolveMsaa(int samples) {
    if (samples > 0) {
        return std::clamp(samples, 1, 16);
    }
    // Asked once and kept for the life of the process, so the first automatic request needs a
    // current context.
    static const bool software = Renderer::SoftwareRasteriser();
    return software ? 1 : 4;
}

// Picture pixels the backdrop may drift before it is redrawn: stretched and softened, a third of
// one is not seen.
constexpr double BackdropTolerance = 0.3;

// A zero vector becomes straight up, which keeps a division by zero from spreading NaN through the
// lighting.
glm::vec3 SafeNormalize(const glm::vec3& v) {
    float len = glm::length(v);
    return len > 0.0f ? v / len : glm::vec3(0, 1, 0);
}

// Decides whether the cached backdrop may be reused. A new material field that changes the look
// must be compared here too, or the old picture stays on screen after that field changes.
bool SameMaterial(const Material& a, const Material& b) {
    return a.color == b.color && a.texture == b.texture && a.uvScale == b.uvScale &&
           a.uvOffset == b.uvOffset && a.vertexColor == b.vertexColor && a.lit == b.lit &&
           a.blend == b.blend && a.specular == b.specular && a.shininess == b.shininess &&
           a.emission == b.emission && a.doubleSided == b.doubleSided && a.sortOffset == b.sortOffset;
}

} // namespace

// Looks for known driver names anywhere in the GL renderer string, because such strings often
// carry further details around the name.
bool Renderer::SoftwareRasteriser() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // GL returns null when it cannot answer, for example without a current context; that counts as
    // hardware.
    if (name == nullptr) {
        return false;
    }
    const std::string renderer(name);
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "SWR"}) {
        if (renderer.find(software) != std::string::npos) {
            return true;
        }
    }
    return false;
}

Renderer::Renderer(const RendererDef& d) : def(d) {
    // The stored settings hold the final values, so later code reads a real sample count and
    // scales already in range.
    def.msaaSamples = ResolveMsaa(def.msaaSamples);
    def.renderScale = std::clamp(def.renderScale, 0.25f, 2.0f);
    def.backdropScale = std::clamp(def.backdropScale, 0.1f, 1.0f);
    // Lit and unlit variants: the software rasteriser pays for every branch on every pixel, so the
    // unlit floor, shadows and particles skip the lighting code entirely.
    const auto variant = [](int lit, const char* source) {
        // GLSL wants the version line first, so the mesh sources carry none of their own and the
        // LIT define follows it.
        return std::string("#version 330 core\n#define LIT ") + std::to_string(lit) + "\n" + source;
    };
    const std::string vertex[4] = {variant(0, MeshVertex), variant(1, MeshVertex), variant(2, MeshVertex),
                                   variant(3, MeshVertex)};
    const std::string fragment[4] = {variant(0, MeshFragment), variant(1, MeshFragment),
                                     variant(2, MeshFragment), variant(3, MeshFragment)};
    unlitShader = std::make_unique<Shader>("mesh unlit", vertex[0].c_str(), fragment[0].c_str());
    meshShader = std::make_unique<Shader>("mesh", vertex[1].c_str(), fragment[1].c_str());
    vertexLitShader = std::make_unique<Shader>("mesh lit per vertex", vertex[2].c_str(), fragment[2].c_str());
    vertexColouredShader =
        std::make_unique<Shader>("mesh coloured per vertex", vertex[3].c_str(), fragment[3].c_str());
    valid = meshShader->Valid() && unlitShader->Valid() && vertexLitShader->Valid() &&
            vertexColouredShader->Valid();
    // Bound for materials without a texture, so the sampler always has something valid behind it.
    whiteTexture =
        Texture::FromImage(Image(1, 1, {255, 255, 255, 255}), {TextureFilter::Nearest, TextureWrap::Repeat});
    // A soft round dot, opaque in the middle and clear at the rim, used for particles whose
    // material has no texture.
    dotTexture = Texture::FromImage(ProceduralTexture::RadialGradient(64, {1, 1, 1, 1}, {1, 1, 1, 0}, 1.2f),
                                    {TextureFilter::Linear, TextureWrap::Clamp});
    glGenVertexArrays(1, &lineVao);
    glGenBuffers(1, &lineVbo);
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    const auto stride = static_cast<GLsizei>(sizeof(RenderList::LinePoint));
    // Slots 0 and 3 are aPosition and aColor in MeshVertex, which lets lines use the mesh shaders.
    // The offsets follow LinePoint, so a change to that struct is picked up here.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(RenderList::LinePoint, position)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(RenderList::LinePoint, color)));
    glEnableVertexAttribArray(3);
    // Lines carry no normal or UV: constant attributes stand in.
    glVertexAttrib3f(1, 0.0f, 1.0f, 0.0f);
    glVertexAttrib2f(2, 0.0f, 0.0f);
    glBindVertexArray(0);
    // The core profile refuses to draw without a bound vertex array, even when the shader builds
    // its corners from gl_VertexID alone.
    glGenVertexArrays(1, &emptyVao);
    pictureShader = std::make_unique<Shader>("picture", PictureVertex, PictureFragment);
    softenShader = std::make_unique<Shader>("soften", PictureVertex, SoftenFragment);
    // One failed shader clears valid, and Render then returns at once; the 2D layer and the frame
    // copies do not depend on it.
    valid = valid && pictureShader->Valid() && softenShader->Valid();
}

Renderer::~Renderer() {
    glDeleteBuffers(1, &lineVbo);
    glDeleteVertexArrays(1, &lineVao);
    glDeleteVertexArrays(1, &emptyVao);
}

void Renderer::SetQuality(int msaaSamples, float renderScale) {
    // Starts from the current settings so that the backdrop scale, the lighting mode and the other
    // fields survive the change.
    RendererDef quality = def;
    quality.msaaSamples = msaaSamples;
    quality.renderScale = renderScale;
    SetQuality(quality);
}

void Renderer::SetQuality(const RendererDef& quality) {
    def = quality;
    def.msaaSamples = ResolveMsaa(quality.msaaSamples);
    def.renderScale = std::clamp(quality.renderScale, 0.25f, 2.0f);
    def.backdropScale = std::clamp(quality.backdropScale, 0.1f, 1.0f);
    // The scene target comes back in the next BeginFrame, the backdrop pair the next time a
    // backdrop is drawn. Call this between frames: a scene already drawn but not yet composed is
    // lost with its target.
    sceneTarget.reset();
    backdropTarget.reset();
    backdropSoft.reset();
}

// Dropping the target only on a change keeps the last frame readable while the setting stays on.
// The next BeginFrame creates a new one if needed.
void Renderer::SetKeepFrame(bool keep) {
    if (keep != keepFrame) {
        keepFrame = keep;
        frameTarget.reset();
    }
}

// Decides which targets this frame uses. No frame target means the window itself, and no scene
// target means that the scene is drawn straight into the frame.
void Renderer::PrepareTargets(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width != frameWidth || height != frameHeight) {
        sceneTarget.reset();
    }
    frameWidth = width;
    frameHeight = height;
    if (!keepFrame) {
        frameTarget.reset();
    } else if (!frameTarget || frameTarget->Width() != width || frameTarget->Height() != height) {
        frameTarget = std::make_unique<RenderTarget>(width, height, 1);
    }
    // A 1920 x 1080 frame at scale 0.5 gets a 960 x 540 scene; tiny frames still get at least one
    // pixel.
    const int sw = std::max(1, static_cast<int>(std::lround(width * def.renderScale)));
    const int sh = std::max(1, static_cast<int>(std::lround(height * def.renderScale)));
    if (def.msaaSamples <= 1 && sw == width && sh == height) {
        // Nothing to resolve or rescale: the scene goes straight into the frame, one copy fewer.
        sceneTarget.reset();
        return;
    }
    // The sample count is not compared here, because SetQuality already drops the target when it
    // changes.
    if (!sceneTarget || sceneTarget->Width() != sw || sceneTarget->Height() != sh) {
        sceneTarget = std::make_unique<RenderTarget>(sw, sh, def.msaaSamples);
    }
}

void Renderer::BeginFrame(int width, int height) {
    // Beyond what any GL 3.3 driver must offer; a bad size from a window event must not take the frame down.
    PrepareTargets(std::clamp(width, 1, 8192), std::clamp(height, 1, 8192));
    stats = {};
    sceneDirty = false;
    // Cleared when first needed: a camera filling the whole frame, or the scene composed into it,
    // covers every pixel anyway, and a full-screen clear is not free on a software rasteriser.
    frameCleared = false;
    BindFrame();
}

void Renderer::BindFrame() const {
    // Framebuffer 0 is the window's own. The kept target has a single sample, so its resolve
    // framebuffer is also the one to draw into.
    glBindFramebuffer(GL_FRAMEBUFFER, frameTarget ? frameTarget->ResolvedFramebuffer() : 0);
    glViewport(0, 0, frameWidth, frameHeight);
}

// Clears at most once per frame, so later callers cannot wipe what was already drawn. It can leave
// the frame bound, so code that draws elsewhere must bind its own target afterwards.
void Renderer::ClearFrame() {
    if (frameCleared || frameWidth <= 0) {
        return;
    }
    BindFrame();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // glClear obeys the depth mask; with writes left off, the depth buffer would keep its old
    // contents.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    frameCleared = true;
}

void Renderer::Render(const CameraView& camera, const RenderList& list, const Lighting& lighting,
                      RenderTarget* target, const RenderList* backdrop) {
    // An explicit target can be drawn into without BeginFrame, but the frame itself has no size
    // before it.
    if (!valid || (target == nullptr && frameWidth <= 0)) {
        return;
    }
    // Null: the frame itself (the window's back buffer, or the kept frame target).
    RenderTarget* into = target != nullptr ? target : sceneTarget.get();
    if (into != nullptr && !into->Valid()) {
        return;
    }
    const int intoWidth = into != nullptr ? into->Width() : frameWidth;
    const int intoHeight = into != nullptr ? into->Height() : frameHeight;
    const glm::vec4 vp = camera.viewport;
    // The viewport is given in fractions of the target: (0.5, 0, 0.5, 1) on 1280 x 720 gives x
    // 640, width 640 and height 720. The minimum of one pixel keeps the aspect ratio below finite.
    const int x = static_cast<int>(vp.x * intoWidth);
    const int y = static_cast<int>(vp.y * intoHeight);
    const int w = std::max(1, static_cast<int>(vp.z * intoWidth));
    const int h = std::max(1, static_cast<int>(vp.w * intoHeight));
    const bool withBackdrop = backdrop != nullptr && !backdrop->items.empty();
    if (withBackdrop) {
        // Runs before the view's target is bound, because it binds targets of its own and changes
        // the viewport.
        DrawBackdropPicture(camera, *backdrop, lighting, w, h);
    }
    if (into == nullptr) {
        // Skipping the clear is right only if this view replaces both colour and depth over the
        // whole frame. Otherwise old pixels would show around or through it, so the frame is
        // cleared first unless that was already done.
        const bool coversFrame = x <= 0 && y <= 0 && x + w >= frameWidth && y + h >= frameHeight;
        if (coversFrame && (camera.clearColorBuffer || withBackdrop) && camera.clearDepth) {
            frameCleared = true;
        } else {
            ClearFrame();
        }
        BindFrame();
    } else {
        into->Bind();
    }
    glViewport(x, y, w, h);
    // glClear ignores the viewport, so without the scissor one camera's clear would wipe the views
    // of the others.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    GLbitfield clear = 0;
    // The backdrop picture covers every pixel of the view: no colour to clear under it.
    if (camera.clearColorBuffer && !withBackdrop) {
        glClearColor(camera.clearColor.x, camera.clearColor.y, camera.clearColor.z, camera.clearColor.w);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (camera.clearDepth) {
        glDepthMask(GL_TRUE);
        clear |= GL_DEPTH_BUFFER_BIT;
    }
    if (clear != 0) {
        glClear(clear);
    }
    glDisable(GL_SCISSOR_TEST);
    DrawItems(camera, list, lighting, float(w) / float(h), withBackdrop);
    // A caller's target is resolved at once, so its texture is ready to use. The shared scene
    // target waits for ComposeScene, so several cameras cost a single copy.
    if (target != nullptr) {
        target->Resolve();
    } else if (sceneTarget) {
        sceneDirty = true;
    }
}

// Keeps a small, softened picture of the backdrop list in backdropSoft and redraws it only when
// the cache no longer matches. Render then stretches it behind the scene. The cache describes one
// view, so views that differ replace each other's picture.
void Renderer::DrawBackdropPicture(const CameraView& camera, const RenderList& backdrop,
                                   const Lighting& lighting, int width, int height) {
    const int bw = std::max(1, static_cast<int>(std::lround(width * def.backdropScale)));
    const int bh = std::max(1, static_cast<int>(std::lround(height * def.backdropScale)));
    // A 1280 x 720 view at scale 0.25 needs a 320 x 180 picture. New targets hold nothing yet, so
    // the cache is emptied with them.
    if (!backdropTarget || backdropTarget->Width() != bw || backdropTarget->Height() != bh) {
        // Not multisampled: on a software rasteriser that costs more than the picture saves. The
        // softening pass hides the stairs instead.
        backdropTarget = std::make_unique<RenderTarget>(bw, bh, 1);
        backdropSoft = std::make_unique<RenderTarget>(bw, bh, 1);
        backdropCache = {};
    }
    const float aspect = float(width) / float(height);
    const glm::mat4 viewProjectionNow = camera.ViewProjection(aspect);
    // Far things barely move on screen from one frame to the next, and not at all while the view
    // stands still: the picture is redrawn only when something in it changed, or moved by more
    // than a fraction of one of its pixels.
    const auto same = [&](const BackdropCache::Item& cached, const RenderList::Item& now) {
        if (cached.meshRevision != now.mesh->Revision() || !SameMaterial(cached.material, *now.material)) {
            return false;
        }
        const glm::mat4 mvp = viewProjectionNow * now.model;
        // Without a usable probe depth the movement cannot be measured, so only an identical
        // transform keeps the picture.
        if (!std::isfinite(cached.probeDepth)) {
            return mvp == cached.modelViewProjection;
        }
        // Where points of the picture at the item's depth (centre and corners) land now. In double:
        // unprojecting a far depth in float loses the distance.
        const glm::dmat4 back = glm::inverse(glm::dmat4(cached.modelViewProjection));
        const glm::dmat4 current = glm::dmat4(mvp);
        for (const glm::dvec2 at :
             {glm::dvec2(0, 0), glm::dvec2(-1, -1), glm::dvec2(1, -1), glm::dvec2(-1, 1), glm::dvec2(1, 1)}) {
            const glm::dvec4 local = back * glm::dvec4(at, cached.probeDepth, 1.0);
            const glm::dvec4 clip = current * (local / local.w);
            // The point is now at or behind the eye, where dividing by w would give a meaningless
            // position.
            if (clip.w <= 0.0) {
                return false;
            }
            // Clip coordinates span 2 units, hence the half: on a picture 320 wide, a shift of
            // 0.002 is 0.32 pixels and forces a redraw.
            const glm::dvec2 moved = (glm::dvec2(clip) / clip.w - at) * glm::dvec2(bw, bh) * 0.5;
            if (std::abs(moved.x) > BackdropTolerance || std::abs(moved.y) > BackdropTolerance) {
                return false;
            }
        }
        return true;
    };
    // The comparison is made against the last redraw, not the last frame, so slow drift adds up
    // until it passes the tolerance. Lists of different length or order also count as changed.
    if (backdropCache.valid && backdropCache.clearColor == camera.clearColor &&
        backdropCache.lighting == lighting &&
        std::equal(backdropCache.items.begin(), backdropCache.items.end(), backdrop.items.begin(),
                   backdrop.items.end(), same)) {
        return;
    }
    backdropTarget->Bind();
    glClearColor(camera.clearColor.x, camera.clearColor.y, camera.clearColor.z, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Uses the aspect ratio of the full view, so the stretched picture lines up with the scene
    // drawn over it.
    DrawItems(camera, backdrop, lighting, aspect);
    backdropSoft->Bind();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    softenShader->Use();
    softenShader->Set("uTexture", 0);
    softenShader->Set("uTexel", glm::vec2(1.0f / float(bw), 1.0f / float(bh)));
    glActiveTexture(GL_TEXTURE0);
    // The target has a single sample, so its texture already holds the drawing and needs no
    // Resolve.
    glBindTexture(GL_TEXTURE_2D, backdropTarget->ColorTexture()->Id());
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    // The soften program is now the active one; forgetting the remembered shader makes the next
    // ApplyMaterial bind its own again.
    currentShader = nullptr;
    backdropCache.valid = true;
    backdropCache.clearColor = camera.clearColor;
    backdropCache.lighting = lighting;
    backdropCache.items.clear();
    for (const RenderList::Item& item : backdrop.items) {
        const glm::mat4 mvp = viewProjectionNow * item.model;
        const glm::vec4 centre =
            mvp * glm::vec4((item.mesh->BoundsMin() + item.mesh->BoundsMax()) * 0.5f, 1.0f);
        // Behind the eye or outside the depth range: no depth to probe at, any change redraws.
        double depth = std::numeric_limits<double>::quiet_NaN();
        if (centre.w > 0.0f && std::abs(centre.z / centre.w) < 0.99999f) {
            depth = double(centre.z) / double(centre.w);
        }
        // The material is stored by value, because a shared material can be edited in place and a
        // stored pointer would then always compare equal to itself.
        backdropCache.items.push_back({item.mesh->Revision(), *item.material, mvp, depth});
    }
    ++stats.backdropRedraws;
}

// Selects the shader, sets the uniforms that belong to one object, and sets culling and blending.
// DrawItems must already have given the shaders their view and light values and made texture unit
// 0 active.
void Renderer::ApplyMaterial(const Material& m, const glm::mat4& model) {
    const Shader& s = !m.lit                ? *unlitShader
                      : !def.vertexLighting ? *meshShader
                      : m.texture           ? *vertexLitShader
                                            : *vertexColouredShader;
    // Skips rebinding a program already in use, so code that binds another program must reset or
    // update currentShader.
    if (&s != currentShader) {
        s.Use();
        currentShader = &s;
    }
    s.Set("uModel", model);
    // The inverse transpose keeps normals at right angles to surfaces under uneven scaling:
    // stretching x by 2 halves the normal's x. The shaders that light with it normalise the
    // result.
    s.Set("uNormalMatrix", glm::mat3(glm::transpose(glm::inverse(model))));
    s.Set("uColor", m.color);
    s.Set("uUvScale", m.uvScale);
    s.Set("uUvOffset", m.uvOffset);
    s.Set("uVertexColor", m.vertexColor ? 1 : 0);
    s.Set("uSpecular", m.specular);
    // GLSL leaves pow undefined for a zero base with a zero exponent, so the exponent is kept at 1
    // or more.
    s.Set("uShininess", std::max(m.shininess, 1.0f));
    s.Set("uEmission", std::clamp(m.emission, 0.0f, 1.0f));
    s.Set("uTextured", m.texture ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, m.texture ? m.texture->Id() : whiteTexture->Id());
    if (m.doubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
    switch (m.blend) {
    case BlendMode::Opaque:
        // An opaque material whose colour is see-through is blended as well.
        if (m.color.w < 1.0f) {
            glEnable(GL_BLEND);
            // Alpha has its own factors so that coverage adds up properly: 0.5 drawn over 0.5
            // leaves 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        break;
    case BlendMode::AlphaBlend:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Additive:
        glEnable(GL_BLEND);
        // Adds light in proportion to the source alpha and leaves the alpha already in the target
        // untouched.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        break;
    }
}

void Renderer::DrawBackdropQuad() {
    // First, over every pixel of the view, with no depth test: a plain textured copy the software
    // rasteriser runs on its fast path, cheaper than testing each pixel against the scene drawn.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    pictureShader->Use();
    pictureShader->Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, backdropSoft->ColorTexture()->Id());
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // The picture program is active now, so the next ApplyMaterial must bind its own shader.
    currentShader = nullptr;
    ++stats.drawCalls;
}

// Draws one view into whatever target and viewport the caller has bound. The order is backdrop
// picture, opaque meshes, lines, see-through meshes, then particles; the later groups rely on the
// depth that the opaque ones wrote.
void Renderer::DrawItems(const CameraView& camera, const RenderList& list, const Lighting& lighting,
                         float aspect, bool backdropPicture) {
    viewProjection = camera.ViewProjection(aspect);
    cameraPosition = camera.Position();
    // Uniform values belong to each program separately, so all four get the view and the lights
    // before any object is drawn.
    for (const Shader* program :
         {meshShader.get(), unlitShader.get(), vertexLitShader.get(), vertexColouredShader.get()}) {
        const Shader& s = *program;
        s.Use();
        s.Set("uViewProjection", viewProjection);
        s.Set("uTexture", 0);
        s.Set("uLightDir", SafeNormalize(lighting.direction));
        s.Set("uLightColor", lighting.color);
        s.Set("uFillDir", SafeNormalize(lighting.fillDirection));
        s.Set("uFillColor", lighting.fillColor);
        s.Set("uSky", lighting.skyAmbient);
        s.Set("uGround", lighting.groundAmbient);
        s.Set("uCameraPos", cameraPosition);
        s.Set("uFogColor", lighting.fogColor);
        s.Set("uFog", glm::vec2(lighting.fogStart, lighting.fogEnd));
    }
    currentShader = vertexColouredShader.get(); // the last one set up above
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);

    // Opaque first, grouped by material; then everything see-through from far to near.
    // Opaque near to far, so the depth test spares the pixels hidden behind the first things drawn;
    // then everything see-through from far to near.
    std::vector<std::pair<float, const RenderList::Item*>> opaque;
    std::vector<std::pair<float, const RenderList::Item*>> transparent;
    const glm::vec3 forward = camera.Forward();
    for (const RenderList::Item& item : list.items) {
        // Items that cannot be drawn are dropped here, so the loops below use mesh and material
        // without checks.
        if (item.mesh == nullptr || item.material == nullptr || item.mesh->IndexCount() == 0) {
            continue;
        }
        const glm::vec3 c =
            glm::vec3(item.model * glm::vec4((item.mesh->BoundsMin() + item.mesh->BoundsMax()) * 0.5f, 1));
        // Distance along the view direction to the centre of the bounds, so sorting works per
        // object and not per triangle.
        const float depth = glm::dot(c - cameraPosition, forward);
        if (item.material->Transparent()) {
            // For see-through items the offset is a small nudge: 5 counts as 0.005 nearer, so the
            // item draws later than one at the same depth.
            transparent.push_back({depth - float(item.material->sortOffset) * 1e-3f, &item});
        } else {
            opaque.push_back({depth, &item});
        }
    }
    // For opaque items the offset outranks depth: offset 0 at depth 50 is drawn before offset 1 at
    // depth 2.
    std::stable_sort(opaque.begin(), opaque.end(), [](const auto& a, const auto& b) {
        const int sa = a.second->material->sortOffset;
        const int sb = b.second->material->sortOffset;
        return sa != sb ? sa < sb : a.first < b.first;
    });
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](auto& a, auto& b) { return a.first > b.first; });

    if (backdropPicture && backdropSoft) {
        DrawBackdropQuad();
        // The backdrop quad switched the depth test off, and the scene needs it again.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    }
    glDepthMask(GL_TRUE);
    for (auto& [depth, item] : opaque) {
        ApplyMaterial(*item->material, item->model);
        item->mesh->Draw();
        ++stats.drawCalls;
        stats.triangles += item->mesh->IndexCount() / 3;
    }
    if (!list.lines.empty()) {
        Material lineMaterial;
        lineMaterial.lit = false;
        // Line points are already in world space, so the model matrix is the identity.
        ApplyMaterial(lineMaterial, glm::mat4(1.0f));
        glBindVertexArray(lineVao);
        glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
        // The buffer is refilled on each call, and each pair of points makes one segment.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.lines.size() * sizeof(RenderList::LinePoint)),
                     list.lines.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(list.lines.size()));
        glBindVertexArray(0);
        ++stats.drawCalls;
    }
    // See-through surfaces are still hidden by solid ones but write no depth, so they do not cut
    // holes into each other or into the particles.
    glDepthMask(GL_FALSE);
    for (auto& [depth, item] : transparent) {
        ApplyMaterial(*item->material, item->model);
        item->mesh->Draw();
        ++stats.drawCalls;
        stats.triangles += item->mesh->IndexCount() / 3;
    }
    // Particles: camera-facing quads, built on the CPU into one mesh per emitter.
    const glm::mat4 inv = glm::inverse(camera.view);
    const glm::vec3 right = glm::vec3(inv[0]);
    const glm::vec3 up = glm::vec3(inv[1]);
    for (const RenderList::ParticleItem& p : list.particles) {
        if (p.emitter == nullptr || p.material == nullptr || p.emitter->Particles().empty()) {
            continue;
        }
        dynamicData.Clear();
        for (const Particle& q : p.emitter->Particles()) {
            const float r = q.size * 0.5f;
            const float c = std::cos(q.rotation) * r;
            const float sn = std::sin(q.rotation) * r;
            // Half-length axes turned by the particle's rotation: size 2 without rotation puts the
            // corners one unit to each side along right and up.
            const glm::vec3 ax = right * c + up * sn;
            const glm::vec3 ay = -right * sn + up * c;
            // Indices count from the quad's first vertex: the second particle starts at 4 and uses
            // 4, 5, 6 and 4, 6, 7.
            const auto base = static_cast<std::uint32_t>(dynamicData.vertices.size());
            const glm::vec3 n = -camera.Forward();
            dynamicData.vertices.push_back({q.position - ax - ay, n, {0, 0}, q.color});
            dynamicData.vertices.push_back({q.position + ax - ay, n, {1, 0}, q.color});
            dynamicData.vertices.push_back({q.position + ax + ay, n, {1, 1}, q.color});
            dynamicData.vertices.push_back({q.position - ax + ay, n, {0, 1}, q.color});
            dynamicData.indices.insert(dynamicData.indices.end(),
                                       {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        // One mesh serves each emitter in turn, so it must be drawn before the next upload
        // replaces its contents.
        dynamicMesh.Upload(dynamicData);
        // Changes are made on a copy, because the material may be shared with other objects.
        Material m = *p.material;
        if (!m.texture) {
            m.texture = dotTexture;
        }
        m.doubleSided = true;
        if (m.blend == BlendMode::Opaque) {
            m.blend = BlendMode::AlphaBlend;
        }
        ApplyMaterial(m, glm::mat4(1.0f));
        dynamicMesh.Draw();
        ++stats.drawCalls;
    }
    // Depth writes must be back on, or a later glClear would leave the depth buffer untouched.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

// Copies the scene into the frame once after it was drawn. RenderUi, EndFrame and CaptureFrame
// each call it, and sceneDirty turns the repeated calls into no-ops.
void Renderer::ComposeScene() {
    if (!sceneDirty || !sceneTarget) {
        return;
    }
    // A multisampled source cannot be scaled by a blit, so the samples are merged first and the
    // single-sampled result is copied.
    sceneTarget->Resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget->ResolvedFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameTarget ? frameTarget->ResolvedFramebuffer() : 0);
    // Equal widths copy pixel for pixel; a different width is smoothed while scaling.
    glBlitFramebuffer(0, 0, sceneTarget->Width(), sceneTarget->Height(), 0, 0, frameWidth, frameHeight,
                      GL_COLOR_BUFFER_BIT, sceneTarget->Width() == frameWidth ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    sceneDirty = false;
    // Every colour pixel was written; the UI after it uses no depth.
    frameCleared = true;
}

void Renderer::RenderUi(Batch2D& batch) {
    if (frameWidth <= 0) {
        // Drops the queued shapes, which would otherwise pile up until a frame exists.
        batch.Clear();
        return;
    }
    // The scene has to arrive before the 2D layer, since the copy overwrites the whole frame.
    // ClearFrame then acts only if nothing has covered or cleared the frame yet.
    ComposeScene();
    ClearFrame();
    BindFrame();
    stats.uiDrawCalls += batch.Flush(frameWidth, frameHeight);
    stats.drawCalls += batch.LastDrawCalls();
}

void Renderer::EndFrame() {
    if (frameWidth <= 0) {
        return;
    }
    // Repeated here for frames that skipped RenderUi; a frame with no drawing at all comes out
    // black.
    ComposeScene();
    ClearFrame();
    // The kept frame is copied to the window, not moved, so CaptureFrame can still read it
    // afterwards.
    if (frameTarget) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frameTarget->ResolvedFramebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, frameWidth, frameHeight, 0, 0, frameWidth, frameHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frameWidth, frameHeight);
}

// Blocks until the GPU has carried out the commands issued so far.
void Renderer::Finish() {
    glFinish();
}

// Completes the frame if needed and reads it back with the top row first. Without a kept target it
// reads the back buffer, whose contents are no longer defined once the window has been presented.
Image Renderer::CaptureFrame() {
    if (frameWidth <= 0) {
        // No frame was begun yet; SaveScreenshot recognises the empty image and reports it.
        return {};
    }
    ComposeScene();
    ClearFrame();
    Image img;
    if (frameTarget) {
        img = frameTarget->ReadPixels();
    } else {
        // The window's back buffer, before it is shown.
        img = Image(frameWidth, frameHeight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, frameWidth, frameHeight, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
        img.FlipVertically();
    }
    // The window shows the frame opaque whatever alpha the UI left behind.
    for (size_t i = 3; i < img.pixels.size(); i += 4) {
        img.pixels[i] = 255;
    }
    return img;
}

// Returns an empty string on success and the error text otherwise. Apart from the case of no
// frame, the outcome is also logged.
std::string Renderer::SaveScreenshot(const std::string& path) {
    Image img = CaptureFrame();
    if (img.Empty()) {
        return "no frame has been drawn yet";
    }
    std::string error = SavePng(img, path);
    if (error.empty()) {
        Log::Info("[Renderer] screenshot saved to " + path);
    } else {
        Log::Error("[Renderer] " + error);
    }
    return error;
}

} // namespace engine
