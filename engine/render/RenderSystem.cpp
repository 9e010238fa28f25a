/*
 * Runs the drawing part of a frame: it gathers enabled cameras, meshes and particle systems, sorts
 * them into render lists for each camera, and hands the lists to the renderer. The 2D layer is
 * painted after the cameras, and a requested screenshot is taken before OnEndFrame draws the
 * overlay and presents. Without GL there is no renderer, yet the 2D listeners still run and frame
 * times are still recorded.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

#ifdef CRESTLINE_HAS_IMGUI
#include <imgui.h>
#endif

#include <algorithm>

namespace engine {

namespace {

#ifdef CRESTLINE_HAS_IMGUI
// Draws one object and recurses into its children while the node is open. The grey style is popped
// before the recursion, so each child chooses its own colour, and TreePop is called just for an
// open node, as ImGui requires.
void ObjectNode(Object& o) {
    const ImGuiTreeNodeFlags flags = o.ChildCount() == 0 ? ImGuiTreeNodeFlags_Leaf : 0;
    if (!o.ActiveInHierarchy()) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1.0f));
    }
    const bool open =
        ImGui::TreeNodeEx(static_cast<void*>(&o), flags, "%s (%zu)", o.Name().c_str(), o.Behaviours().size());
    if (!o.ActiveInHierarchy()) {
        ImGui::PopStyleColor();
    }
    if (open) {
        for (size_t i = 0; i < o.ChildCount(); ++i) {
            ObjectNode(*o.Child(i));
        }
        ImGui::TreePop();
    }
}
#endif

} // namespace

// The batch is built on the atlas, so atlas must stay declared before batch in the class: members
// are constructed in declaration order.
RenderSystem::RenderSystem(Video& v, const RendererDef& def)
    : video(v), batch(std::make_unique<Batch2D>(atlas)) {
    if (video.HasGl()) {
        renderer = std::make_unique<Renderer>(def);
        overlay.Attach(video);
    }
#ifdef CRESTLINE_HAS_IMGUI
    // The world's scenes and their object trees; inactive objects are greyed.
    overlay.AddPanel("Scenes", [this] {
        World& world = GetWorld();
        for (int i = 0; i < world.SceneCount(); ++i) {
            Scene* scene = world.GetSceneAt(i);
            if (scene == nullptr) {
                continue;
            }
            const bool active = scene == world.ActiveScene();
            if (ImGui::TreeNode(static_cast<void*>(scene), "%s%s (%zu roots)", scene->Name().c_str(),
                                active ? " [active]" : "", scene->RootCount())) {
                for (size_t r = 0; r < scene->RootCount(); ++r) {
                    ObjectNode(*scene->Root(r));
                }
                ImGui::TreePop();
            }
        }
    });
    // The panel dereferences renderer without a check, so it is added only when one exists.
    if (renderer) {
        overlay.AddPanel("Renderer", [this] {
            const FrameStats& s = renderer->Stats();
            ImGui::Text("%d x %d, MSAA %d, scale %.2f", renderer->FrameWidth(), renderer->FrameHeight(),
                        renderer->MsaaSamples(), double(renderer->RenderScale()));
            ImGui::Text("draw calls %d (UI %d), triangles %d, glyphs %d", s.drawCalls, s.uiDrawCalls,
                        s.triangles, atlas.GlyphCount());
        });
    }
#endif
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::OnRender() {
    World& world = GetWorld();
    const PixelSize size = video.DrawableSize();
    if (!renderer || !renderer->Valid() || size.width <= 0 || size.height <= 0) {
        // Listeners run even when nothing can be drawn, and the batch is then emptied so that it
        // does not grow from frame to frame.
        DrawUi.Raise(*batch);
        batch->Clear();
        return;
    }
    // The overlay is drawn over the shown frame but never into a screenshot: while it is up the
    // frame is kept apart from the window. The offscreen backend always keeps it: it exists for
    // screenshots, and its surface's driver takes more memory for every frame drawn straight in.
    // Nothing shows an offscreen surface: its frame lives in the kept target only.
    const bool offscreen = video.Backend() == VideoBackend::Offscreen;
    // Must come before BeginFrame, which creates or drops the frame target according to this
    // setting.
    renderer->SetKeepFrame(keepFrame || overlay.Visible() || offscreen);
    renderer->SetShowFrame(!offscreen);
    renderer->BeginFrame(size.width, size.height);

    std::vector<Camera*> cameras = world.FindObjectsOfType<Camera>();
    std::erase_if(cameras, [](Camera* c) { return !c->IsActiveAndEnabled(); });
    // Lower depths draw first, so later cameras land on top; cameras of equal depth keep the order
    // in which they were found.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->view.depth < b->view.depth; });
    if (!cameras.empty()) {
        const std::vector<MeshRenderer*> meshes = world.FindObjectsOfType<MeshRenderer>();
        const std::vector<ParticleSystem*> particles = world.FindObjectsOfType<ParticleSystem>();
        for (Camera* camera : cameras) {
            list.Clear();
            backdropList.Clear();
            for (MeshRenderer* r : meshes) {
                const Object& o = r->GetObject();
                // The mask keeps the shift within 32 bits, so layer 33 shares bit 1 with layer 1.
                const unsigned bit = 1u << (o.Layer() & 31);
                if (r->IsActiveAndEnabled() && r->GetMesh() && r->GetMaterial() &&
                    (camera->cullingMask & bit) != 0) {
                    // The culling mask decides whether the camera sees the mesh at all; the
                    // backdrop mask then only picks the list it goes to. Particles below go to the
                    // main list whatever the backdrop mask says.
                    RenderList& into = (camera->backdropMask & bit) != 0 ? backdropList : list;
                    into.Add(*r->GetMesh(), *r->GetMaterial(), o.LocalToWorld());
                }
            }
            for (ParticleSystem* p : particles) {
                if (p->IsActiveAndEnabled() && p->material &&
                    (camera->cullingMask & (1u << (p->GetObject().Layer() & 31))) != 0) {
                    list.AddParticles(p->emitter, *p->material);
                }
            }
            renderer->Render(camera->CurrentView(), list, lighting, camera->target,
                             backdropList.Empty() ? nullptr : &backdropList);
        }
        // Emptied so that no entry refers to a mesh or material that may be gone before the next
        // frame.
        list.Clear();
        backdropList.Clear();
    }
    DrawUi.Raise(*batch);
    renderer->RenderUi(*batch);
    renderer->EndFrame();
    ++framesDrawn;
    // The frame is complete here but not yet presented. Clearing the path makes one request save
    // one picture, even if saving fails.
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
    // The overlay goes on after the screenshot and before Present, so it shows in the window but
    // not in the saved file.
    overlay.Render(size.width, size.height);
    video.Present();
}

} // namespace engine
