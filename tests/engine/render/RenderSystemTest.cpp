#include "engine/render/RenderSystem.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/render/GlTestContext.h"

#include <filesystem>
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
    EXPECT_EQ(render->Overlay().FrameTimes().size(), 10u);
}

class RenderSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        video = testing::OffscreenVideo();
        ASSERT_NE(video, nullptr);
        render = world.AddSystem<RenderSystem>(*video, RendererDef{1, 1.0f});
        // A camera 5 units behind the origin looks along its forward (+Z) at it.
        camera = world.CreateObject("Camera")->AddComponent<Camera>();
        camera->GetObject().SetPosition({0, 0, -5});
        camera->view.clearColor = {0, 0, 0, 1};
        box = world.CreateObject("Box")->AddComponent<MeshRenderer>(
            std::make_shared<Mesh>(MeshBuilder::Box({2, 2, 2})), Unlit({1, 0, 0, 1}));
    }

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
    box->SetMaterial(Unlit({0, 0, 1, 1}));
    EXPECT_EQ(CenterAfterFrame(), glm::u8vec4(0, 0, 255, 255));
    EXPECT_EQ(render->FramesDrawn(), 2);
}

TEST_F(RenderSystemTest, HiddenDisabledOrCulledRenderersAreNotDrawn) {
    const glm::u8vec4 background(0, 0, 0, 255);
    box->SetEnabled(false);
    EXPECT_EQ(CenterAfterFrame(), background);
    box->SetEnabled(true);
    box->GetObject().SetActive(false);
    EXPECT_EQ(CenterAfterFrame(), background);
    box->GetObject().SetActive(true);
    box->GetObject().SetLayer(5);
    camera->cullingMask = ~(1u << 5);
    EXPECT_EQ(CenterAfterFrame(), background);
    camera->cullingMask = ~0u;
    EXPECT_EQ(CenterAfterFrame(), glm::u8vec4(255, 0, 0, 255));
}

TEST_F(RenderSystemTest, TurnedCameraLooksAway) {
    camera->GetObject().SetEulerAngles({0, 180, 0});
    EXPECT_EQ(CenterAfterFrame(), glm::u8vec4(0, 0, 0, 255));
}

TEST_F(RenderSystemTest, OverlayShowsScenesAndObjectsWithoutTouchingTheFrame) {
    Object* child = world.CreateObject("Wheel", &box->GetObject());
    child->SetActive(false);
    render->Overlay().SetVisible(true);
    EXPECT_GE(render->Overlay().PanelCount(), 2u);
    EXPECT_EQ(CenterAfterFrame(), glm::u8vec4(255, 0, 0, 255));
    world.Step(Frame);
    render->Overlay().SetVisible(false);
}

TEST_F(RenderSystemTest, UiIsDrawnOverTheSceneAndScreenshotsAreSaved) {
    auto sub = render->DrawUi.Subscribe([](Batch2D& ui) {
        ui.FillRect({0, 0, 4000, 4000}, Fill(glm::vec4(0, 1, 0, 1)));
    });
    const std::string path = ::testing::TempDir() + "render-system-shot.png";
    render->RequestScreenshot(path);
    EXPECT_EQ(CenterAfterFrame(), glm::u8vec4(0, 255, 0, 255));
    EXPECT_EQ(render->LastScreenshotError(), "");
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);
}

} // namespace
} // namespace engine
