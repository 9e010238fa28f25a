#pragma once

#include "engine/core/Object.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

// Transform tweens for objects, on the TweenSystem of the object's world. The object is the target,
// so DOKill(object) or TweenManager::Kill(&object) stops them, and they die with the object.
// Each returns a stale handle (and logs) when the world has no TweenSystem.
TweenHandle DOMove(Object& object, const Vec3& position, float duration);
TweenHandle DOLocalMove(Object& object, const Vec3& localPosition, float duration);
TweenHandle DOLocalMoveX(Object& object, float x, float duration);
TweenHandle DOLocalMoveY(Object& object, float y, float duration);
TweenHandle DOLocalMoveZ(Object& object, float z, float duration);
TweenHandle DOScale(Object& object, const Vec3& localScale, float duration);
TweenHandle DOScale(Object& object, float uniformScale, float duration);
// Euler degrees as in the content files; turns the short way round.
TweenHandle DOLocalRotate(Object& object, const Vec3& eulerDegrees, float duration);
// Moves by an offset in world space, adding to any other motion of the object meanwhile.
TweenHandle DOBlendableMove(Object& object, const Vec3& by, float duration);
// The same in the parent's space.
TweenHandle DOBlendableLocalMove(Object& object, const Vec3& by, float duration);

int DOKill(Object& object, bool complete = false);
int DOComplete(Object& object);

} // namespace engine
