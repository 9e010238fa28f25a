#pragma once

#include "engine/render/Batch2D.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A garage-like scene with a HUD on top, built only from procedural meshes, textures and text.
// It is the picture the screenshot test compares and the frame the render benchmark times, so
// both exercise the same lit meshes, transparency, particles, shapes and text.
class Showcase {
public:
    // fontDir holds NotoSans-Regular.ttf, NotoSans-Bold.ttf and FontAwesome.ttf.
    explicit Showcase(const std::string& fontDir);
    ~Showcase();

    bool Ok() const { return error.empty(); }
    const std::string& Error() const { return error; }
    // Advances the animation by dt (turntable, particles) on the caller's clock.
    void Step(float dt);
    // Draws one full frame of the given size into the renderer's frame.
    void Draw(Renderer& renderer, int width, int height);
    Batch2D& Ui() { return *batch; }
    // For measuring the two halves of the frame apart.
    void SetLayers(bool scene, bool hud) {
        drawScene = scene;
        drawHud = hud;
    }
    const Font& BoldFont() const { return *bold; }

private:
    void BuildScene();
    void DrawHud(int width, int height);
    void RenderThumbnail(Renderer& renderer);

    std::string error;
    std::unique_ptr<Font> regular;
    std::unique_ptr<Font> bold;
    std::unique_ptr<Font> icons;
    GlyphAtlas atlas;
    std::unique_ptr<Batch2D> batch;
    std::vector<std::unique_ptr<Mesh>> meshes;
    std::vector<MaterialPtr> materials;
    RenderList list;
    struct Part {
        Mesh* mesh;
        Material* material;
        glm::mat4 local;
        bool spins;
    };
    std::vector<Part> parts;
    ParticleEmitter sparkles;
    ParticleEmitter coins;
    Material sparkleMaterial;
    CameraView camera;
    Lighting lighting;
    float angle = 0.0f;
    float time = 0.0f;
    std::unique_ptr<RenderTarget> thumbnail;
    bool drawScene = true;
    bool drawHud = true;
};

} // namespace engine
