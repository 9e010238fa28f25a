/*
 * Runs the render system inside a World, first on a null video and then on an offscreen GL
 * context. World::Step drives the frame: the camera and mesh renderer components found in the
 * world are drawn, DrawUi subscribers add the interface, and the outcome is read back as pixels or
 * counters. The GL tests share a fixture with a red box in front of a camera on black, so the
 * middle pixel tells whether the box was drawn. State must be changed before a step to show in
 * that step's frame.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/render/GlTestContext.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr double Frame = 1.0 / 60.0;

MaterialPtr Unlit(const glm::vec4& color) {
    Material m;
    m.lit = false;
    m.color = color;
    return MakeMaterial(m);
}

TEST(RenderSystemHeadless, RunsFramesWithoutGlAndStillAsksForTheUi) {
    auto video = CreateNullVideo(1280, 720);
    World world;
    RenderSystem* render = world.AddSystem<RenderSystem>(*video);
    Object* cam = world.CreateObject("Camera");
    cam->AddComponent<Camera>();
    Object* box = world.CreateObject("Box");
    // The mesh is null because there is no GL context to upload one to; the frame has to cope with
    // a renderer that has only a material.
    box->AddComponent<MeshRenderer>(nullptr, Unlit({1, 0, 0, 1}));
    int uiFrames = 0;
    auto sub = render->DrawUi.Subscribe([&](Batch2D& ui) {
        ui.FillRect({0, 0, 10, 10}, Fill(glm::vec4(1)));
        ++uiFrames;
    });
    for (int i = 0; i < 10; ++i) {
        world.Step(Frame);
    }
    EXPECT_EQ(uiFrames, 10);
    EXPECT_EQ(render->FramesDrawn(), 0);
    EXPECT_EQ(render->Ui().PendingQuads(), 0) << "the headless frame drops the batch";
    // The overlay records frame times even when nothing is drawn, one for each of the ten steps.
    EXPECT_EQ(render->Overlay().FrameTimes().size(), 10u);
}

// Builds a new world for every test, with one camera and one unlit box two units wide at the
// origin. The raw pointers refer to objects that live in the world, so they hold only as long as
// it does.
class RenderSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        video = testing::OffscreenVideo();
        ASSERT_NE(video, nullptr);
        // One sample and full scale keep edges and scaling out of the picture, so colours can be
        // compared exactly.
        render = world.AddSystem<RenderSystem>(*video, RendererDef{1, 1.0f});
        // Frames are read after World::Step has shown them.
        render->SetKeepFrame(true);
        // A camera 5 units behind the origin looks along its forward (+Z) at it.
        camera = world.CreateObject("Camera")->AddComponent<Camera>();
        camera->GetObject().SetPosition({0, 0, -5});
        camera->view.clearColor = {0, 0, 0, 1};
        box = world.CreateObject("Box")->AddComponent<MeshRenderer>(
            std::make_shared<Mesh>(MeshBuilder::Box({2, 2, 2})), Unlit({1, 0, 0, 1}));
    }

    // Advances the world by one frame and returns the middle pixel of it. Each call draws a frame,
    // so calling it twice also moves FramesDrawn by two.
    glm::u8vec4 CenterAfterFrame() {
        world.Step(Frame);
        Image img = render->GetRenderer()->CaptureFrame();
        return img.At(img.width / 2, img.height / 2);
    }

    Video* video = nullptr;
    World world;
    RenderSystem* render = nullptr;
    Camera* camera = nullptr;
    MeshRenderer* box = nullptr;
};

TEST_F(RenderSystemTest, CameraSeesTheMeshRendererAndMaterialsSwap) {
    EXPECT_EQ(CenterAfterFrame(), glm::u8vec4(255, 0, 0, 255));
    // The swap needs no other call: the next step picks up the new material from the component.
    box->SetMaterial(Unlit({0, 0, 1, 1}));
    EXPECT_EQ(CenterAfterFrame(), glm::u8vec4(0, 0, 255, 255));
    EXPECT_EQ(render->FramesDrawn(), 2);
}

TEST_F(RenderSystemTest, HiddenDisabledOrCulledRenderersAreNotDrawn) {
    const glm::u8vec4 background(0, 0, 0, 255);
    box->SetEnabled(false);
    EXPECT_EQ(CenterAfterFrame(), background);
    // The previous cause is undone before the next one is set, so every background pixel has a
    // single reason: the component disabled, then its object inactive, then its layer masked out.
    box->SetEnabled(true);
    box->GetObject().SetActive(false);
    EXPECT_EQ(CenterAfterFrame(), background);
    box->GetObject().SetActive(true);
    box->GetObject().SetLayer(5);
    // Clears bit 5 alone, so the camera still sees the other 31 layers.
    camera->cullingMask = ~(1u << 5);
    EXPECT_EQ(CenterAfterFrame(), background);
    camera->cullingMask = ~0u;
    EXPECT_EQ(CenterAfterFrame(), glm::u8vec4(255, 0, 0, 255));
}

TEST_F(RenderSystemTest, TurnedCameraLooksAway) {
    // Half a turn about Y points the camera's forward along -Z, which leaves the box behind it.
    camera->GetObject().SetEulerAngles({0, 180, 0});
    EXPECT_EQ(CenterAfterFrame(), glm::u8vec4(0, 0, 0, 255));
}

TEST_F(RenderSystemTest, OverlayShowsScenesAndObjectsWithoutTouchingTheFrame) {
    Object* child = world.CreateObject("Wheel", &box->GetObject());
    // An inactive child under an active parent gives the overlay both states to list in one
    // hierarchy.
    child->SetActive(false);
    render->Overlay().SetVisible(true);
    EXPECT_GE(render->Overlay().PanelCount(), 2u);
    // The captured frame must hold the box alone, even with the overlay visible during the step.
    EXPECT_EQ(CenterAfterFrame(), glm::u8vec4(255, 0, 0, 255));
    world.Step(Frame);
    render->Overlay().SetVisible(false);
}

TEST_F(RenderSystemTest, UiIsDrawnOverTheSceneAndScreenshotsAreSaved) {
    auto sub = render->DrawUi.Subscribe([](Batch2D& ui) {
        // Larger than the frame on purpose, so the middle is covered whatever size the drawable
        // has.
        ui.FillRect({0, 0, 4000, 4000}, Fill(glm::vec4(0, 1, 0, 1)));
    });
    const std::string path = ::testing::TempDir() + "render-system-shot.png";
    // The request only registers the path. The file is written during the next step, so the error
    // text and the file are checked after CenterAfterFrame has run.
    render->RequestScreenshot(path);
    EXPECT_EQ(CenterAfterFrame(), glm::u8vec4(0, 255, 0, 255));
    EXPECT_EQ(render->LastScreenshotError(), "");
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);
}

TEST_F(RenderSystemTest, StraightToTheBackBufferTheCaptureIsStillTheFrame) {
    // The render system keeps offscreen frames apart; a window's frames go straight to its back
    // buffer, read here before they are shown.
    world.Step(Frame);
    EXPECT_TRUE(render->GetRenderer()->KeepsFrame());
    Renderer direct(RendererDef{1, 1.0f});
    direct.SetKeepFrame(false);
    const PixelSize size = video->DrawableSize();
    GlyphAtlas atlas(256);
    Batch2D ui(atlas);
    RenderList list;
    // Repeats by hand what the render system gathers from the world, with the same mesh, material
    // and matrix, so that a second renderer can draw the scene without keeping its frame.
    list.Add(*box->GetMesh(), *box->GetMaterial(), box->GetObject().LocalToWorld());
    direct.BeginFrame(size.width, size.height);
    direct.Render(camera->CurrentView(), list, Lighting{});
    // Covers only the top left corner, so one capture shows both the interface at (5, 5) and the
    // scene in the middle.
    ui.FillRect({0, 0, 20, 20}, Fill(glm::vec4(0, 1, 0, 1)));
    direct.RenderUi(ui);
    direct.EndFrame();
    // Nothing is shown between EndFrame and this read, so the back buffer still holds the frame.
    Image img = direct.CaptureFrame();
    ASSERT_EQ(img.width, size.width);
    EXPECT_EQ(img.At(img.width / 2, img.height / 2), glm::u8vec4(255, 0, 0, 255));
    EXPECT_EQ(img.At(5, 5), glm::u8vec4(0, 255, 0, 255));
}

// The far layer is drawn into a small picture behind the rest, redrawn only when something in
// it or the view changed.
TEST_F(RenderSystemTest, BackdropLayerFillsTheViewBehindAndIsRedrawnOnlyWhenItChanges) {
    constexpr int Far = 20;
    // Reaches 200 units to either side at about 105 units from the camera, wide enough to fill the
    // view to its corners and to go on doing so after the moves below.
    MeshRenderer* wall = world.CreateObject("Wall")->AddComponent<MeshRenderer>(
        std::make_shared<Mesh>(MeshBuilder::Box({400, 400, 1})), Unlit({0, 1, 0, 1}));
    wall->GetObject().SetPosition({0, 0, 100});
    wall->GetObject().SetLayer(Far);
    camera->backdropMask = 1u << Far;
    // Counts the redraws of the latest frame and is no running total: it reads 1 after the first
    // frame and 0 after one without changes.
    const auto redraws = [&] { return render->GetRenderer()->Stats().backdropRedraws; };

    world.Step(Frame);
    Image img = render->GetRenderer()->CaptureFrame();
    EXPECT_EQ(img.At(img.width / 2, img.height / 2), glm::u8vec4(255, 0, 0, 255)) << "the scene is in front";
    const glm::u8vec4 corner = img.At(3, 3);
    EXPECT_LE(corner.x, 2);
    EXPECT_GE(corner.y, 253);
    EXPECT_EQ(redraws(), 1);

    struct Case {
        const char* what;
        std::function<void()> change;
        int redraws;
    };
    Object& eye = camera->GetObject();
    Object& far = wall->GetObject();
    // clang-format off
    const Case cases[] = {
        {"nothing changed", [] {}, 0},
        {"the camera moved by a hair", [&] { eye.SetPosition({0.05f, 0, -5}); }, 0},
        {"the camera moved", [&] { eye.SetPosition({10, 0, -5}); }, 1},
        {"the camera turned", [&] { eye.SetEulerAngles({0, 3, 0}); }, 1},
        {"the far object moved", [&] { far.SetPosition({20, 0, 100}); }, 1},
        {"its material changed in place", [&] { wall->GetMaterial()->color = {0, 0, 1, 1}; }, 1},
        {"its mesh was uploaded anew", [&] { wall->GetMesh()->Upload(MeshBuilder::Box({300, 300, 1})); }, 1},
        {"the near scene changed only", [&] { box->GetObject().SetPosition({0.2f, 0, 0}); }, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Changes are not undone, so the cases build on each other and their order matters. The
        // camera first shifts by 0.05, too little for a redraw, and then on to x = 10, which needs
        // one. The last case moves only the box, which is not on the far layer.
        c.change();
        world.Step(Frame);
        EXPECT_EQ(redraws(), c.redraws) << c.what;
    }
    // The material turned blue several cases earlier and the mesh was replaced after that, so a
    // blue corner shows that the later redraws used current data.
    img = render->GetRenderer()->CaptureFrame();
    EXPECT_GE(img.At(3, 3).z, 253) << "the picture shows the changed material";
}

// A window that changes size (a drag, or F11 into fullscreen and back) gets frames of its new size
// from the next frame on: nothing is drawn for the old size and cropped.
TEST_F(RenderSystemTest, FramesFollowEverySizeChangeOfTheWindow) {
    const PixelSize before = video->DrawableSize();
    // The size has to follow both when frames are kept offscreen and when they go straight to the
    // back buffer.
    for (bool keep : {true, false}) {
        render->SetKeepFrame(keep);
        video->Resize(200, 120);
        world.Step(Frame);
        // Compared with what the video reports and not with 200 by 120, since the drawable's size
        // in pixels can differ from the size asked for.
        EXPECT_EQ(render->GetRenderer()->FrameWidth(), video->DrawableSize().width) << keep;
        EXPECT_EQ(render->GetRenderer()->FrameHeight(), video->DrawableSize().height) << keep;
        video->SetFullscreen(true);
        world.Step(Frame);
        EXPECT_EQ(render->GetRenderer()->FrameWidth(), video->DrawableSize().width) << keep;
        EXPECT_EQ(render->GetRenderer()->FrameHeight(), video->DrawableSize().height) << keep;
        video->SetFullscreen(false);
        // Going back to the first size is a size change to check as well, and it gives the second
        // pass the same start as the first.
        video->Resize(before.width, before.height);
        world.Step(Frame);
        EXPECT_EQ(render->GetRenderer()->FrameWidth(), before.width) << keep;
    }
    render->SetKeepFrame(true);
    Image img = render->GetRenderer()->CaptureFrame();
    EXPECT_EQ(img.width, before.width);
    EXPECT_EQ(img.At(img.width / 2, img.height / 2), glm::u8vec4(255, 0, 0, 255));
}

} // namespace
} // namespace engine
