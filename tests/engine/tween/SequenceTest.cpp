/*
 * Tests sequences, which play tweens, gaps and callbacks along one timeline. A recorder stamps
 * each callback with the current frame, so one list comparison checks both the order and the
 * timing of events. The tests create child tweens, hand them over to a sequence, advance the
 * manager in fixed steps, then compare values and events. Once handed over, a child is controlled
 * by its sequence and no longer counts as an active tween of its own.
 */
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr float Frame = 1.0f / 60.0f;

struct Recorder {
    std::vector<std::string> events;
    int frame = 0;
    // The returned callback keeps a pointer to this recorder and reads the frame when it fires,
    // not when it is made. The recorder must therefore stay in place while tweens can still call
    // it.
    std::function<void()> Mark(std::string what) {
        return [this, what] { events.push_back(what + "@" + std::to_string(frame)); };
    }
};

void Advance(TweenManager& tweens, Recorder& rec, int frames, float dt = Frame) {
    for (int i = 0; i < frames; ++i) {
        // The frame number goes up before the update, so the first update is frame 1 and an event
        // at 0.5 s is stamped 30.
        ++rec.frame;
        tweens.Update(dt, dt);
    }
}

// Captures the float by reference, so the variable has to outlive the tween.
TweenHandle Linear(TweenManager& tweens, float& v, float to, float duration) {
    return tweens.To([&v] { return v; }, [&v](float x) { v = x; }, to, duration).SetEase(Ease::Linear);
}

// On the timeline, a runs from 0 to 0.5 s and b joins it at 0. The interval lasts until 0.75 s,
// where the callback fires and c begins, ending at 1.25 s. The inserted d starts at 0.1 + 0.05 =
// 0.15 s, which is frame 9, and doesn't lengthen the sequence.
TEST(Sequence, AppendJoinInsertIntervalAndCallbacksRunInTimelineOrder) {
    TweenManager tweens;
    Recorder rec;
    float a = 0, b = 0, c = 0, d = 0;
    Sequence seq = tweens.CreateSequence();
    seq.Append(Linear(tweens, a, 1, 0.5f).OnStart(rec.Mark("a+")).OnComplete(rec.Mark("a-")))
        .Join(Linear(tweens, b, 1, 0.25f).OnComplete(rec.Mark("b-")))
        .AppendInterval(0.25f)
        .AppendCallback(rec.Mark("cb"))
        .Append(Linear(tweens, c, 1, 0.5f).OnStart(rec.Mark("c+")).OnComplete(rec.Mark("c-")))
        .Insert(0.1f, Linear(tweens, d, 1, 0.1f).SetDelay(0.05f).OnStart(rec.Mark("d+")));
    seq.OnStart(rec.Mark("seq+")).OnComplete(rec.Mark("seq-"));
    EXPECT_EQ(tweens.ActiveCount(), 1u); // the children belong to the sequence now
    EXPECT_FLOAT_EQ(seq.Duration(), 1.25f);

    Advance(tweens, rec, 45); // 0.75 s: a and b done, interval over, c not begun
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_FLOAT_EQ(d, 1);
    EXPECT_NEAR(c, 0, 1e-4f);
    Advance(tweens, rec, 15);
    EXPECT_NEAR(c, 0.5f, 1e-4f);
    Advance(tweens, rec, 30);
    // Events on the same frame keep a fixed order: the sequence starts before its first child, the
    // callback at frame 45 precedes the tween appended after it, and the last child completes
    // before the sequence does.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"seq+@1", "a+@1", "d+@9", "b-@15", "a-@30", "cb@45",
                                                    "c+@45", "c-@75", "seq-@75"}));
    EXPECT_FALSE(seq.IsActive());
}

// One pass takes four steps of 0.25 s. After the fourth step the values still rest at their ends;
// the rewind shows only on the fifth. Callbacks repeat in each pass, while completion comes once,
// after the last one.
TEST(Sequence, RestartLoopsRewindChildrenAndRepeatCallbacks) {
    TweenManager tweens;
    Recorder rec;
    float scale = 0, y = -100;
    Sequence seq = tweens.CreateSequence();
    seq.Append(Linear(tweens, scale, 1, 0.5f))
        .Append(Linear(tweens, y, 0, 0.5f))
        .AppendCallback(rec.Mark("pass"));
    seq.SetLoops(2, LoopType::Restart).OnComplete(rec.Mark("done"));
    Advance(tweens, rec, 4, 0.25f);
    EXPECT_FLOAT_EQ(scale, 1);
    EXPECT_FLOAT_EQ(y, 0);
    Advance(tweens, rec, 1, 0.25f); // 0.25 s into the second pass: back at the start, moving again
    EXPECT_NEAR(scale, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(y, -100);
    Advance(tweens, rec, 3, 0.25f);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"pass@4", "pass@8", "done@8"}));
    EXPECT_FLOAT_EQ(y, 0);
}

// Steps 5 to 8 play backwards and record nothing, even though x returns to 0 at step 8. The
// opening callback fires again at step 9, when the third pass moves forward.
TEST(Sequence, YoyoPlaysBackwardsWithoutFiringCallbacks) {
    TweenManager tweens;
    Recorder rec;
    float x = 0;
    Sequence seq = tweens.CreateSequence();
    seq.AppendCallback(rec.Mark("begin")).Append(Linear(tweens, x, 10, 1.0f)).AppendCallback(rec.Mark("end"));
    seq.SetLoops(3, LoopType::Yoyo);
    const float expected[] = {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0, 2.5f, 5, 7.5f, 10};
    for (float e : expected) {
        Advance(tweens, rec, 1, 0.25f);
        EXPECT_NEAR(x, e, 1e-4f) << rec.frame;
    }
    EXPECT_EQ(rec.events, (std::vector<std::string>{"begin@1", "end@4", "begin@9", "end@12"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST(Sequence, EndlessLoopsSurviveLongJumps) {
    TweenManager tweens;
    float x = 0, tiny = 0;
    Sequence seq = tweens.CreateSequence();
    seq.Append(Linear(tweens, x, 10, 1.0f));
    seq.SetLoops(-1, LoopType::Yoyo);
    // With a duration of 1e-30 s, the same jump spans about 1e33 passes, more than an integer type
    // can count. The direction is therefore left open, and only the range of the value is checked.
    tweens.To([&] { return tiny; }, [&](float v) { tiny = v; }, 1.0f, 1e-30f).SetLoops(-1, LoopType::Yoyo);
    tweens.Update(1000.25f, 1000.25f); // a debugger break, or a device waking from sleep
    EXPECT_NEAR(x, 2.5f, 1e-3f);
    tweens.Update(1.0f, 1.0f); // the next pass runs backwards
    EXPECT_NEAR(x, 7.5f, 1e-3f);
    EXPECT_GE(tiny, 0.0f);
    EXPECT_LE(tiny, 1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 2u);
}

TEST(Sequence, NestedSequencesAndCompleteNow) {
    TweenManager tweens;
    Recorder rec;
    float a = 0, b = 0, c = 0;
    Sequence inner = tweens.CreateSequence();
    inner.Append(Linear(tweens, a, 1, 0.5f))
        .Append(Linear(tweens, b, 1, 0.5f))
        .AppendCallback(rec.Mark("inner"));
    inner.SetLoops(2, LoopType::Yoyo);
    Sequence outer = tweens.CreateSequence();
    outer.Append(inner).Append(Linear(tweens, c, 1, 1.0f)).AppendCallback(rec.Mark("outer"));
    // The inner sequence lasts 1 s per pass and plays twice, so the outer one takes 2 + 1 = 3 s.
    EXPECT_FLOAT_EQ(outer.Duration(), 3.0f);
    // At 1.5 s the backward pass has undone b but has not yet reached a.
    Advance(tweens, rec, 6, 0.25f); // inner is half-way back
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_NEAR(b, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(c, 0);
    outer.Complete();
    EXPECT_FLOAT_EQ(a, 0); // two yoyo loops end where they began
    EXPECT_FLOAT_EQ(b, 0);
    EXPECT_FLOAT_EQ(c, 1);
    // Completing plays out the rest at once, so the outer callback is stamped with frame 6. The
    // inner callback isn't repeated, because what was left of that sequence ran backwards.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"inner@4", "outer@6"}));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(Sequence, KillingItselfFromACallbackStopsTheRest) {
    TweenManager tweens;
    Recorder rec;
    float a = 0, b = 0;
    Sequence seq = tweens.CreateSequence();
    // The kill and the callback after it share the same moment, 0.5 s, so the sequence has to
    // notice its own death between two items of a single update. The lambda captures the handle by
    // reference.
    seq.Append(Linear(tweens, a, 1, 0.5f))
        .AppendCallback([&] { seq.Kill(); })
        .AppendCallback(rec.Mark("never"))
        .Append(Linear(tweens, b, 1, 0.5f));
    seq.SetId("intro");
    Advance(tweens, rec, 60);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(b, 0);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_FALSE(tweens.IsTweening("intro"));

    // The same from deep inside: a nested sequence's callback kills the outer one.
    Sequence outer = tweens.CreateSequence();
    Sequence inner = tweens.CreateSequence();
    // This callback sits at time 0 and fires on the first frame. By then b has moved one frame of
    // its 0.5 s, (1/60) / 0.5 = 1/30, and must stay there once the outer sequence is gone.
    inner.AppendCallback([&] { outer.Kill(); }).AppendCallback(rec.Mark("inner never"));
    outer.Append(Linear(tweens, b, 1, 0.5f).OnComplete(rec.Mark("b never")))
        .Insert(0.0f, inner)
        .AppendCallback(rec.Mark("outer never"));
    Advance(tweens, rec, 60);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_NEAR(b, 1.0f / 30.0f, 1e-4f); // one frame, then the kill
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(Sequence, RefusesTweensItCannotOwn) {
    LogCapture logs;
    TweenManager tweens, other;
    float v = 0;
    Sequence first = tweens.CreateSequence();
    first.AppendInterval(5.0f);
    TweenHandle running = Linear(tweens, v, 1, 1.0f);
    TweenHandle killed = Linear(tweens, v, 1, 1.0f);
    killed.Kill();
    tweens.Update(Frame, Frame); // first and running have started

    first.Append(Linear(tweens, v, 1, 1.0f));
    TweenHandle shared = Linear(tweens, v, 1, 1.0f);
    TweenHandle foreign = Linear(other, v, 1, 1.0f);
    Sequence owner = tweens.CreateSequence();
    owner.Append(shared);
    Sequence again = tweens.CreateSequence();
    // Five refusals in a row. The shared tween already has an owner, the running one has started
    // and a sequence can't contain itself, which gives three messages of one kind. The tween from
    // the other manager and the killed one give two of the other kind. Nothing was added, so the
    // duration stays 0.
    again.Append(shared).Append(running).Append(foreign).Append(killed).Append(again);
    EXPECT_FLOAT_EQ(first.Duration(), 5.0f);
    EXPECT_FLOAT_EQ(owner.Duration(), 1.0f);
    EXPECT_FLOAT_EQ(again.Duration(), 0.0f);
    EXPECT_EQ(logs.Count("[Tween] A sequence cannot change once it has started"), 1);
    EXPECT_EQ(logs.Count("[Tween] A tween can go into one sequence only, before it has run"), 3);
    EXPECT_EQ(logs.Count("[Tween] Only a live tween of the same manager can go into a sequence"), 2);
    shared.Kill(); // owned by its sequence: refused
    EXPECT_TRUE(shared.IsActive());
    // Killing the owner is what ends the child.
    owner.Kill();
    EXPECT_FALSE(shared.IsActive());
}

} // namespace
} // namespace engine
