#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Tweens drive a setter from a start value to an end value over time. They know nothing of objects:
// a tween is a getter, a setter, an end value and its timing. Shortcuts for object transforms live in
// ObjectTweens.h; other shortcuts are built the same way on TweenManager::To, for example a UI image's
// alpha:
//
//     TweenHandle DOFade(TweenManager& tweens, Image& image, float alpha, float duration) {
//         return tweens.ToAlpha([&image] { return image.Colour(); },
//                               [&image](const Vec4& c) { image.SetColour(c); }, alpha, duration)
//             .SetTarget(&image);
//     }
//
// Anchored positions (Vec2), fill amounts (float) and volumes (float) follow the same pattern. Whatever
// owns the tweened thing must kill its tweens when it goes away (TweenManager::Kill(target)); object
// shortcuts do this through the TweenLink behaviour (TweenSystem.h), which UI shortcuts can reuse.

enum class LoopType {
    Restart, // each loop starts again from the start value
    Yoyo,    // every other loop plays backwards
};

struct TweenNode;
class TweenManager;
class Sequence;

// A light, copyable reference to a tween. It goes stale when the tween completes or is killed; from
// then on every call does nothing and IsActive() is false. Valid only while its manager lives.
class TweenHandle {
public:
    TweenHandle() = default;

    bool IsActive() const { return Node() != nullptr; }
    explicit operator bool() const { return IsActive(); }
    bool IsPlaying() const;
    // Length of one loop, without the delay.
    float Duration() const;

    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetEase(Ease ease, float overshoot);
    // Before the first loop only. The start value of a tween is read when its delay is over.
    TweenHandle& SetDelay(float seconds);
    // loops -1 repeats for ever; 0 counts as 1.
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: runs on real time, independent of the time scale (keeps going while the game is frozen).
    TweenHandle& SetUpdate(bool independentOfTimeScale);
    TweenHandle& SetTarget(const void* target);
    TweenHandle& SetId(std::string id);
    // The end value becomes an offset from the start value read when the tween starts.
    TweenHandle& SetRelative(bool relative = true);
    TweenHandle& OnStart(std::function<void()> callback);
    TweenHandle& OnUpdate(std::function<void()> callback);
    TweenHandle& OnComplete(std::function<void()> callback);

    void Pause();
    void Play();
    // Stops the tween where it is (or, with complete, jumps to its end first).
    void Kill(bool complete = false);
    // Jumps to the end, fires OnComplete once and ends the tween. Tweens looping for ever are left alone.
    void Complete();

    bool operator==(const TweenHandle& other) const = default;

protected:
    friend class TweenManager;
    friend class Sequence;
    TweenHandle(TweenManager* manager, TweenNode* node, uint32_t generation)
        : manager(manager), node(node), generation(generation) {}
    TweenNode* Node() const;

    TweenManager* manager = nullptr;
    TweenNode* node = nullptr;
    uint32_t generation = 0;
};

// A timeline of tweens, intervals and callbacks; itself a tween (delay, loops, callbacks, target, id).
// A tween put into a sequence is driven by it from then on and cannot be controlled on its own.
// Build a sequence before its first update; later changes are refused.
class Sequence : public TweenHandle {
public:
    Sequence() = default;

    // At the current end of the sequence.
    Sequence& Append(TweenHandle tween);
    // At the same time as the most recently appended or inserted item.
    Sequence& Join(TweenHandle tween);
    Sequence& Insert(float at, TweenHandle tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float at, std::function<void()> callback);

private:
    friend class TweenManager;
    Sequence(TweenHandle handle) : TweenHandle(handle) {}
    bool Add(double at, TweenHandle* tween, std::function<void()> callback);
};

// Owns and updates every tween. Update it once per frame with the game-clock and real-time durations.
// Callbacks may create, kill or complete tweens while it updates; tweens created during an update get
// their first update on the next one. Nodes are pooled: steady-state updates allocate nothing.
class TweenManager {
public:
    explicit TweenManager(size_t reserve = 256);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void Update(float scaledDt, float realDt);

    // Value tweens. T is float, int (rounded), Vec2, Vec3, Quat (slerp) or Vec4 (colour); it is taken
    // from the end value, so write 1.0f for a float and 10 for an int.
    template <class T, class Getter, class Setter>
    TweenHandle To(Getter&& getter, Setter&& setter, T end, float duration) {
        static_assert(IsTweenable<T>, "tweens drive float, int, Vec2, Vec3, Quat or Vec4 values");
        return Create(
            KindOf<T>(), StoreOf(end), duration,
            [g = std::forward<Getter>(getter)]() -> Vec4 { return StoreOf(static_cast<T>(g())); },
            [s = std::forward<Setter>(setter)](const Vec4& v) { s(LoadAs<T>(v)); }, false);
    }
    // From a fixed start value, without reading anything (counters, virtual values).
    template <class T, class Setter> TweenHandle FromTo(T from, T to, float duration, Setter&& setter) {
        static_assert(IsTweenable<T>, "tweens drive float, int, Vec2, Vec3, Quat or Vec4 values");
        TweenHandle h = Create(
            KindOf<T>(), StoreOf(to), duration, {},
            [s = std::forward<Setter>(setter)](const Vec4& v) { s(LoadAs<T>(v)); }, false);
        SetFixedStart(h, StoreOf(from));
        return h;
    }
    // Only the alpha of a colour; the colour is read back on every step so that its other channels may
    // change meanwhile. Alpha stays within 0..1 even with overshooting eases.
    template <class Getter, class Setter>
    TweenHandle ToAlpha(Getter&& getColour, Setter&& setColour, float endAlpha, float duration) {
        return Create(
            ValueKind::Alpha, Vec4(endAlpha, 0, 0, 0), duration,
            [g = std::forward<Getter>(getColour)]() -> Vec4 { return Vec4(g()); },
            [s = std::forward<Setter>(setColour)](const Vec4& v) { s(v); }, false);
    }
    // Moves by an offset, applying each step's change on top of whatever else moves the value meanwhile,
    // so several blendable tweens (and other motion) add up. T is float, Vec2, Vec3 or Vec4.
    template <class T, class Getter, class Setter>
    TweenHandle BlendableBy(Getter&& getter, Setter&& setter, T by, float duration) {
        static_assert(IsTweenable<T> && !std::is_same_v<T, int> && !std::is_same_v<T, Quat>,
                      "blendable tweens add float, Vec2, Vec3 or Vec4 offsets");
        return Create(
            KindOf<T>(), StoreOf(by), duration,
            [g = std::forward<Getter>(getter)]() -> Vec4 { return StoreOf(static_cast<T>(g())); },
            [s = std::forward<Setter>(setter)](const Vec4& v) { s(LoadAs<T>(v)); }, true);
    }

    Sequence CreateSequence();

    // By target or id. A sequence matches when it or any tween inside it has the target or id, and is
    // killed or completed as a whole. Each returns how many tweens (sequences counting as one) it affected.
    int Kill(const void* target, bool complete = false);
    int Kill(std::string_view id, bool complete = false);
    int Complete(const void* target);
    int Complete(std::string_view id);
    // Every tween alive when called (tweens started by the completions themselves keep running).
    int CompleteAll();
    int KillAll(bool complete = false);
    bool IsTweening(const void* target) const;
    bool IsTweening(std::string_view id) const;
    // Running, delayed or paused tweens not inside a sequence.
    size_t ActiveCount() const;

    // Used by tweens created from now on.
    Ease DefaultEase() const { return defaultEase; }
    void SetDefaultEase(Ease ease) { defaultEase = ease; }
    float DefaultOvershoot() const { return defaultOvershoot; }
    void SetDefaultOvershoot(float overshoot) { defaultOvershoot = overshoot; }

private:
    friend class TweenHandle;
    friend class Sequence;

    enum class ValueKind : uint8_t { Float, Int, Vec2, Vec3, Quat, Colour, Alpha, Sequence };

    template <class T>
    static constexpr bool IsTweenable =
        std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vec2> ||
        std::is_same_v<T, Vec3> || std::is_same_v<T, Quat> || std::is_same_v<T, Vec4>;
    template <class T> static constexpr ValueKind KindOf() {
        if constexpr (std::is_same_v<T, float>)
            return ValueKind::Float;
        else if constexpr (std::is_same_v<T, int>)
            return ValueKind::Int;
        else if constexpr (std::is_same_v<T, Vec2>)
            return ValueKind::Vec2;
        else if constexpr (std::is_same_v<T, Vec3>)
            return ValueKind::Vec3;
        else if constexpr (std::is_same_v<T, Quat>)
            return ValueKind::Quat;
        else
            return ValueKind::Colour;
    }
    static Vec4 StoreOf(float v) { return Vec4(v, 0, 0, 0); }
    static Vec4 StoreOf(int v) { return Vec4(static_cast<float>(v), 0, 0, 0); }
    static Vec4 StoreOf(const Vec2& v) { return Vec4(v, 0, 0); }
    static Vec4 StoreOf(const Vec3& v) { return Vec4(v, 0); }
    static Vec4 StoreOf(const Quat& q) { return Vec4(q.x, q.y, q.z, q.w); }
    static Vec4 StoreOf(const Vec4& v) { return v; }
    template <class T> static T LoadAs(const Vec4& v) {
        if constexpr (std::is_same_v<T, float>)
            return v.x;
        else if constexpr (std::is_same_v<T, int>)
            return RoundToInt(v.x);
        else if constexpr (std::is_same_v<T, Vec2>)
            return Vec2(v);
        else if constexpr (std::is_same_v<T, Vec3>)
            return Vec3(v);
        else if constexpr (std::is_same_v<T, Quat>)
            return Quat(v.w, v.x, v.y, v.z);
        else
            return v;
    }
    static int RoundToInt(float v);

    TweenHandle Create(ValueKind kind, const Vec4& end, float duration, std::function<Vec4()> getter,
                       std::function<void(const Vec4&)> setter, bool blendable);
    void SetFixedStart(TweenHandle& handle, const Vec4& from);
    TweenNode* Acquire();
    void Release(TweenNode* node);
    bool IsLive(const TweenNode* node, uint32_t generation) const;

    void Advance(TweenNode& n, double position, bool fire);
    void AdvanceValue(TweenNode& n, double position, bool fire);
    void AdvanceSequence(TweenNode& n, double position, bool fire);
    void RenderItems(TweenNode& seq, double from, double to, bool fire);
    void CaptureStart(TweenNode& n);
    void Apply(TweenNode& n, float eased);
    bool CompleteNode(TweenNode& n);
    void KillNode(TweenNode& n, bool complete);
    template <class Match> int ForEachRoot(Match&& match, bool complete, bool kill);
    void Sweep();

    struct Reentry {
        explicit Reentry(TweenManager& m) : m(m) { ++m.depth; }
        ~Reentry() {
            if (--m.depth == 0 && m.dirty)
                m.Sweep();
        }
        TweenManager& m;
    };

    std::vector<std::unique_ptr<TweenNode>> pool;
    std::vector<TweenNode*> freeNodes;
    std::vector<TweenNode*> roots; // tweens not inside a sequence, in creation order
    int depth = 0;
    bool dirty = false;
    Ease defaultEase = Ease::OutQuad;
    float defaultOvershoot = engine::DefaultOvershoot;
};

} // namespace engine
