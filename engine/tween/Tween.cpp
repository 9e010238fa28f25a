/*
 * Moves tweens and sequences through time and writes eased values through their setters. Update
 * gives each running root an absolute position; Advance sends it to AdvanceValue or, for a
 * sequence, to AdvanceSequence, whose RenderItems places the children by calling Advance again, so
 * sequences nest. Callbacks run in the middle of this and may create, kill or complete tweens, so
 * a kill only marks the node and sets dirty. Sweep releases marked nodes when the outermost
 * Reentry guard ends. Handles hold a node pointer with a generation and go inert once the node is
 * killed or reused.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Frame durations are summed in floating point; a tween due at exactly 0.5 s must not wait a frame
// because 30 steps of 1/60 add up to 0.49999.
constexpr double Eps = 1e-6;
} // namespace

// One node type serves both value tweens and sequences, so one pool can recycle either. The pool
// owns the nodes; parent, child and root pointers only refer to them.
struct TweenNode {
    struct Item {
        TweenNode* child = nullptr;
        std::function<void()> callback;
        // Measured from the start of one pass of the sequence, without the sequence's own delay.
        double at = 0;
        // Used by callback items only: set once passed, cleared when the playhead goes back before
        // the item or a new forward pass begins.
        bool fired = false;
    };

    uint32_t generation = 0;
    bool alive = false;
    bool killed = false;
    bool started = false;
    bool completed = false;
    bool paused = false;
    bool completing = false; // inside Complete(): a callback asking again must not recurse
    bool realTime = false;
    bool relative = false;
    bool blendable = false;
    bool fixedStart = false;
    TweenManager* manager = nullptr;
    TweenNode* parent = nullptr;
    int kind = 0;
    Ease ease = Ease::OutQuad;
    float overshoot = DefaultOvershoot;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    double delay = 0;
    double duration = 0; // one loop; for a sequence the end of its last item
    double position = 0; // time since creation, delay included
    const void* target = nullptr;
    std::string id;
    std::function<void()> onStart, onUpdate, onComplete;
    std::function<Vec4()> getter;
    std::function<void(const Vec4&)> setter;
    // Values of every kind are packed into a Vec4. endInput keeps what the caller asked for, while
    // end is worked out from it in CaptureStart; applied is the part of a blendable offset already
    // written.
    Vec4 start{0}, end{0}, endInput{0}, applied{0};
    // Sequence state
    std::vector<Item> items;
    double lastItemAt = 0;
    // The pass and the place within it that the items were last rendered at. AdvanceSequence
    // compares them with the new position to see what has to be played or undone.
    int64_t currentLoop = 0;
    double local = 0;

    // Delay plus all loops: a delay of 0.5 with 3 loops of 2 s gives 6.5. An endless tween (-1)
    // counts as one loop here.
    double Span() const { return delay + duration * std::max(loops, 1); }
    // Loops count from 0, so with Yoyo the odd ones run backwards.
    bool Forward(int64_t loop) const { return !(loopType == LoopType::Yoyo && (loop & 1)); }
};

namespace {
// A sequence answers for the targets and ids of the tweens inside it, so that killing by target
// also stops a sequence that writes to the target.
bool Targets(const TweenNode& n, const void* target) {
    if (n.target == target)
        return true;
    for (const auto& item : n.items)
        if (item.child && Targets(*item.child, target))
            return true;
    return false;
}

// Which loop a time falls in; capped so that absurdly short loops cannot overflow.
int64_t LoopIndex(double time, double duration) {
    // The quotient may even be infinite for a tiny duration; the cap is applied before the cast
    // because converting an out-of-range double to an integer is undefined. Callers rule out a
    // zero duration first.
    return static_cast<int64_t>(std::min(std::floor(time / duration), 1.0e15));
}

// Killed itself, or inside a sequence that a callback has just killed.
bool Stopped(const TweenNode& n) {
    // Kills are marked on the outermost sequence, so a child has to look through all its ancestors
    // to learn that it must stop.
    for (const TweenNode* p = &n; p; p = p->parent)
        if (p->killed)
            return true;
    return false;
}

bool HasId(const TweenNode& n, std::string_view id) {
    if (n.id == id)
        return true;
    for (const auto& item : n.items)
        if (item.child && HasId(*item.child, id))
            return true;
    return false;
}
} // namespace

// ---------------------------------------------------------------- handle

TweenNode* TweenHandle::Node() const {
    return manager && manager->IsLive(node, generation) ? node : nullptr;
}

bool TweenHandle::IsPlaying() const {
    TweenNode* n = Node();
    // A tween inside a sequence reports false even while the sequence is moving it.
    return n && !n->paused && !n->parent;
}

float TweenHandle::Duration() const {
    TweenNode* n = Node();
    return n ? static_cast<float>(n->duration) : 0.0f;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (TweenNode* n = Node())
        n->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease, float overshoot) {
    if (TweenNode* n = Node()) {
        n->ease = ease;
        n->overshoot = overshoot;
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (TweenNode* n = Node())
        n->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (TweenNode* n = Node()) {
        // A sequence needs a finite Span from each child to know its own length.
        if (loops < 0 && n->parent) {
            Log::Warning("[Tween] A tween inside a sequence cannot loop for ever; it plays once");
            loops = 1;
        }
        // Any negative count is stored as -1, so later code can test the sign alone; 0 becomes 1.
        n->loops = loops < 0 ? -1 : std::max(loops, 1);
        n->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool independentOfTimeScale) {
    if (TweenNode* n = Node())
        n->realTime = independentOfTimeScale;
    return *this;
}

TweenHandle& TweenHandle::SetTarget(const void* target) {
    if (TweenNode* n = Node())
        n->target = target;
    return *this;
}

TweenHandle& TweenHandle::SetId(std::string id) {
    if (TweenNode* n = Node())
        n->id = std::move(id);
    return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
    // The end value of a blendable tween is already an offset, so the flag is left alone.
    if (TweenNode* n = Node())
        if (!n->blendable)
            n->relative = relative;
    return *this;
}

TweenHandle& TweenHandle::OnStart(std::function<void()> callback) {
    if (TweenNode* n = Node())
        n->onStart = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
    if (TweenNode* n = Node())
        n->onUpdate = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (TweenNode* n = Node())
        n->onComplete = std::move(callback);
    return *this;
}

void TweenHandle::Pause() {
    if (TweenNode* n = Node())
        n->paused = true;
}

void TweenHandle::Play() {
    if (TweenNode* n = Node())
        n->paused = false;
}

void TweenHandle::Kill(bool complete) {
    TweenNode* n = Node();
    if (!n)
        return;
    if (n->parent) {
        Log::Warning("[Tween] A tween inside a sequence is controlled by the sequence; kill the sequence");
        return;
    }
    // Leaving the outermost guard runs Sweep. When called from a callback during Update, the depth
    // stays above zero and the node is kept until that update is over.
    TweenManager::Reentry guard(*manager);
    manager->KillNode(*n, complete);
}

void TweenHandle::Complete() {
    TweenNode* n = Node();
    if (!n)
        return;
    if (n->parent) {
        Log::Warning(
            "[Tween] A tween inside a sequence is controlled by the sequence; complete the sequence");
        return;
    }
    TweenManager::Reentry guard(*manager);
    manager->CompleteNode(*n);
}

// ---------------------------------------------------------------- sequence

Sequence& Sequence::Append(TweenHandle tween) {
    if (TweenNode* n = Node())
        Add(n->duration, &tween, {});
    return *this;
}

Sequence& Sequence::Join(TweenHandle tween) {
    // Only tweens move lastItemAt. After Append of a 1 s tween at 0 and an AppendCallback at 1,
    // Join still places its tween at 0.
    if (TweenNode* n = Node())
        Add(n->lastItemAt, &tween, {});
    return *this;
}

Sequence& Sequence::Insert(float at, TweenHandle tween) {
    Add(at, &tween, {});
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    TweenNode* n = Node();
    // An interval is no item: it just pushes the end out, and the next Append starts from there.
    if (n && !n->started && std::isfinite(seconds) && seconds > 0)
        n->duration += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (TweenNode* n = Node())
        Add(n->duration, nullptr, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
    Add(at, nullptr, std::move(callback));
    return *this;
}

bool Sequence::Add(double at, TweenHandle* tween, std::function<void()> callback) {
    TweenNode* seq = Node();
    if (!seq)
        return false;
    // The position test also catches a sequence that has been updated but is still waiting out its
    // delay.
    if (seq->started || seq->position > 0) {
        Log::Warning("[Tween] A sequence cannot change once it has started");
        return false;
    }
    if (!std::isfinite(at) || at < 0)
        at = 0;
    if (!tween) {
        seq->items.push_back({nullptr, std::move(callback), at, false});
        seq->duration = std::max(seq->duration, at);
        return true;
    }
    TweenNode* child = tween->Node();
    if (!child || tween->manager != manager) {
        Log::Warning("[Tween] Only a live tween of the same manager can go into a sequence");
        return false;
    }
    // Putting a sequence into itself or into one of its descendants would make the recursive walks
    // endless, so the child is looked for among all ancestors.
    bool cycle = child == seq;
    for (TweenNode* p = seq->parent; p && !cycle; p = p->parent)
        cycle = p == child;
    if (cycle || child->parent || child->position > 0) {
        Log::Warning("[Tween] A tween can go into one sequence only, before it has run");
        return false;
    }
    if (child->loops < 0) {
        Log::Warning("[Tween] A tween inside a sequence cannot loop for ever; it plays once");
        child->loops = 1;
    }
    child->parent = seq;
    // Until the next Sweep the child is in both lists; loops over the roots skip nodes with a
    // parent so that it is not advanced twice.
    manager->dirty = true; // it leaves the root list
    seq->items.push_back({child, {}, at, false});
    // A child at 1 with a Span of 2.5 moves the end to 3.5; an insert that ends earlier leaves the
    // length as it is.
    seq->duration = std::max(seq->duration, at + child->Span());
    seq->lastItemAt = at;
    return true;
}

// ---------------------------------------------------------------- manager

TweenManager::TweenManager(size_t reserve) {
    // Only the lists get their capacity here; the nodes themselves are allocated by Acquire when
    // no free one is left.
    pool.reserve(reserve);
    freeNodes.reserve(reserve);
    roots.reserve(reserve);
}

// Defined here because destroying the pool needs the complete TweenNode type, which the header
// only declares.
TweenManager::~TweenManager() = default;

int TweenManager::RoundToInt(float v) {
    if (!std::isfinite(v))
        return 0;
    // Done in double because 2147483647 has no exact float, and clamped before the cast since an
    // out-of-range conversion is undefined.
    const double r = std::round(static_cast<double>(v));
    return static_cast<int>(std::clamp(r, -2147483648.0, 2147483647.0));
}

TweenNode* TweenManager::Acquire() {
    TweenNode* n;
    if (!freeNodes.empty()) {
        n = freeNodes.back();
        freeNodes.pop_back();
    } else {
        pool.push_back(std::make_unique<TweenNode>());
        n = pool.back().get();
        n->manager = this;
    }
    // The generation must survive the reset below. If it went back to 0, an old handle could match
    // the node's next user.
    const uint32_t generation = n->generation + 1;
    std::vector<TweenNode::Item> items = std::move(n->items);
    std::string id = std::move(n->id);
    *n = TweenNode{};
    items.clear();
    id.clear();
    n->items = std::move(items); // keeps its capacity for the next sequence
    n->id = std::move(id);
    n->generation = generation;
    n->manager = this;
    n->alive = true;
    n->ease = defaultEase;
    n->overshoot = defaultOvershoot;
    return n;
}

// Releases children along with their sequence, as they are no longer in the root list and nothing
// else would return them to the free list.
void TweenManager::Release(TweenNode* n) {
    for (auto& item : n->items)
        if (item.child)
            Release(item.child);
    n->alive = false;
    // Drops the callables now, so that whatever they captured is not held until the node is
    // reused.
    n->onStart = nullptr;
    n->onUpdate = nullptr;
    n->onComplete = nullptr;
    n->getter = nullptr;
    n->setter = nullptr;
    for (auto& item : n->items)
        item.callback = nullptr;
    ++n->generation; // stale handles stop matching at once
    freeNodes.push_back(n);
}

bool TweenManager::IsLive(const TweenNode* n, uint32_t generation) const {
    // A killed node fails this at once, before Sweep has released it, so its handles are stale
    // from the moment of the kill.
    return n && n->manager == this && n->alive && !n->killed && n->generation == generation;
}

TweenHandle TweenManager::Create(ValueKind kind, const Vec4& end, float duration,
                                 std::function<Vec4()> getter, std::function<void(const Vec4&)> setter,
                                 bool blendable) {
    TweenNode* n = Acquire();
    n->kind = static_cast<int>(kind);
    // A negative or non-finite duration becomes 0, which makes the tween jump to its end as soon
    // as its delay is over.
    n->duration = std::isfinite(duration) && duration > 0 ? duration : 0.0;
    n->endInput = end;
    n->getter = std::move(getter);
    n->setter = std::move(setter);
    n->blendable = blendable;
    roots.push_back(n);
    return TweenHandle(this, n, n->generation);
}

void TweenManager::SetFixedStart(TweenHandle& handle, const Vec4& from) {
    if (TweenNode* n = handle.Node()) {
        // Makes CaptureStart keep this value instead of asking a getter.
        n->fixedStart = true;
        n->start = from;
    }
}

Sequence TweenManager::CreateSequence() {
    TweenNode* n = Acquire();
    n->kind = static_cast<int>(ValueKind::Sequence);
    n->ease = Ease::Linear;
    roots.push_back(n);
    return Sequence(TweenHandle(this, n, n->generation));
}

void TweenManager::Update(float scaledDt, float realDt) {
    Reentry guard(*this);
    // A bad or negative step counts as 0, so time never runs backwards here. Tweens are still
    // advanced, which lets those without delay or length finish.
    const double game = std::isfinite(scaledDt) && scaledDt > 0 ? scaledDt : 0.0;
    const double real = std::isfinite(realDt) && realDt > 0 ? realDt : 0.0;
    // Tweens created by callbacks during this pass wait for the next update.
    const size_t count = roots.size();
    // Walks by index because a callback may add to roots and move its storage; the nodes stay
    // where they are.
    for (size_t i = 0; i < count; ++i) {
        TweenNode* n = roots[i];
        if (!n->alive || n->killed || n->parent || n->paused)
            continue;
        // The clock is chosen by the root alone; children of a sequence take their position from
        // its playhead.
        Advance(*n, n->position + (n->realTime ? real : game), true);
        // Completion ends a tween only here, at root level. A completed child stays alive because
        // its sequence may loop or play it back.
        if (n->completed && !n->killed) {
            n->killed = true;
            dirty = true;
        }
    }
}

// The position is absolute, delay included, not a step. With fire false the setters still run but
// the callbacks stay silent, as needed for rewinding.
void TweenManager::Advance(TweenNode& n, double position, bool fire) {
    if (n.kind == static_cast<int>(ValueKind::Sequence))
        AdvanceSequence(n, position, fire);
    else
        AdvanceValue(n, position, fire);
}

// Runs once, when the delay is over, so that the start is the value at that moment and not at
// creation.
void TweenManager::CaptureStart(TweenNode& n) {
    const auto kind = static_cast<ValueKind>(n.kind);
    if (n.blendable) {
        n.start = Vec4(0);
        n.end = n.endInput;
        n.applied = Vec4(0);
        return;
    }
    if (!n.fixedStart && n.getter) {
        n.start = n.getter();
        // The end alpha is stored in x, so the start alpha is moved from w to x to match it.
        if (kind == ValueKind::Alpha)
            n.start = Vec4(n.start.w, 0, 0, 0);
    }
    n.end = n.endInput;
    if (n.relative) {
        // Rotations combine by multiplication, and the order matters: the offset is applied in the
        // frame of the start rotation.
        if (kind == ValueKind::Quat)
            n.end = StoreOf(LoadAs<Quat>(n.start) * LoadAs<Quat>(n.endInput));
        else
            n.end = n.start + n.endInput;
    }
}

void TweenManager::Apply(TweenNode& n, float e) {
    if (!n.setter)
        return;
    switch (static_cast<ValueKind>(n.kind)) {
    case ValueKind::Quat: {
        Quat a = LoadAs<Quat>(n.start), b = LoadAs<Quat>(n.end);
        n.setter(StoreOf(glm::normalize(glm::slerp(a, b, e))));
        return;
    }
    case ValueKind::Alpha: {
        // Reads the whole colour again so that only w is replaced and changes made to the other
        // channels meanwhile survive.
        Vec4 c = n.getter ? n.getter() : Vec4(1);
        c.w = std::clamp(n.start.x + (n.end.x - n.start.x) * e, 0.0f, 1.0f);
        n.setter(c);
        return;
    }
    default:
        break;
    }
    if (n.blendable) {
        // Writes only the difference from the last step. With an offset of 10, going from e 0.3 to
        // 0.5 adds 5 - 3 = 2 to the current value, whatever else has moved it.
        const Vec4 offset = n.end * e;
        const Vec4 now = n.getter ? n.getter() : Vec4(0);
        n.setter(now + (offset - n.applied));
        n.applied = offset;
        return;
    }
    n.setter(n.start + (n.end - n.start) * e);
}

void TweenManager::AdvanceValue(TweenNode& n, double position, bool fire) {
    n.position = position;
    if (!n.started) {
        if (position + Eps < n.delay)
            return;
        // Set before the callback, so that completing the tween from inside onStart does not start
        // it a second time.
        n.started = true;
        CaptureStart(n);
        if (fire && n.onStart) {
            n.onStart();
            if (Stopped(n))
                return;
        }
    }
    // A started tween that is played back into its delay stays at local time 0 and so shows its
    // start value.
    const double local = std::max(0.0, position - n.delay);
    float t = 1.0f;
    bool done = false;
    if (n.duration <= 0) {
        done = true;
        // An even number of Yoyo loops ends where it began, so a tween without length goes
        // straight to its start value.
        if (n.loopType == LoopType::Yoyo && n.loops > 0 && n.loops % 2 == 0)
            t = 0.0f;
    } else {
        int64_t loop;
        double loopT;
        if (n.loops > 0 && local + Eps >= n.duration * n.loops) {
            done = true;
            loop = n.loops - 1;
            loopT = 1.0;
        } else {
            loop = LoopIndex(local, n.duration);
            loopT = std::clamp((local - static_cast<double>(loop) * n.duration) / n.duration, 0.0, 1.0);
            // With a duration of 1 and 3 loops, local time 2 falls in loop 2 at 0; it is turned
            // into loop 1 at 1, so the end value is shown for that frame.
            if (loop > 0 && loopT * n.duration < Eps) { // a loop ends at its end, not at the next one's start
                --loop;
                loopT = 1.0;
            }
        }
        // In a backward loop, a quarter of the way through gives t = 0.75.
        t = static_cast<float>(n.Forward(loop) ? loopT : 1.0 - loopT);
    }
    // Lets onComplete fire again when the sequence next plays this tween to its end.
    if (n.completed && !done)
        n.completed = false; // played back by a sequence
    Apply(n, Evaluate(n.ease, t, n.overshoot));
    if (fire && n.onUpdate) {
        n.onUpdate();
        if (Stopped(n))
            return;
    }
    // The flag keeps onComplete to one call while the position stays at the end.
    if (done && !n.completed) {
        n.completed = true;
        if (fire && n.onComplete)
            n.onComplete();
    }
}

void TweenManager::AdvanceSequence(TweenNode& n, double position, bool fire) {
    n.position = position;
    if (!n.started) {
        if (position + Eps < n.delay)
            return;
        n.started = true;
        n.currentLoop = 0;
        n.local = 0;
        for (const auto& item : n.items) // a tween lengthened after it went in
            if (item.child)
                n.duration = std::max(n.duration, item.at + item.child->Span());
        if (fire && n.onStart) {
            n.onStart();
            if (Stopped(n))
                return;
        }
    }
    const double d = n.duration;
    const double total = std::max(0.0, position - n.delay);
    int64_t loop;
    double raw;
    bool done = false;
    // Without any length all items sit at 0; one render there plays them and the sequence is done.
    if (d <= 0) {
        loop = 0;
        raw = 0;
        done = true;
    } else if (n.loops > 0 && total + Eps >= d * n.loops) {
        loop = n.loops - 1;
        raw = d;
        done = true;
    } else {
        loop = LoopIndex(total, d);
        raw = std::clamp(total - static_cast<double>(loop) * d, 0.0, d);
        // Same rule as for values: exactly on a boundary, the finished pass is shown at its end.
        if (loop > 0 && raw < Eps) {
            --loop;
            raw = d;
        }
    }
    // From pass 0 to pass 10 this adds 8, leaving two passes to play. The amount is even so that
    // Yoyo keeps its direction. Item callbacks in the skipped passes do not fire.
    if (loop - n.currentLoop > 3) // a long jump: skip whole pairs of passes, keeping the direction
        n.currentLoop += (loop - n.currentLoop - 2) & ~int64_t{1};
    // Plays the rest of each unfinished pass first, so that a long frame does not lose the items
    // near its end.
    while (n.currentLoop < loop) {
        const double passEnd = n.Forward(n.currentLoop) ? d : 0.0;
        if (n.local != passEnd) {
            RenderItems(n, n.local, passEnd, fire);
            if (Stopped(n))
                return;
        }
        ++n.currentLoop;
        // Clears every callback item, including one at 0, which a rewind to 0 does not clear.
        if (n.Forward(n.currentLoop))
            for (auto& item : n.items)
                item.fired = false;
        // Restart rewinds the children silently to their starts; Yoyo just turns round where it
        // is.
        if (n.loopType == LoopType::Restart) {
            RenderItems(n, passEnd, 0.0, false);
            n.local = 0;
        } else {
            n.local = passEnd;
        }
    }
    // Undoes the current pass to its beginning, then steps to the end of the one before. With
    // Restart the items must first be put back at their ends, since that is how the earlier pass
    // left them.
    while (n.currentLoop > loop) { // played back by an outer sequence
        RenderItems(n, n.local, n.Forward(n.currentLoop) ? 0.0 : d, false);
        --n.currentLoop;
        n.local = n.Forward(n.currentLoop) ? d : 0.0;
        if (n.loopType == LoopType::Restart)
            RenderItems(n, 0.0, d, false);
    }
    // For a backward pass of length 2, 0.5 s in means the playhead is at 1.5.
    const double target = n.Forward(loop) ? raw : d - raw;
    RenderItems(n, n.local, target, fire);
    if (Stopped(n))
        return;
    n.local = target;
    if (n.completed && !done)
        n.completed = false;
    if (fire && n.onUpdate) {
        n.onUpdate();
        if (Stopped(n))
            return;
    }
    if (done && !n.completed) {
        n.completed = true;
        if (fire && n.onComplete)
            n.onComplete();
    }
}

// Moves the items from one playhead time to another within a single pass. Going forward plays them
// in the order they were added; going back undoes them in reverse and fires nothing.
void TweenManager::RenderItems(TweenNode& seq, double from, double to, bool fire) {
    // Indexes, not iterators: a callback may append to the pool, never to a started sequence.
    const size_t count = seq.items.size();
    if (to >= from) {
        for (size_t i = 0; i < count; ++i) {
            TweenNode::Item& item = seq.items[i];
            if (to + Eps < item.at)
                continue;
            if (!item.child) {
                if (!item.fired) {
                    // Set before the call, so that a callback completing its own sequence is not
                    // run again by the nested pass.
                    item.fired = true;
                    if (fire && item.callback) {
                        item.callback();
                        if (Stopped(seq))
                            return;
                    }
                }
                continue;
            }
            TweenNode& child = *item.child;
            const double span = child.Span();
            // A finished child is not written again; otherwise it would keep overwriting a later
            // tween on the same value.
            if (child.completed && child.position >= span)
                continue;
            // Turns sequence time into the child's own: at time 3, a child placed at 1 with a Span
            // of 1.5 gets 2, clamped to 1.5.
            Advance(child, std::clamp(to - item.at, 0.0, span), fire);
            if (Stopped(seq))
                return;
        }
    } else {
        // In reverse, the first of several tweens on one value is written last, so the value
        // returns to what it was before any of them.
        for (size_t i = count; i-- > 0;) {
            TweenNode::Item& item = seq.items[i];
            if (to + Eps < item.at)
                item.fired = false; // fires again on the next forward pass
            // Children that the playhead had not reached have written nothing, so there is nothing
            // to undo.
            if (!item.child || from + Eps < item.at || !item.child->started)
                continue;
            Advance(*item.child, std::clamp(to - item.at, 0.0, item.child->Span()), false);
        }
    }
}

// Plays the node to the end of its Span in one step, so even a tween still in its delay starts,
// takes its start value and fires its callbacks. Returns false for endless tweens, which have no
// end.
bool TweenManager::CompleteNode(TweenNode& n) {
    if (!n.alive || n.killed || n.loops < 0 || n.completing)
        return false;
    n.paused = false;
    n.completing = true;
    Advance(n, n.Span(), true);
    n.completing = false;
    // When called from a callback of the same tween, this mark makes the interrupted Advance stop
    // at its Stopped check.
    if (!n.killed) {
        n.killed = true;
        dirty = true;
    }
    return true;
}

void TweenManager::KillNode(TweenNode& n, bool complete) {
    if (!n.alive || n.killed)
        return;
    // An endless tween is simply stopped where it is. A kill asked for during the tween's own
    // completion has no effect of its own, as CompleteNode marks the node when it finishes.
    if (complete && n.loops >= 0) {
        CompleteNode(n);
        return;
    }
    n.killed = true;
    dirty = true;
}

// Tests each root when its turn comes, so one already killed by an earlier callback is neither
// touched nor counted. Without kill, endless tweens are left running and not counted.
template <class Match> int TweenManager::ForEachRoot(Match&& match, bool complete, bool kill) {
    Reentry guard(*this);
    int affected = 0;
    const size_t count = roots.size();
    for (size_t i = 0; i < count; ++i) {
        TweenNode* n = roots[i];
        if (!n->alive || n->killed || n->parent || !match(*n))
            continue;
        if (kill) {
            KillNode(*n, complete);
            ++affected;
        } else if (CompleteNode(*n)) {
            ++affected;
        }
    }
    return affected;
}

int TweenManager::Kill(const void* target, bool complete) {
    // A null target would match every tween that was never given one.
    if (!target)
        return 0;
    return ForEachRoot([target](const TweenNode& n) { return Targets(n, target); }, complete, true);
}

int TweenManager::Kill(std::string_view id, bool complete) {
    if (id.empty())
        return 0;
    return ForEachRoot([id](const TweenNode& n) { return HasId(n, id); }, complete, true);
}

int TweenManager::Complete(const void* target) {
    if (!target)
        return 0;
    return ForEachRoot([target](const TweenNode& n) { return Targets(n, target); }, true, false);
}

int TweenManager::Complete(std::string_view id) {
    if (id.empty())
        return 0;
    return ForEachRoot([id](const TweenNode& n) { return HasId(n, id); }, true, false);
}

int TweenManager::CompleteAll() {
    return ForEachRoot([](const TweenNode&) { return true; }, true, false);
}

int TweenManager::KillAll(bool complete) {
    return ForEachRoot([](const TweenNode&) { return true; }, complete, true);
}

bool TweenManager::IsTweening(const void* target) const {
    if (!target)
        return false;
    // The root list may still hold killed nodes and new children when this is called from a
    // callback, so they are filtered out here.
    for (const TweenNode* n : roots)
        if (n->alive && !n->killed && !n->parent && Targets(*n, target))
            return true;
    return false;
}

bool TweenManager::IsTweening(std::string_view id) const {
    if (id.empty())
        return false;
    for (const TweenNode* n : roots)
        if (n->alive && !n->killed && !n->parent && HasId(*n, id))
            return true;
    return false;
}

size_t TweenManager::ActiveCount() const {
    size_t count = 0;
    for (const TweenNode* n : roots)
        if (n->alive && !n->killed && !n->parent)
            ++count;
    return count;
}

// Packs the remaining roots to the front in their order and releases the killed ones. It may run
// only when no loop is walking the list, which the depth count in Reentry ensures.
void TweenManager::Sweep() {
    dirty = false;
    size_t kept = 0;
    for (TweenNode* n : roots) {
        if (!n->alive)
            continue;
        // Tested before killed, because releasing a child here as well as through its sequence
        // would put it on the free list twice.
        if (n->parent)
            continue; // driven (and released) by its sequence from now on
        if (n->killed) {
            Release(n);
            continue;
        }
        roots[kept++] = n;
    }
    roots.resize(kept);
}

} // namespace engine
