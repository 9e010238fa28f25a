/*
 * Runs tweens on real widget components and reads them back after a number of frames. Each test
 * adds a TweenSystem to its world before it starts tweens, since that system advances them; one
 * test runs on game time, the other on real time with the clock stopped.
 */
#include "engine/ui/UITweens.h"

#include "UITestWorld.h"
#include "engine/ui/FadeGroup.h"

#include <gtest/gtest.h>

using namespace engine;
using uitest::UITestWorld;

TEST(UITweens, DriveAnchoredPositionAlphaAndFillOverTime) {
    UITestWorld t;
    t.world.AddSystem<TweenSystem>();
    Object* o = t.Box("Popup", {500, 500}, {400, 400});
    auto* rect = o->GetComponent<RectTransform>();
    auto* group = o->AddComponent<FadeGroup>();
    auto* image = o->GetComponent<UIImage>();
    image->fillMethod = FillMethod::Radial;

    DOAnchorPos(*rect, {500, -660}, 0.25f).SetEase(Ease::Linear);
    DOFade(*group, 0.0f, 0.5f).SetEase(Ease::Linear);
    DOFillAmount(*image, 0.0f, 0.5f).SetEase(Ease::OutBack); // overshoots below 0: clamped
    DOColor(*image, Vec4(1, 0, 0, 1), 0.5f);
    // Fifteen frames make 0.25 s: the move has arrived while the 0.5 s linear fade is halfway, at
    // 0.5.
    t.Frame(15);
    EXPECT_NEAR(rect->anchoredPosition.y, -660.0f, 1e-3f);
    EXPECT_NEAR(group->Alpha(), 0.5f, 0.02f);
    t.Frame(20);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.0f);
    EXPECT_EQ(image->color, Vec4(1, 0, 0, 1));
}

TEST(UITweens, RealTimeTweensRunWhileTheGameIsStoppedAndDieWithTheirWidget) {
    UITestWorld t;
    auto* tweens = t.world.AddSystem<TweenSystem>();
    Object* o = t.Box("Popup", {500, 500}, {400, 400});
    auto* rect = o->GetComponent<RectTransform>();
    t.world.Time().SetTimeScale(0.0f);
    // At time scale 0 a tween on game time would stand still; SetUpdate(true) makes this one
    // advance all the same.
    DOAnchorPosX(*rect, 900.0f, 0.5f).SetUpdate(true);
    t.Frame(10);
    EXPECT_GT(rect->anchoredPosition.x, 500.0f);
    World::Destroy(o);
    t.Frame();
    EXPECT_FALSE(tweens->Manager().IsTweening(rect));
    t.Frame(30); // no setter writes to the freed widget (the sanitizer build checks this)
}
