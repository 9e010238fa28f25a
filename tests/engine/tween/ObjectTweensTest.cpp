/*
 * Tests the tween shortcuts that act on world objects, with time driven by stepping a whole world
 * at 60 frames per second. The fixture adds the tween system to its world and keeps a pointer to
 * that system's manager, so tests can count or query live tweens. Shortcuts create tweens on an
 * object, world steps advance them, and the checks read the object's transform. The last test uses
 * a world without the system.
 */
#include "engine/tween/ObjectTweens.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr double Frame = 1.0 / 60.0;

class ObjectTweens : public ::testing::Test {
protected:
    // The manager belongs to the system inside the world, so this pointer is only good for as long
    // as the world lives.
    ObjectTweens() { tweens = &world.AddSystem<TweenSystem>()->Manager(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            world.Step(Frame);
    }

    World world;
    TweenManager* tweens = nullptr;
};

void ExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The parent sits at x = 10, which separates world from local moves. The mover starts at world
// (10, 0, 0) and is half-way to (0, 4, 0) at (5, 2, 0), while the local move ignores the parent
// and reaches (0, 2, 0). On the third object x goes from 1 to 5 and z from 3 to -3, giving (3, 2,
// 0) half-way: single-axis tweens must not overwrite each other or y.
TEST_F(ObjectTweens, TransformShortcutsMoveScaleAndRotate) {
    Object* parent = world.CreateObject("Camera Rig");
    parent->SetLocalPosition(Vec3(10, 0, 0));
    Object* mover = world.CreateObject("Mover", parent);
    Object* local = world.CreateObject("Local", parent);
    Object* axis = world.CreateObject("Axis", parent);
    axis->SetLocalPosition(Vec3(1, 2, 3));
    DOMove(*mover, Vec3(0, 4, 0), 1.0f).SetEase(Ease::Linear);
    DOLocalMove(*local, Vec3(0, 4, 0), 1.0f).SetEase(Ease::Linear);
    DOLocalMoveX(*axis, 5.0f, 1.0f).SetEase(Ease::Linear);
    DOLocalMoveZ(*axis, -3.0f, 1.0f).SetEase(Ease::Linear);
    DOScale(*mover, 3.0f, 1.0f).SetEase(Ease::Linear);
    DOLocalRotate(*local, Vec3(0, 0, 90), 1.0f).SetEase(Ease::Linear);
    Frames(30);
    ExpectNear(mover->Position(), Vec3(5, 2, 0));
    ExpectNear(local->LocalPosition(), Vec3(0, 2, 0));
    ExpectNear(axis->LocalPosition(), Vec3(3, 2, 0));
    ExpectNear(mover->LocalScale(), Vec3(2));
    EXPECT_NEAR(local->LocalEulerAngles().z, 45.0f, 1e-2f);
    Frames(30);
    ExpectNear(mover->Position(), Vec3(0, 4, 0));
    ExpectNear(axis->LocalPosition(), Vec3(5, 2, -3));
    EXPECT_NEAR(local->LocalEulerAngles().z, 90.0f, 1e-2f);
    EXPECT_EQ(tweens->ActiveCount(), 0u);
}

// The popup follows real time, so it advances 15 + 30 = 45 frames and stands at 0.75. The coin
// only moves while the time scale is above zero and stays at 0.25. Another 45 frames then complete
// the coin's 60.
TEST_F(ObjectTweens, TimeScaleZeroStopsGameClockTweensOnly) {
    Object* popup = world.CreateObject("Popup");
    Object* coin = world.CreateObject("Coin");
    DOLocalMoveY(*popup, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    DOLocalMoveY(*coin, 1.0f, 1.0f).SetEase(Ease::Linear);
    Frames(15);
    world.Time().SetTimeScale(0.0f);
    Frames(30);
    EXPECT_NEAR(popup->LocalPosition().y, 0.75f, 1e-3f);
    EXPECT_NEAR(coin->LocalPosition().y, 0.25f, 1e-3f);
    world.Time().SetTimeScale(1.0f);
    Frames(45);
    EXPECT_FLOAT_EQ(popup->LocalPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(coin->LocalPosition().y, 1.0f);
}

// Blendable moves add their change since the previous frame instead of writing an absolute
// position, so the two tweens and the manual push all survive. In local space y becomes 1 + 2 = 3
// and z becomes 1 + 30 * 0.1 = 4. The parent has no rotation and only adds 10 to the world y.
TEST_F(ObjectTweens, TwoBlendableMovesAddUpWithOtherMotion) {
    Object* parent = world.CreateObject("Course");
    parent->SetLocalPosition(Vec3(0, 10, 0));
    Object* coin = world.CreateObject("Coin", parent);
    coin->SetLocalPosition(Vec3(0, 1, 0));
    DOBlendableLocalMove(*coin, Vec3(0, 2, 0), 0.25f).SetEase(Ease::OutSine); // the pick-up hop
    DOBlendableMove(*coin, Vec3(3, 0, 1), 0.5f).SetEase(Ease::Linear);
    for (int i = 0; i < 30; ++i) {
        coin->SetLocalPosition(coin->LocalPosition() + Vec3(0, 0, 0.1f)); // carried along meanwhile
        world.Step(Frame);
        // Index 14 is the 15th step, at 0.25 s: the hop has just finished and the other move is
        // half-way.
        if (i == 14) {
            EXPECT_NEAR(coin->LocalPosition().y, 3.0f, 1e-4f);
            EXPECT_NEAR(coin->LocalPosition().x, 1.5f, 1e-4f);
        }
    }
    ExpectNear(coin->LocalPosition(), Vec3(3, 3, 4));
    ExpectNear(coin->Position(), Vec3(3, 13, 4));
}

TEST_F(ObjectTweens, KillAndCompleteByObject) {
    Object* star = world.CreateObject("Star");
    int completes = 0;
    DOScale(*star, 1.0f, 0.4f).SetEase(Ease::OutBack).OnComplete([&] { ++completes; });
    DOLocalMove(*star, Vec3(0, -100, 0), 0.4f).OnComplete([&] { ++completes; });
    Frames(5);
    EXPECT_TRUE(tweens->IsTweening(star));
    // Completing by object returns how many tweens were completed, and their callbacks have run by
    // the time the call returns.
    EXPECT_EQ(DOComplete(*star), 2);
    EXPECT_EQ(completes, 2);
    ExpectNear(star->LocalScale(), Vec3(1));
    ExpectNear(star->LocalPosition(), Vec3(0, -100, 0));
    DOLocalMoveX(*star, 7.0f, 1.0f);
    EXPECT_EQ(DOKill(*star), 1);
    Frames(60);
    // The move was killed before its first step, so x never left 0.
    EXPECT_FLOAT_EQ(star->LocalPosition().x, 0.0f);
    // Three tweens were started on this object, yet it carries one link component: the link is
    // shared, not added per tween.
    EXPECT_EQ(star->GetComponents<TweenLink>().size(), 1u);
}

TEST_F(ObjectTweens, DestroyingTheObjectKillsItsTweens) {
    Object* caption = world.CreateObject("Flip Caption");
    int updates = 0;
    DOLocalMoveY(*caption, 50.0f, 1.0f).OnUpdate([&] { ++updates; });
    // This tween is still waiting in its delay when the object goes, so pending tweens have to be
    // killed as well as running ones.
    DOScale(*caption, 2.0f, 1.0f).SetDelay(0.5f);
    // A sequence writing to the caption dies with it too, though the sequence itself has no target.
    bool sequenceEnded = false;
    Sequence pop = tweens->CreateSequence();
    pop.Append(DOLocalMoveX(*caption, 5.0f, 0.5f)).AppendCallback([&] { sequenceEnded = true; });
    Frames(3);
    World::Destroy(caption);
    Frames(1); // still alive during this frame; freed at its end
    // The count is taken after the frame in which the object was still alive, because an update
    // during that frame is allowed.
    const int before = updates;
    // Sixty frames is twice the sequence's 0.5 s, so a surviving sequence would have reached its
    // callback.
    Frames(60); // a setter writing to the freed object would be caught by the sanitizer build
    EXPECT_EQ(updates, before);
    EXPECT_FALSE(sequenceEnded);
    EXPECT_FALSE(pop.IsActive());
    EXPECT_EQ(tweens->ActiveCount(), 0u);
}

TEST(ObjectTweensWithoutSystem, LogAndReturnAStaleHandle) {
    LogCapture logs;
    World world;
    Object* o = world.CreateObject("Lonely");
    // Even without a system the call returns a handle, and chaining a setter on it must be
    // harmless.
    TweenHandle h = DOLocalMove(*o, Vec3(1), 1.0f).SetEase(Ease::Linear);
    EXPECT_FALSE(h.IsActive());
    EXPECT_TRUE(logs.Contains("[Tween] This world has no TweenSystem; the tween does not run"));
    EXPECT_EQ(DOKill(*o), 0);
    world.Step(Frame);
    EXPECT_EQ(o->LocalPosition(), Vec3(0));
}

} // namespace
} // namespace engine
