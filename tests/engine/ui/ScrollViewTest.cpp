#include "engine/ui/ScrollView.h"

#include "UITestWorld.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/Selectable.h"

#include <gtest/gtest.h>

using namespace engine;
using uitest::UITestWorld;

namespace {

// A 1000 x 400 viewport at (500..1500, 300..700) holding 2000 x 400 of content.
struct ScrollFixture {
    UITestWorld t;
    ScrollView* view;
    RectTransform* content;

    explicit ScrollFixture(ScrollMovement movement, Vec2 contentSize = {2000, 400}) {
        Object* viewport = t.Box("Viewport", {1000, 500}, {1000, 400});
        viewport->AddComponent<ClipMask>();
        view = viewport->AddComponent<ScrollView>();
        view->vertical = false;
        view->movement = movement;
        Object* c = t.world.CreateObject("Content", viewport);
        content = c->AddComponent<RectTransform>();
        content->anchorMin = content->anchorMax = content->pivot = Vec2(0.0f, 0.5f);
        content->sizeDelta = contentSize;
        view->content = content;
        t.ui->LayoutAll();
    }
    float Left() { return content->CanvasRect().min.x; }
};

} // namespace

TEST(ScrollView, NormalizedPositionMapsTheEndsOfTheContent) {
    ScrollFixture f(ScrollMovement::Clamped);
    EXPECT_FLOAT_EQ(f.view->NormalizedPosition().x, 0.0f);
    f.view->SetNormalizedPosition({1.0f, 0.0f});
    EXPECT_FLOAT_EQ(f.Left(), 500.0f - 1000.0f);
    f.view->SetNormalizedPosition({0.25f, 0.0f});
    EXPECT_FLOAT_EQ(f.view->NormalizedPosition().x, 0.25f);
    EXPECT_FLOAT_EQ(f.Left(), 500.0f - 250.0f);
    f.view->SetNormalizedPosition({std::nanf(""), 0.0f}); // ignored, not propagated
    EXPECT_FLOAT_EQ(f.view->NormalizedPosition().x, 0.25f);
}

TEST(ScrollView, ClampedContentStopsAtTheEnds) {
    ScrollFixture f(ScrollMovement::Clamped);
    f.t.Drag({1000, 500}, {1400, 500}); // pulling right at the left end
    EXPECT_FLOAT_EQ(f.Left(), 500.0f);
    f.t.Frame(60);
    EXPECT_FLOAT_EQ(f.Left(), 500.0f);
    f.t.Drag({1400, 500}, {100, 500}, 6); // far past the right end
    f.t.Frame(120);
    EXPECT_FLOAT_EQ(f.view->NormalizedPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(f.view->Velocity().x, 0.0f);
}

TEST(ScrollView, ElasticContentStretchesLessThanThePullAndSpringsBack) {
    ScrollFixture f(ScrollMovement::Elastic);
    f.t.Drag({1000, 500}, {1400, 500}, 4, 0, false);
    float stretched = f.Left() - 500.0f;
    EXPECT_GT(stretched, 0.0f);
    EXPECT_LT(stretched, 400.0f * 0.5f);
    f.t.Pointer(UIPointerAction::Up, {1400, 500});
    f.t.Frame(60); // elasticity 0.1 s: back well within a second
    EXPECT_NEAR(f.Left(), 500.0f, 0.5f);
}

TEST(ScrollView, InertiaCarriesTheContentOnAndDecaysOnTheManualClock) {
    ScrollFixture f(ScrollMovement::Clamped, {6000, 400});
    f.view->SetNormalizedPosition({0.5f, 0.0f});
    float start = f.Left();
    f.t.Drag({1200, 500}, {800, 500}, 4, 0, false); // 100 units a frame to the left
    float released = f.Left();
    EXPECT_NEAR(released, start - 400.0f, 1e-3f);
    EXPECT_LT(f.view->Velocity().x, -1000.0f);
    f.t.Pointer(UIPointerAction::Up, {800, 500});
    f.t.Frame();
    float afterOne = f.Left();
    EXPECT_LT(afterOne, released);
    f.t.Frame(240);
    float settled = f.Left();
    EXPECT_FLOAT_EQ(f.view->Velocity().x, 0.0f);
    f.t.Frame(10);
    EXPECT_FLOAT_EQ(f.Left(), settled);
    // Each frame moves less than the one before: the speed decays.
    EXPECT_GT(released - afterOne, 0.0f);
    EXPECT_LT(settled, afterOne);

    // Real time drives it: with the game clock stopped it still glides.
    f.t.world.Time().SetTimeScale(0.0f);
    f.view->SetVelocity({-2000.0f, 0.0f});
    float before = f.Left();
    f.t.Frame();
    EXPECT_LT(f.Left(), before);

    // Without inertia the content stops where it was let go.
    f.view->inertia = false;
    f.t.Drag({1200, 500}, {800, 500}, 4);
    float letGo = f.Left();
    f.t.Frame(10);
    EXPECT_FLOAT_EQ(f.Left(), letGo);
}

TEST(ScrollView, ContentThatFitsStaysAtTheStart) {
    ScrollFixture f(ScrollMovement::Elastic, {600, 400});
    f.t.Drag({1000, 500}, {700, 500});
    f.t.Frame(60);
    EXPECT_NEAR(f.Left(), 500.0f, 0.5f);
    EXPECT_FLOAT_EQ(f.view->NormalizedPosition().x, 0.0f);
}

TEST(ScrollView, ButtonsInsideScrollWhenDraggedAndClickWhenTapped) {
    ScrollFixture f(ScrollMovement::Clamped);
    Object* item = f.t.world.CreateObject("Item", &f.content->GetObject());
    item->AddComponent<RectTransform>()->Place({0.0f, 0.5f}, {300, 300}, {200, 0}, Vec2(0.5f));
    item->AddComponent<UIImage>();
    auto* button = item->AddComponent<Button>();
    int clicks = 0;
    Subscription s = button->onClick.Subscribe([&] { ++clicks; });
    f.t.ui->LayoutAll();
    f.t.Tap({700, 500});
    EXPECT_EQ(clicks, 1);
    f.t.Drag({700, 500}, {400, 500});
    EXPECT_EQ(clicks, 1);
    EXPECT_LT(f.Left(), 500.0f);
}

TEST(ScrollView, FocusCentresAnItemAndEasesThereOnRealTime) {
    ScrollFixture f(ScrollMovement::Clamped);
    // Content 2000 wide in a 1000 viewport: a point at 1800 would need 1.3, clamped to 1.
    EXPECT_FLOAT_EQ(ScrollViewFocus::CalculateFocusedScrollPosition(*f.view, Vec2(1800, 200)).x, 1.0f);
    EXPECT_FLOAT_EQ(ScrollViewFocus::CalculateFocusedScrollPosition(*f.view, Vec2(1000, 200)).x, 0.5f);

    f.view->StartRoutine(ScrollViewFocus::LerpToScrollPosition(*f.view, {0.5f, 0.0f}, 2.0f));
    f.t.Frame(15); // a quarter of a second of the half-second glide
    float mid = f.view->NormalizedPosition().x;
    EXPECT_GT(mid, 0.25f); // ease-out: past the linear share
    EXPECT_LT(mid, 0.5f);
    f.t.Frame(20);
    EXPECT_FLOAT_EQ(f.view->NormalizedPosition().x, 0.5f);

    // A speed of zero would never arrive: it goes there at once instead.
    f.view->StartRoutine(ScrollViewFocus::LerpToScrollPosition(*f.view, {1.0f, 0.0f}, 0.0f));
    EXPECT_FLOAT_EQ(f.view->NormalizedPosition().x, 1.0f);

    // Content narrower than the viewport keeps its axis.
    ScrollFixture narrow(ScrollMovement::Clamped, {600, 400});
    EXPECT_FLOAT_EQ(ScrollViewFocus::CalculateFocusedScrollPosition(*narrow.view, Vec2(500, 200)).x, 0.0f);
}

TEST(ScrollView, VerticalListsReadOneAtTheTop) {
    UITestWorld t;
    Object* viewport = t.Box("Viewport", {960, 540}, {400, 600}); // y 240..840
    viewport->AddComponent<ClipMask>();
    auto* view = viewport->AddComponent<ScrollView>();
    view->horizontal = false;
    view->movement = ScrollMovement::Clamped;
    Object* c = t.world.CreateObject("Content", viewport);
    auto* content = c->AddComponent<RectTransform>();
    content->anchorMin = content->anchorMax = content->pivot = Vec2(0.5f, 1.0f);
    content->sizeDelta = {400, 1800};
    view->content = content;
    t.ui->LayoutAll();
    EXPECT_FLOAT_EQ(view->NormalizedPosition().y, 1.0f); // the list starts at its top
    view->inertia = false;
    t.Drag({960, 400}, {960, 700}); // pull up by 300
    EXPECT_NEAR(view->NormalizedPosition().y, 1.0f - 300.0f / 1200.0f, 1e-3f);
    view->SetNormalizedPosition({0.0f, 0.0f});
    EXPECT_FLOAT_EQ(content->CanvasRect().min.y, 240.0f);
    EXPECT_FLOAT_EQ(view->NormalizedPosition().x, 0.0f);
}
