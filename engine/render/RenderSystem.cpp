#include "engine/render/RenderSystem.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace engine {

RenderSystem::RenderSystem(Video& v, const RendererDef& def)
    : video(v), batch(std::make_unique<Batch2D>(atlas)) {
    if (video.HasGl()) {
        renderer = std::make_unique<Renderer>(def);
        overlay.Attach(video);
    }
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::OnRender() {
    World& world = GetWorld();
    const PixelSize size = video.DrawableSize();
    if (!renderer || !renderer->Valid() || size.width <= 0 || size.height <= 0) {
        DrawUi.Raise(*batch);
        batch->Clear();
        return;
    }
    renderer->BeginFrame(size.width, size.height);

    std::vector<Camera*> cameras = world.FindObjectsOfType<Camera>();
    std::erase_if(cameras, [](Camera* c) { return !c->IsActiveAndEnabled(); });
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->view.depth < b->view.depth; });
    if (!cameras.empty()) {
        const std::vector<MeshRenderer*> meshes = world.FindObjectsOfType<MeshRenderer>();
        const std::vector<ParticleSystem*> particles = world.FindObjectsOfType<ParticleSystem>();
        for (Camera* camera : cameras) {
            list.Clear();
            for (MeshRenderer* r : meshes) {
                const Object& o = r->GetObject();
                if (r->IsActiveAndEnabled() && r->GetMesh() && r->GetMaterial() &&
                    (camera->cullingMask & (1u << (o.Layer() & 31))) != 0) {
                    list.Add(*r->GetMesh(), *r->GetMaterial(), o.LocalToWorld());
                }
            }
            for (ParticleSystem* p : particles) {
                if (p->IsActiveAndEnabled() && p->material &&
                    (camera->cullingMask & (1u << (p->GetObject().Layer() & 31))) != 0) {
                    list.AddParticles(p->emitter, *p->material);
                }
            }
            renderer->Render(camera->CurrentView(), list, lighting, camera->target);
        }
        list.Clear();
    }
    DrawUi.Raise(*batch);
    renderer->RenderUi(*batch);
    renderer->EndFrame();
    ++framesDrawn;
    if (!screenshotPath.empty()) {
        screenshotError = renderer->SaveScreenshot(screenshotPath);
        screenshotPath.clear();
    }
}

void RenderSystem::OnEndFrame() {
    overlay.RecordFrame(GetWorld().Time().UnscaledDeltaTime());
    if (!renderer) {
        return;
    }
    const PixelSize size = video.DrawableSize();
    overlay.Render(size.width, size.height);
    video.Present();
}

} // namespace engine
