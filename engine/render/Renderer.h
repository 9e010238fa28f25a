#pragma once

#include "engine/render/CameraView.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderTarget.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Batch2D;
class Shader;

struct Lighting {
    glm::vec3 direction{0.45f, 0.8f, 0.4f}; // towards the key light
    glm::vec3 color{1.0f, 0.96f, 0.9f};
    glm::vec3 fillDirection{-0.6f, 0.3f, -0.5f};
    glm::vec3 fillColor{0.18f, 0.22f, 0.32f};
    glm::vec3 skyAmbient{0.36f, 0.4f, 0.5f};     // hemisphere ambient, from above
    glm::vec3 groundAmbient{0.14f, 0.12f, 0.1f}; // and from below
    glm::vec3 fogColor{0.08f, 0.09f, 0.12f};
    float fogStart = 0.0f; // fogEnd <= fogStart: no fog
    float fogEnd = 0.0f;
    bool operator==(const Lighting&) const = default;
};

// What one camera draws this frame. Items refer to meshes and materials owned elsewhere, which must
// live until the list is rendered.
class RenderList {
public:
    void Add(const Mesh& mesh, const Material& material, const glm::mat4& model) {
        items.push_back({&mesh, &material, model});
    }
    void AddLine(const glm::vec3& a, const glm::vec3& b, const glm::vec4& color) {
        lines.push_back({a, color});
        lines.push_back({b, color});
    }
    void AddParticles(const ParticleEmitter& emitter, const Material& material) {
        particles.push_back({&emitter, &material});
    }
    void Clear() {
        items.clear();
        lines.clear();
        particles.clear();
    }
    bool Empty() const { return items.empty() && lines.empty() && particles.empty(); }

    struct Item {
        const Mesh* mesh;
        const Material* material;
        glm::mat4 model;
    };
    struct LinePoint {
        glm::vec3 position;
        glm::vec4 color;
    };
    struct ParticleItem {
        const ParticleEmitter* emitter;
        const Material* material;
    };
    std::vector<Item> items;
    std::vector<LinePoint> lines;
    std::vector<ParticleItem> particles;
};

struct RendererDef {
    // 0 picks for the machine: 4 on a graphics card, 1 on a software rasteriser, where multisampling
    // costs more than all the rest of the frame.
    static constexpr int AutoMsaa = 0;
    int msaaSamples = AutoMsaa; // quality knob: 1 (off), 2, 4, 8
    float renderScale = 1.0f;   // quality knob: the 3D scene renders at this share of the window size
    // Quality knob: the backdrop (a camera's far layers) is drawn into a picture of this share of
    // the view's size, softened and stretched behind the scene; the softness reads as distance haze.
    float backdropScale = 0.25f;
    // Quality knob: lit materials work their light out per vertex instead of per pixel.
    bool vertexLighting = false;
};

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    int uiDrawCalls = 0;
    int backdropRedraws = 0;
};

// Draws render lists through cameras. A frame: BeginFrame, Render per camera (opaque, then
// transparent back to front), RenderUi (the 2D batch on top, at full resolution), EndFrame (shows
// it). By default the frame is kept in an offscreen target, so a screenshot is the exact frame,
// without anything drawn after EndFrame such as the debug overlay, readable even after the window
// was presented, and any size may be drawn. With SetKeepFrame(false) the frame goes straight into
// the window's back buffer (the size must then be the window's drawable size), one full-screen
// copy fewer; CaptureFrame then reads the back buffer, which is only valid before it is shown.
// Either way a multisampled or scaled scene goes through its own target first.
class Renderer {
public:
    explicit Renderer(const RendererDef& def = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool Valid() const { return valid; }
    void SetQuality(const RendererDef& quality);
    // Only these two knobs; the others stay.
    void SetQuality(int msaaSamples, float renderScale);
    const RendererDef& Quality() const { return def; }
    int MsaaSamples() const { return def.msaaSamples; }
    float RenderScale() const { return def.renderScale; }
    float BackdropScale() const { return def.backdropScale; }
    void SetKeepFrame(bool keep);
    bool KeepsFrame() const { return keepFrame; }
    // True on a software rasteriser (needs a current context).
    static bool SoftwareRasteriser();

    void BeginFrame(int width, int height);
    // Into the frame (target null) or into a texture target such as a thumbnail. A backdrop list
    // is drawn first into a small picture (kept while the view and its items stand still) that
    // fills the view behind everything in list, in place of the colour clear.
    void Render(const CameraView& camera, const RenderList& list, const Lighting& lighting,
                RenderTarget* target = nullptr, const RenderList* backdrop = nullptr);
    void RenderUi(Batch2D& batch);
    // Copies the frame to the window's framebuffer.
    void EndFrame();
    // Waits until everything drawn so far is done (for timing).
    void Finish();

    Image CaptureFrame();
    // Writes the current frame as PNG; returns an error text, empty on success.
    std::string SaveScreenshot(const std::string& path);
    const FrameStats& Stats() const { return stats; }
    int FrameWidth() const { return frameWidth; }
    int FrameHeight() const { return frameHeight; }

private:
    void PrepareTargets(int width, int height);
    // With backdropPicture the backdrop picture is laid over the whole view first, under everything else.
    void DrawItems(const CameraView& camera, const RenderList& list, const Lighting& lighting, float aspect,
                   bool backdropPicture = false);
    void DrawBackdropQuad();
    void ApplyMaterial(const Material& m, const glm::mat4& model);
    void ComposeScene();
    void ClearFrame();
    void BindFrame() const;
    void DrawBackdropPicture(const CameraView& camera, const RenderList& backdrop, const Lighting& lighting,
                             int width, int height);

    RendererDef def;
    bool valid = false;
    std::unique_ptr<Shader> meshShader;
    std::unique_ptr<Shader> unlitShader;
    std::unique_ptr<Shader> vertexLitShader;
    std::unique_ptr<Shader> vertexColouredShader;
    std::unique_ptr<Shader> pictureShader;
    std::unique_ptr<Shader> softenShader;
    const Shader* currentShader = nullptr;
    std::unique_ptr<RenderTarget> sceneTarget;
    std::unique_ptr<RenderTarget> frameTarget; // only while the frame is kept
    std::unique_ptr<RenderTarget> backdropTarget;
    std::unique_ptr<RenderTarget> backdropSoft; // what is shown: the picture softened
    struct BackdropCache {
        bool valid = false;
        glm::vec4 clearColor{0.0f};
        Lighting lighting;
        struct Item {
            std::uint64_t meshRevision;
            Material material; // by value: materials change in place
            glm::mat4 modelViewProjection;
            double probeDepth; // the item's centre in the picture's depth range; NaN for none
        };
        std::vector<Item> items;
    } backdropCache;
    bool keepFrame = true;
    bool sceneDirty = false;
    bool frameCleared = false;
    int frameWidth = 0;
    int frameHeight = 0;
    Mesh dynamicMesh;
    MeshData dynamicData;
    unsigned lineVao = 0;
    unsigned lineVbo = 0;
    unsigned emptyVao = 0;
    TexturePtr whiteTexture;
    TexturePtr dotTexture;
    FrameStats stats;
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPosition{0.0f};
};

} // namespace engine
