/*
 * Checks how a canvas turns a screen size into its own units, and how rectangles on it are laid
 * out, hit and drawn. The tests build objects in a world, call LayoutAll after changing a size,
 * scale, parent or sort order, and then read rectangles or ask Raycast which image is on top.
 * Raycast takes window coordinates, so canvas points go through UITestWorld::Window first. Canvas
 * coordinates start at the lower left with y going up, and the expected numbers assume a 1920 x
 * 1080 canvas.
 */
#include "UITestWorld.h"

#include <gtest/gtest.h>

using namespace engine;

struct ScaleCase {
    Vec2 screen;
    // 1 takes the height ratio to 1080 and 0 the width ratio to 1920. Values between blend the two
    // as a geometric mean: 1024x768 at 0.5 gives sqrt(0.5333 * 0.7111) = 0.6158, where a plain
    // average would give 0.6222.
    float match;
    // When set, ApplyAspectRule runs first and overrides match on screens narrower than 16:9. That
    // is why 1080x2400 with match 1 still expects 1080 / 1920 = 0.5625.
    bool aspectRule;
    float scale;
    // The screen divided by the scale, so 1280 / (2/3) = 1920. The zero screen expects scale 1,
    // which keeps this division defined.
    Vec2 canvasSize;
};

TEST(Canvas, ScalesTheReferenceResolutionToTheScreen) {
    const ScaleCase cases[] = {
        {{1920, 1080}, 1.0f, false, 1.0f, {1920, 1080}},
        {{1280, 720}, 1.0f, false, 2.0f / 3.0f, {1920, 1080}},
        {{3840, 2160}, 0.0f, false, 2.0f, {1920, 1080}},
        {{2560, 1080}, 1.0f, false, 1.0f, {2560, 1080}},        // wider than 16:9 keeps the height
        {{2400, 1080}, 1.0f, true, 1.0f, {2400, 1080}},         // the aspect rule leaves wide screens alone
        {{1080, 2400}, 1.0f, true, 0.5625f, {1920, 4266.667f}}, // portrait: matched by width
        {{1024, 768}, 1.0f, true, 0.5333333f, {1920, 1440}},    // 4:3 is narrower than 16:9 too
        {{1024, 768}, 0.5f, false, 0.6158403f, {1662.8f, 1247.1f}},
        {{0, 0}, 1.0f, false, 1.0f, {0, 0}}, // a minimised window stays safe
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        World world;
        Canvas* canvas = world.CreateObject("Canvas")->AddComponent<Canvas>();
        canvas->matchWidthOrHeight = c.match;
        if (c.aspectRule)
            canvas->ApplyAspectRule(c.screen);
        // The layout reads the match value, so the aspect rule has to be applied before this call.
        canvas->UpdateLayout(c.screen);
        EXPECT_NEAR(canvas->Scale(), c.scale, 1e-4f);
        // Half a unit of slack, because the table holds rounded sizes such as 1662.8 x 1247.1.
        EXPECT_NEAR(canvas->Size().x, c.canvasSize.x, 0.5f);
        EXPECT_NEAR(canvas->Size().y, c.canvasSize.y, 0.5f);
    }
}

TEST(Canvas, AnchorsPivotAndMarginsPlaceChildren) {
    uitest::UITestWorld t;
    Object* panel = t.world.CreateObject("Panel", t.canvasObject);
    auto* rect = panel->AddComponent<RectTransform>();
    rect->Stretch({100, 50, 300, 150}); // left, bottom, right, top
    Object* corner = t.world.CreateObject("Corner", panel);
    auto* cornerRect = corner->AddComponent<RectTransform>();
    cornerRect->Place({1, 1}, {200, 80}, {-10, -10}); // top-right, pivot at the anchor
    t.ui->LayoutAll();

    // The margins are cut from 1920 x 1080: right edge 1920 - 300 = 1620, top edge 1080 - 150 =
    // 930.
    EXPECT_EQ(rect->CanvasRect(), (UIRect{{100, 50}, {1620, 930}}));
    // The corner hangs from the panel's top-right point (1620, 930), not from the canvas corner.
    // The offset moves that corner to (1610, 920), and the 200 x 80 size extends left and down
    // from there.
    EXPECT_EQ(cornerRect->CanvasRect(), (UIRect{{1410, 840}, {1610, 920}}));
}

TEST(Canvas, ScaledAndRotatedRectanglesHitWhereTheyAreDrawn) {
    uitest::UITestWorld t;
    Object* box = t.Box("Box", {400, 400}, {200, 100});
    box->SetLocalScale({2, 1, 1});
    t.ui->LayoutAll();
    // Scaling works about the centre: 200 wide becomes 400, so x runs 200..600 while y stays
    // 350..450. The first point is inside only because of the scale, and the second is just above
    // the box.
    EXPECT_TRUE(box->GetComponent<RectTransform>()->ContainsCanvasPoint({590, 400}));
    EXPECT_FALSE(box->GetComponent<RectTransform>()->ContainsCanvasPoint({400, 460}));

    box->SetLocalEulerAngles({0, 0, 90}); // now 100 wide and 400 tall
    t.ui->LayoutAll();
    EXPECT_TRUE(box->GetComponent<RectTransform>()->ContainsCanvasPoint({400, 590}));
    EXPECT_FALSE(box->GetComponent<RectTransform>()->ContainsCanvasPoint({590, 400}));
}

TEST(Canvas, ZeroScaleOnAnAxisMakesAWidgetUnhittableNotUnsafe) {
    uitest::UITestWorld t;
    Object* below = t.Box("Below", {500, 500}, {300, 300});
    Object* above = t.Box("Above", {500, 500}, {300, 300});
    // A zero on either axis flattens the rectangle, so canvas points have no inverse in its local
    // space. CanvasToLocal reports that as an empty optional, and the raycast goes on to the
    // widget below.
    for (Vec3 scale : {Vec3(0, 1, 1), Vec3(1, 0, 1), Vec3(0, 0, 0)}) {
        above->SetLocalScale(scale);
        t.ui->LayoutAll();
        auto* rect = above->GetComponent<RectTransform>();
        EXPECT_FALSE(rect->CanvasToLocal({500, 500}).has_value());
        EXPECT_FALSE(rect->ContainsCanvasPoint({500, 500}));
        EXPECT_EQ(t.ui->Raycast(uitest::UITestWorld::Window({500, 500})), below->GetComponent<UIImage>());
    }
    // Children of a collapsed parent are collapsed too.
    Object* child = t.Box("Child", {0, 0}, {100, 100}, above);
    t.ui->LayoutAll();
    EXPECT_FALSE(child->GetComponent<RectTransform>()->ContainsCanvasPoint({500, 500}));
    // Painting a collapsed tree draws nothing and does not fail.
    t.ui->Paint(t.ui->Batch());
    // Counted while Above is still scaled to zero from the last loop pass. The batch is cleared
    // before the second paint, so the two counts compare one whole paint with another.
    int quads = t.ui->Batch().PendingQuads();
    above->SetLocalScale({1, 1, 1});
    t.ui->LayoutAll();
    t.ui->Batch().Clear();
    t.ui->Paint(t.ui->Batch());
    EXPECT_GT(t.ui->Batch().PendingQuads(), quads);
    t.ui->Batch().Clear();
}

TEST(Canvas, DrawOrderFollowsTheHierarchyAndSortOrder) {
    uitest::UITestWorld t;
    Object* first = t.Box("First", {500, 500}, {300, 300});
    Object* second = t.Box("Second", {500, 500}, {300, 300});
    EXPECT_EQ(t.ui->Raycast(uitest::UITestWorld::Window({500, 500})), second->GetComponent<UIImage>());
    // Later siblings draw on top, so moving Second to index 0 puts First above it. No layout runs
    // before the next raycast, which must see the new order without one.
    second->SetSiblingIndex(0);
    EXPECT_EQ(t.ui->Raycast(uitest::UITestWorld::Window({500, 500})), first->GetComponent<UIImage>());

    Object* overlay = t.world.CreateObject("Overlay");
    auto* top = overlay->AddComponent<Canvas>();
    top->sortOrder = 10;
    Object* popup = t.Box("Popup", {500, 500}, {100, 100}, nullptr);
    popup->SetParent(overlay, false);
    t.ui->LayoutAll();
    EXPECT_EQ(t.ui->Raycast(uitest::UITestWorld::Window({500, 500})), popup->GetComponent<UIImage>());
    // Sort order ranks whole canvases, so the popup drops below both boxes. First is hit rather
    // than Second because of the earlier reorder.
    top->sortOrder = -10;
    t.ui->LayoutAll();
    EXPECT_EQ(t.ui->Raycast(uitest::UITestWorld::Window({500, 500})), first->GetComponent<UIImage>());

    // A canvas nested in another keeps its own order instead of drawing with its parent's tree.
    overlay->SetParent(t.canvasObject, false);
    top->sortOrder = 10;
    t.ui->LayoutAll();
    EXPECT_EQ(t.ui->Raycast(uitest::UITestWorld::Window({500, 500})), popup->GetComponent<UIImage>());
    // Nesting must not shift or rescale the inner canvas, so the popup keeps its place.
    EXPECT_EQ(popup->GetComponent<RectTransform>()->CanvasRect().Center(), Vec2(500, 500));
    top->sortOrder = -10;
    t.ui->LayoutAll();
    EXPECT_EQ(t.ui->Raycast(uitest::UITestWorld::Window({500, 500})), first->GetComponent<UIImage>());
}
