#pragma once

#include "engine/core/Event.h"
#include "engine/core/System.h"
#include "engine/render/Batch2D.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/Renderer.h"
#include "engine/render/Video.h"

#include <memory>
#include <string>

namespace engine {

// Draws the world every frame: each active Camera (ascending depth) sees the active MeshRenderers
// and ParticleSystems on its culling layers; then whoever listens to DrawUi paints the 2D layer;
// then the frame goes to the window and the debug overlay on top of it.
// With a video that has no GL (the null backend) nothing is drawn and the UI batch is dropped,
// so headless runs go through the same frame without a GPU.
class RenderSystem : public System {
public:
    explicit RenderSystem(Video& video, const RendererDef& def = {});
    ~RenderSystem() override;

    Video& GetVideo() { return video; }
    Renderer* GetRenderer() { return renderer.get(); }
    Batch2D& Ui() { return *batch; }
    GlyphAtlas& Atlas() { return atlas; }
    DebugOverlay& Overlay() { return overlay; }
    Lighting lighting;

    // Raised inside OnRender with the batch to paint into, in window pixels.
    Event<Batch2D&> DrawUi;

    // Saved after the next frame is drawn; the result is logged (the overlay is never in it).
    void RequestScreenshot(const std::string& path) { screenshotPath = path; }
    const std::string& LastScreenshotError() const { return screenshotError; }
    int FramesDrawn() const { return framesDrawn; }
    // Frames go straight into the window's back buffer. This keeps each one in an offscreen target
    // instead, readable after it was shown (a screenshot taken after the last frame, a test that
    // reads the frame after World::Step).
    void SetKeepFrame(bool keep) { keepFrame = keep; }

    void OnRender() override;
    void OnEndFrame() override;

private:
    Video& video;
    std::unique_ptr<Renderer> renderer;
    GlyphAtlas atlas;
    std::unique_ptr<Batch2D> batch;
    DebugOverlay overlay;
    RenderList list;
    RenderList backdropList;
    std::string screenshotPath;
    std::string screenshotError;
    int framesDrawn = 0;
    bool keepFrame = false;
};

} // namespace engine
