/*
 * Builds tweens that read and write an object's transform through lambdas, and hands them to the
 * tween manager of the object's world. Absolute targets go through Make, while the blendable moves
 * call BlendableBy themselves; both paths start at ManagerFor and tag the tween with the object's
 * address. DOKill and DOComplete pass that same address to the manager, so a tween without the tag
 * would not be matched by it.
 */
#include "engine/tween/ObjectTweens.h"

#include "engine/core/World.h"

namespace engine {
namespace {

// The lambdas below hold a raw Object pointer, so the TweenLink is ensured before any tween is
// started. Without a manager no link is made and callers get null.
TweenManager* ManagerFor(Object& object) {
    TweenManager* manager = TweenSystem::Of(object.GetWorld());
    if (manager)
        TweenLink::Ensure(object, *manager, &object);
    return manager;
}

// T comes from the end value, so the getter and setter must work in that same type: float, Vec3 or
// Quat here.
template <class T, class Get, class Set>
TweenHandle Make(Object& object, Get&& get, Set&& set, const T& end, float duration) {
    TweenManager* manager = ManagerFor(object);
    if (!manager)
        return {};
    return manager->To(std::forward<Get>(get), std::forward<Set>(set), end, duration).SetTarget(&object);
}

TweenHandle LocalAxis(Object& object, int axis, float value, float duration) {
    Object* o = &object;
    return Make(
        object, [o, axis] { return o->LocalPosition()[axis]; },
        [o, axis](float v) {
            // The position is read afresh on every step and only one component replaced, so X, Y
            // and Z tweens can run together; a vector captured at the start would hold the other
            // two axes still.
            Vec3 p = o->LocalPosition();
            p[axis] = v;
            o->SetLocalPosition(p);
        },
        value, duration);
}

} // namespace

TweenHandle DOMove(Object& object, const Vec3& position, float duration) {
    Object* o = &object;
    return Make(
        object, [o] { return o->Position(); }, [o](const Vec3& p) { o->SetPosition(p); }, position, duration);
}

TweenHandle DOLocalMove(Object& object, const Vec3& localPosition, float duration) {
    Object* o = &object;
    return Make(
        object, [o] { return o->LocalPosition(); }, [o](const Vec3& p) { o->SetLocalPosition(p); },
        localPosition, duration);
}

TweenHandle DOLocalMoveX(Object& object, float x, float duration) {
    return LocalAxis(object, 0, x, duration);
}
TweenHandle DOLocalMoveY(Object& object, float y, float duration) {
    return LocalAxis(object, 1, y, duration);
}
TweenHandle DOLocalMoveZ(Object& object, float z, float duration) {
    return LocalAxis(object, 2, z, duration);
}

TweenHandle DOScale(Object& object, const Vec3& localScale, float duration) {
    Object* o = &object;
    return Make(
        object, [o] { return o->LocalScale(); }, [o](const Vec3& s) { o->SetLocalScale(s); }, localScale,
        duration);
}

TweenHandle DOScale(Object& object, float uniformScale, float duration) {
    // The explicit Vec3 selects the overload above; a bare float would make this function call
    // itself.
    return DOScale(object, Vec3(uniformScale), duration);
}

TweenHandle DOLocalRotate(Object& object, const Vec3& eulerDegrees, float duration) {
    Object* o = &object;
    // The angles become one quaternion up front and are not tweened separately, so a target of 360
    // degrees is the same orientation as 0 and gives no full spin.
    return Make(
        object, [o] { return o->LocalRotation(); }, [o](const Quat& q) { o->SetLocalRotation(q); },
        QuatFromEulerDegrees(eulerDegrees), duration);
}

TweenHandle DOBlendableMove(Object& object, const Vec3& by, float duration) {
    TweenManager* manager = ManagerFor(object);
    if (!manager)
        return {};
    Object* o = &object;
    // The value passed is a distance, not a destination: from x = 2, an offset of 3 ends at 5 if
    // nothing else moves the object.
    return manager
        ->BlendableBy([o] { return o->Position(); }, [o](const Vec3& p) { o->SetPosition(p); }, by, duration)
        .SetTarget(&object);
}

TweenHandle DOBlendableLocalMove(Object& object, const Vec3& by, float duration) {
    TweenManager* manager = ManagerFor(object);
    if (!manager)
        return {};
    Object* o = &object;
    return manager
        ->BlendableBy([o] { return o->LocalPosition(); }, [o](const Vec3& p) { o->SetLocalPosition(p); }, by,
                      duration)
        .SetTarget(&object);
}

int DOKill(Object& object, bool complete) {
    // Asks for the system directly, since stopping tweens needs no TweenLink; a world without the
    // system yields 0.
    TweenSystem* system = object.GetWorld().GetSystem<TweenSystem>();
    return system ? system->Manager().Kill(&object, complete) : 0;
}

int DOComplete(Object& object) {
    TweenSystem* system = object.GetWorld().GetSystem<TweenSystem>();
    return system ? system->Manager().Complete(&object) : 0;
}

} // namespace engine
