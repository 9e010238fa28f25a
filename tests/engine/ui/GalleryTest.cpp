/*
 * Checks the widget gallery in two ways, by pointer events without a renderer and by comparing a
 * rendered frame with a stored picture, and then checks sprite sizing and painting on a small
 * canvas of its own. BuildGallery fills a world and returns the widgets the pointer test needs.
 * The tests with textures or rendering ask for an offscreen video first and stop if there is none.
 */
#include "engine/ui/Gallery.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Video.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/render/GlTestContext.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

using engine::testing::SourceRoot;

// The gallery is drawn at 640 x 360, the size of its reference picture.
Video* OffscreenVideo() {
    return engine::testing::OffscreenVideo(640, 360);
}

// Turns a widget's centre into a window point for InjectPointer. Canvas y goes up and window y
// goes down, hence the subtraction. In a 1280 x 720 window the scale is 2/3, so canvas (960, 270)
// becomes (640, 540). It takes one window unit as one pixel, and the rectangle must already be
// laid out.
Vec2 WindowPoint(UISystem& ui, RectTransform& rect) {
    Vec2 c = rect.CanvasRect().Center();
    float scale = ui.PixelSize().y / 1080.0f; // the gallery canvas matches the height
    return {c.x * scale, ui.WindowSize().y - c.y * scale};
}

} // namespace

TEST(Gallery, WidgetsAnswerTheirPointersHeadless) {
    World world;
    UISystem* ui = world.AddSystem<UISystem>();
    ui->SetScreenSize({1280, 720});
    Gallery g = BuildGallery(world, {.scene = false});
    // One step lays the gallery out, so the widget centres read below are real positions.
    world.Step(1.0 / 60.0);
    int clicks = 0;
    Subscription s = g.drive->onClick.Subscribe([&] { ++clicks; });
    Vec2 at = WindowPoint(*ui, g.drive->GetRect());
    ui->InjectPointer({UIPointerAction::Down, 1, at, {}});
    // Down and up are both queued before the step, so a tap that starts and ends within one frame
    // must still click.
    ui->InjectPointer({UIPointerAction::Up, 1, at, {}});
    world.Step(1.0 / 60.0);
    EXPECT_EQ(clicks, 1);

    // The locked button sits there disabled and takes nothing.
    Vec2 locked = WindowPoint(*ui, g.locked->GetRect());
    ui->InjectPointer({UIPointerAction::Down, 1, locked, {}});
    world.Step(1.0 / 60.0);
    // Checked between down and up, while a button that accepted the press would still hold it.
    EXPECT_EQ(ui->PressedBy(1), nullptr);
    ui->InjectPointer({UIPointerAction::Up, 1, locked, {}});
    world.Step(1.0 / 60.0);
    EXPECT_FALSE(g.locked->Interactable());
    EXPECT_TRUE(g.drive->Attention());
}

// The gallery frame (lit turntable and every widget) against the stored picture. Set
// CRESTLINE_UPDATE_GOLDEN=1 to rewrite the reference after a deliberate change of look.
TEST(Gallery, OffscreenFrameMatchesReferenceImage) {
    Video* video = OffscreenVideo();
    ASSERT_NE(video, nullptr);
    World world;
    world.AddSystem<TweenSystem>();
    auto* render = world.AddSystem<RenderSystem>(*video);
    render->SetKeepFrame(true);
    ASSERT_NE(render->GetRenderer(), nullptr);
    UISystemDef def;
    def.root = SourceRoot();
    auto* ui = world.AddSystem<UISystem>(def);
    ui->AttachTo(*render);
    BuildGallery(world);
    // Fixed steps bring the animations to 0.75 s of simulated time, however fast the machine runs.
    // Changing the count changes the picture being compared.
    for (int i = 0; i < 45; ++i)
        world.Step(1.0 / 60.0);
    Image frame = render->GetRenderer()->CaptureFrame();
    ASSERT_EQ(frame.width, 640);
    const std::string golden = SourceRoot() + "/tests/engine/ui/golden/gallery.png";
    const char* update = std::getenv("CRESTLINE_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites the picture. The skip then leaves the test, so the new
    // reference is not compared with the frame it was made from.
    if (update && std::string(update) == "1") {
        ASSERT_EQ(SavePng(frame, golden), "");
        GTEST_SKIP() << "reference image rewritten: " << golden;
    }
    ImageResult reference = LoadPng(golden);
    ASSERT_TRUE(reference.Ok()) << reference.error;
    ImageDifference diff = CompareImages(frame, reference.image, 24);
    // Saved before the checks, so a frame over the limit is on disk when they report it. The limit
    // appears again below, and the two must change together.
    if (diff.differingShare > 0.005)
        SavePng(frame, ::testing::TempDir() + "gallery-actual.png");
    EXPECT_TRUE(diff.sameSize);
    EXPECT_LT(diff.differingShare, 0.005) << "actual frame written to " << ::testing::TempDir();
    EXPECT_LT(diff.meanChannelDelta, 2.0);
    // A bound on batching: a change that splits the UI into many more draw calls fails here even
    // if the picture stays the same.
    EXPECT_LE(render->GetRenderer()->Stats().uiDrawCalls, 64);
}

TEST(Gallery, SpritesTakeTheirNativeSizeAndDrawThroughTheBatch) {
    // The texture made below needs a live graphics context, which this call provides.
    ASSERT_NE(OffscreenVideo(), nullptr);
    World world;
    UISystem* ui = world.AddSystem<UISystem>();
    Object* canvasObject = world.CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    Object* o = world.CreateObject("Picture", canvasObject);
    o->AddComponent<RectTransform>();
    auto* image = o->AddComponent<UIImage>();
    image->SetNativeSize(); // no sprite yet: left alone
    EXPECT_EQ(o->GetComponent<RectTransform>()->sizeDelta, Vec2(100.0f));
    image->sprite.texture = Texture::FromImage(Image(64, 32, {255, 128, 0, 255}));
    image->SetNativeSize(2.0f);
    // The 64 x 32 image times the scale argument of 2. The size goes to the RectTransform on the
    // same object.
    EXPECT_EQ(o->GetComponent<RectTransform>()->sizeDelta, Vec2(128.0f, 64.0f));
    ui->LayoutAll();
    ui->Paint(ui->Batch());
    EXPECT_EQ(ui->Batch().PendingQuads(), 1);
    ui->Batch().Clear();
}
