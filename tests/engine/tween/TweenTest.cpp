/*
 * Tests single tweens: timing, value types, loops, callbacks, killing and stale handles. Each test
 * drives a manager by hand, passing a game-clock step and a real-time step, so the results are
 * exact for a given number of updates. Most values are read and written through a small holder
 * whose getter and setter are passed to the tween. Callbacks count or log what happened, and
 * several of them change the manager while it is updating.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr float Frame = 1.0f / 60.0f;

// The two steps are equal by default. Passing 0 for the scaled one imitates a stopped game clock
// while real time goes on.
void Frames(TweenManager& tweens, int count, float scaled = Frame, float real = Frame) {
    for (int i = 0; i < count; ++i)
        tweens.Update(scaled, real);
}

// A float the tweens drive, read and written through the getter and setter.
struct Value {
    // Being the first and only data member, it can be set with Value{3.0f}. The lambdas below hold
    // a pointer to this object, so it must not move or die while a tween uses it.
    float v = 0;
    auto Get() {
        return [this] { return v; };
    }
    auto Set() {
        return [this](float x) { v = x; };
    }
};

TEST(Tween, DelayAndEaseLandOnExactFrames) {
    struct Case {
        Ease ease;
        int frame;
        float expected;
    } cases[] = {
        {Ease::Linear, 29, 0.0f},   // still in the 0.5 s delay
        {Ease::Linear, 30, 0.0f},   // starts on the frame the delay ends
        {Ease::Linear, 45, 2.5f},   // 0.25 s in
        {Ease::Linear, 90, 10.0f},  // done at 1.5 s
        {Ease::OutQuad, 60, 7.5f},  // half-way, eased
        {Ease::InCubic, 60, 1.25f}, // half-way, eased
        {Ease::OutQuad, 200, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)) + " frame " + std::to_string(c.frame));
        TweenManager tweens;
        Value value;
        // The frame counter is declared outside the loop because the callbacks capture it by
        // reference and record its value when they fire. A -1 means that a callback never ran.
        int starts = 0, completes = 0, startFrame = -1, completeFrame = -1, frame = 0;
        tweens.To(value.Get(), value.Set(), 10.0f, 1.0f)
            .SetDelay(0.5f)
            .SetEase(c.ease)
            .OnStart([&] { ++starts, startFrame = frame; })
            .OnComplete([&] { ++completes, completeFrame = frame; });
        for (frame = 1; frame <= c.frame; ++frame)
            tweens.Update(Frame, Frame);
        EXPECT_NEAR(value.v, c.expected, 1e-4f);
        // The delay is 0.5 s = 30 frames and the tween lasts 60 more, so it starts on frame 30 and
        // completes on frame 90. The case with 200 frames shows that neither callback fires again
        // later.
        EXPECT_EQ(starts, c.frame >= 30 ? 1 : 0);
        EXPECT_EQ(startFrame, c.frame >= 30 ? 30 : -1);
        EXPECT_EQ(completes, c.frame >= 90 ? 1 : 0);
        EXPECT_EQ(completeFrame, c.frame >= 90 ? 90 : -1);
        EXPECT_EQ(tweens.ActiveCount(), c.frame >= 90 ? 0u : 1u);
    }
}

// Frame 30 ends the delay, and the tween picks up the 6 written during it. Half a second later it
// is half-way from 6 to 10, at 8. A start value read at creation would give 5.
TEST(Tween, StartValueIsReadWhenTheDelayEnds) {
    TweenManager tweens;
    Value value;
    tweens.To(value.Get(), value.Set(), 10.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    Frames(tweens, 15);
    value.v = 6.0f; // something else moved it meanwhile
    Frames(tweens, 15 + 30);
    EXPECT_NEAR(value.v, 8.0f, 1e-4f);
}

TEST(Tween, TimeScaleZeroFreezesGameClockTweensButNotRealTimeOnes) {
    TweenManager tweens;
    Value game, real;
    tweens.To(game.Get(), game.Set(), 1.0f, 1.0f).SetEase(Ease::Linear);
    tweens.To(real.Get(), real.Set(), 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    Frames(tweens, 15);
    // Real time adds 30 frames here and the game clock none, so the tweens stand at 45 and 15 of
    // their 60 frames.
    Frames(tweens, 30, 0.0f, Frame); // a full-screen ad stops the game clock
    EXPECT_NEAR(game.v, 0.25f, 1e-4f);
    EXPECT_NEAR(real.v, 0.75f, 1e-4f);
    Frames(tweens, 15);
    EXPECT_NEAR(game.v, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(real.v, 1.0f);
}

// On a yoyo, odd passes counted from 0 run backwards: 101.25 s is a quarter into pass 101, so the
// value is 10 - 2.5 = 7.5. An even number of yoyo loops ends at the start value, an odd number at
// the end value.
TEST(Tween, LoopsRestartOrYoyoAndCompleteOnce) {
    struct Case {
        int loops;
        LoopType type;
        float time, expected;
        bool complete;
    } cases[] = {
        {2, LoopType::Yoyo, 0.5f, 5.0f, false},    {2, LoopType::Yoyo, 1.0f, 10.0f, false},
        {2, LoopType::Yoyo, 1.5f, 5.0f, false},    {2, LoopType::Yoyo, 2.0f, 0.0f, true},
        {3, LoopType::Yoyo, 3.0f, 10.0f, true},    {3, LoopType::Restart, 1.25f, 2.5f, false},
        {3, LoopType::Restart, 3.0f, 10.0f, true}, {-1, LoopType::Yoyo, 101.25f, 7.5f, false},
        {0, LoopType::Restart, 1.0f, 10.0f, true}, // 0 loops plays once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.loops) + " loops at " + std::to_string(c.time));
        TweenManager tweens;
        Value value;
        int completes = 0;
        tweens.To(value.Get(), value.Set(), 10.0f, 1.0f)
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.type)
            .OnComplete([&] { ++completes; });
        // Adding 0.5 before the cast rounds to the nearest whole step, so 1.25 s gives 5 steps
        // even if the division falls slightly short.
        const int steps = static_cast<int>(c.time / 0.25f + 0.5f);
        Frames(tweens, steps, 0.25f, 0.25f);
        EXPECT_NEAR(value.v, c.expected, 1e-3f);
        EXPECT_EQ(completes, c.complete ? 1 : 0);
        // Ten more seconds outlast each finite case, which shows that completion is reported once
        // and, for endless loops, not at all.
        Frames(tweens, 40, 0.25f, 0.25f);
        EXPECT_EQ(completes, c.loops < 0 ? 0 : 1);
    }
}

// The same timing is applied to integers, vectors, colours and rotations. At 0.5 s each should be
// half-way, for example (50, -25) for the 2D vector and 45 degrees for the rotation.
TEST(Tween, ValueKinds) {
    TweenManager tweens;
    int count = 0;
    Vec2 anchored(0);
    Vec3 position(0);
    Vec4 colour(1, 1, 1, 1);
    Quat rotation = glm::identity<Quat>();
    tweens.FromTo(0, 10, 1.0f, [&](int v) { count = v; }).SetEase(Ease::Linear);
    tweens.To([&] { return anchored; }, [&](Vec2 v) { anchored = v; }, Vec2(100, -50), 1.0f)
        .SetEase(Ease::Linear);
    tweens.To([&] { return position; }, [&](Vec3 v) { position = v; }, Vec3(2, 4, 6), 1.0f)
        .SetEase(Ease::Linear);
    tweens.To([&] { return colour; }, [&](Vec4 v) { colour = v; }, Vec4(0, 0, 1, 0), 1.0f)
        .SetEase(Ease::Linear);
    tweens
        .To([&] { return rotation; }, [&](Quat q) { rotation = q; },
            glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1)), 1.0f)
        .SetEase(Ease::Linear);
    tweens.Update(0.26f, 0.26f);
    EXPECT_EQ(count, 3); // 2.6 rounds to 3
    tweens.Update(0.24f, 0.24f);
    EXPECT_EQ(count, 5);
    EXPECT_NEAR(anchored.x, 50.0f, 1e-3f);
    EXPECT_NEAR(anchored.y, -25.0f, 1e-3f);
    EXPECT_NEAR(position.z, 3.0f, 1e-4f);
    EXPECT_NEAR(colour.x, 0.5f, 1e-4f);
    EXPECT_NEAR(colour.z, 1.0f, 1e-4f);
    EXPECT_NEAR(glm::degrees(glm::angle(rotation)), 45.0f, 1e-2f);
    // The blended rotation must stay a unit quaternion. Mixing the components of these two
    // rotations without normalising would give a length of about 0.92 at the middle.
    EXPECT_NEAR(glm::length(rotation), 1.0f, 1e-5f);
}

// OutBack swings about 10 % past its target, which would push alpha to 1.1, so the setter must
// receive a clamped value. The green channel changes half-way through and is kept, so the tween
// has to take the other channels from the current colour rather than from the one at its start.
TEST(Tween, AlphaKeepsOtherChannelsAndStaysInRange) {
    TweenManager tweens;
    Vec4 colour(1, 0, 0, 0);
    float highest = 0;
    tweens
        .ToAlpha([&] { return colour; }, [&](const Vec4& c) { colour = c, highest = std::max(highest, c.w); },
                 1.0f, 1.0f)
        .SetEase(Ease::OutBack);
    Frames(tweens, 30);
    colour.y = 1.0f; // another tween recolours meanwhile
    Frames(tweens, 30);
    EXPECT_EQ(colour, Vec4(1, 1, 0, 1));
    EXPECT_LE(highest, 1.0f);
}

// The target is read as an offset: 3 + 5 = 8.
TEST(Tween, RelativeMovesFromTheCurrentValue) {
    TweenManager tweens;
    Value value{3.0f};
    tweens.To(value.Get(), value.Set(), 5.0f, 0.5f).SetRelative();
    Frames(tweens, 30);
    EXPECT_FLOAT_EQ(value.v, 8.0f);
}

// After 30 frames the first move is half done with (0, 2, 0) and the second has delivered its full
// (2, 2, 0). From (1, 0, 0) that makes x = 3 and y = 4. The outside motion adds 30 * 0.1 = 3 to z,
// and the rest of the first move later brings y to 6.
TEST(Tween, BlendableMovesAddUpWithEachOtherAndOutsideMotion) {
    TweenManager tweens;
    Vec3 position(1, 0, 0);
    auto get = [&] { return position; };
    auto set = [&](const Vec3& p) { position = p; };
    tweens.BlendableBy(get, set, Vec3(0, 4, 0), 1.0f).SetEase(Ease::Linear);
    tweens.BlendableBy(get, set, Vec3(2, 2, 0), 0.5f).SetEase(Ease::OutSine);
    for (int i = 0; i < 30; ++i) {
        position.z += 0.1f; // physics or a follower also moving it
        tweens.Update(Frame, Frame);
    }
    EXPECT_NEAR(position.x, 3.0f, 1e-4f);
    EXPECT_NEAR(position.y, 4.0f, 1e-4f);
    EXPECT_NEAR(position.z, 3.0f, 1e-4f);
    Frames(tweens, 40);
    EXPECT_NEAR(position.x, 3.0f, 1e-4f);
    EXPECT_NEAR(position.y, 6.0f, 1e-4f);
}

// Completing during the delay still fires the start callback before the tween ends. The second
// call finds a finished tween and does nothing.
TEST(Tween, CompleteJumpsToTheEndAndFiresOnce) {
    TweenManager tweens;
    Value value;
    int starts = 0, completes = 0;
    TweenHandle h = tweens.To(value.Get(), value.Set(), 4.0f, 2.0f)
                        .SetDelay(1.0f)
                        .SetLoops(3, LoopType::Yoyo)
                        .OnStart([&] { ++starts; })
                        .OnComplete([&] { ++completes; });
    Frames(tweens, 10); // still delayed
    h.Complete();
    h.Complete();
    EXPECT_FLOAT_EQ(value.v, 4.0f); // three yoyo loops end at the end value
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    Frames(tweens, 200);
    EXPECT_EQ(completes, 1);
}

TEST(Tween, EndlessLoopsIgnoreCompleteButNotKill) {
    TweenManager tweens;
    Value value;
    TweenHandle h =
        tweens.To(value.Get(), value.Set(), 1.0f, 1.0f).SetLoops(-1, LoopType::Yoyo).SetTarget(&value);
    Frames(tweens, 10);
    // An endless tween has no end to jump to, so it is skipped and not counted.
    EXPECT_EQ(tweens.CompleteAll(), 0);
    EXPECT_TRUE(h.IsActive());
    // Killing by target works even with the second argument set to true, and returns the number of
    // tweens killed.
    EXPECT_EQ(tweens.Kill(&value, true), 1);
    EXPECT_FALSE(h.IsActive());
}

TEST(Tween, KillAndCompleteByTargetOrIdFromInsideCallbacks) {
    TweenManager tweens;
    Value a, b, c, fade;
    std::vector<std::string> log;
    // b's update kills a (updated earlier this frame) and c (not yet updated this frame) by target.
    tweens.To(a.Get(), a.Set(), 1.0f, 1.0f).SetTarget(&a).OnUpdate([&] { log.push_back("a"); });
    // Updates run in creation order: a, then b, then c. In the frame where b kills both, a has
    // already logged its update and c must lose its turn, although the manager is in the middle of
    // its pass.
    tweens.To(b.Get(), b.Set(), 1.0f, 1.0f).SetTarget(&b).OnUpdate([&] {
        log.push_back("b");
        if (b.v > 0.2f) {
            tweens.Kill(&a);
            tweens.Kill(&c);
        }
    });
    tweens.To(c.Get(), c.Set(), 1.0f, 1.0f).SetTarget(&c).OnUpdate([&] { log.push_back("c"); });
    // A volume fade that restarts itself on completion: complete the running one by id, start a new one.
    int fades = 0;
    // Held in a std::function so that the completion callback can call it again. That nested call
    // asks to complete the same id while the first fade is still completing. It must not fire that
    // callback a second time, or the count would go past 2.
    std::function<void(float)> startFade = [&](float to) {
        tweens.Complete("SetVolumeFade");
        tweens.To(fade.Get(), fade.Set(), to, 0.1f).SetId("SetVolumeFade").SetUpdate(true).OnComplete([&] {
            if (++fades == 1)
                startFade(0.0f);
        });
    };
    startFade(1.0f);
    int frames = 0;
    while (b.v <= 0.2f) {
        // Cleared before each update, so after the loop the log holds only the frame in which the
        // kills happened.
        log.clear();
        tweens.Update(Frame, Frame);
        ++frames;
    }
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"})); // c died before its turn
    const float aFrozen = a.v, cFrozen = c.v;
    Frames(tweens, 60);
    EXPECT_EQ(a.v, aFrozen);
    EXPECT_EQ(c.v, cFrozen);
    EXPECT_FLOAT_EQ(b.v, 1.0f);
    EXPECT_EQ(fades, 2);
    EXPECT_FLOAT_EQ(fade.v, 0.0f);
    EXPECT_FALSE(tweens.IsTweening("SetVolumeFade"));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(Tween, CompletingItselfInItsOwnUpdateFiresCompleteOnce) {
    TweenManager tweens;
    Value value;
    int completes = 0;
    // Declared first so that the update callback can capture it; it is assigned before the first
    // update runs.
    TweenHandle self;
    self = tweens.To(value.Get(), value.Set(), 1.0f, 1.0f).OnUpdate([&] { self.Complete(); }).OnComplete([&] {
        ++completes;
    });
    // Three frames are far less than the 1 s duration, so reaching 1 proves that the tween jumped
    // to its end from within its own update.
    Frames(tweens, 3);
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(value.v, 1.0f);
}

// The second tween is created during frame 30 and gets no time from that frame, so it is still at
// 0. Fifteen frames later it is half-way through its 30.
TEST(Tween, TweensCreatedDuringAnUpdateStartNextUpdate) {
    TweenManager tweens;
    Value first, second;
    tweens.To(first.Get(), first.Set(), 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        tweens.To(second.Get(), second.Set(), 1.0f, 0.5f).SetEase(Ease::Linear);
    });
    Frames(tweens, 30);
    EXPECT_FLOAT_EQ(first.v, 1.0f);
    EXPECT_FLOAT_EQ(second.v, 0.0f);
    Frames(tweens, 15);
    EXPECT_NEAR(second.v, 0.5f, 1e-4f);
}

// The first tween is killed before the second is created, so the second can take over its place in
// the manager. Calls through the old handle must not reach the newcomer: with a 5 s delay applied
// by mistake, b would still be 0 after 60 frames.
TEST(Tween, StaleHandlesDoNothingAfterTheNodeIsReused) {
    TweenManager tweens(1);
    Value a, b;
    TweenHandle old = tweens.To(a.Get(), a.Set(), 1.0f, 1.0f);
    old.Kill();
    TweenHandle fresh = tweens.To(b.Get(), b.Set(), 1.0f, 1.0f).SetEase(Ease::Linear);
    old.SetDelay(5.0f).SetLoops(-1);
    old.Kill();
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
    Frames(tweens, 60);
    EXPECT_FLOAT_EQ(b.v, 1.0f);
    EXPECT_FLOAT_EQ(a.v, 0.0f);
}

// Zero, negative, NaN and infinite durations are treated as no duration, and a negative or NaN
// delay as no delay. A single update must reach the target and complete exactly once, so NaN can
// never end up in the value.
TEST(Tween, BadTimingInputPlaysAtOnceOrWithoutDelay) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float duration, delay;
    } cases[] = {{0.0f, 0.0f}, {-1.0f, -2.0f}, {nan, nan}, {std::numeric_limits<float>::infinity(), 0.0f}};
    for (const Case& c : cases) {
        TweenManager tweens;
        Value value;
        int completes = 0;
        tweens.To(value.Get(), value.Set(), 3.0f, c.duration).SetDelay(c.delay).OnComplete([&] {
            ++completes;
        });
        tweens.Update(Frame, Frame);
        EXPECT_FLOAT_EQ(value.v, 3.0f);
        EXPECT_EQ(completes, 1);
    }
}

// The default is taken over when a tween is set up, so changing it later leaves the first tween on
// the old curve. Both are compared at the same progress of 0.6, where only the overshoot differs.
TEST(Tween, DefaultOvershootAppliesToTweensCreatedAfterwards) {
    TweenManager tweens;
    Value before, after;
    tweens.To(before.Get(), before.Set(), 1.0f, 1.0f).SetEase(Ease::OutBack);
    tweens.SetDefaultOvershoot(1.02f);
    tweens.To(after.Get(), after.Set(), 1.0f, 1.0f).SetEase(Ease::OutBack);
    tweens.Update(0.6f, 0.6f);
    EXPECT_NEAR(before.v, Evaluate(Ease::OutBack, 0.6f, DefaultOvershoot), 1e-5f);
    EXPECT_NEAR(after.v, Evaluate(Ease::OutBack, 0.6f, 1.02f), 1e-5f);
}

// The 30 paused frames don't count: 15 before and 15 after make 30 of 60, so the value is 0.5.
// Without the pause it would have reached 1.
TEST(Tween, PausedTweensHoldTheirPlace) {
    TweenManager tweens;
    Value value;
    TweenHandle h = tweens.To(value.Get(), value.Set(), 1.0f, 1.0f).SetEase(Ease::Linear);
    Frames(tweens, 15);
    h.Pause();
    Frames(tweens, 30);
    EXPECT_NEAR(value.v, 0.25f, 1e-4f);
    EXPECT_FALSE(h.IsPlaying());
    h.Play();
    Frames(tweens, 15);
    EXPECT_NEAR(value.v, 0.5f, 1e-4f);
}

} // namespace
} // namespace engine
