#pragma once

#include "engine/tween/TweenSystem.h"

namespace engine {

class FadeGroup;
class Graphic;
class RectTransform;
class UIImage;

// UI tweens on the world's TweenSystem. The widget is the target, so TweenManager::Kill(&widget)
// stops them, and they die with the widget's object. Each returns a stale handle (and logs) when the
// world has no TweenSystem. Popups run theirs on real time: .SetUpdate(true).
TweenHandle DOAnchorPos(RectTransform& rect, Vec2 position, float duration);
TweenHandle DOAnchorPosX(RectTransform& rect, float x, float duration);
TweenHandle DOAnchorPosY(RectTransform& rect, float y, float duration);
TweenHandle DOSizeDelta(RectTransform& rect, Vec2 size, float duration);
TweenHandle DOFade(FadeGroup& group, float alpha, float duration);
TweenHandle DOFade(Graphic& graphic, float alpha, float duration);
TweenHandle DOColor(Graphic& graphic, Vec4 color, float duration);
TweenHandle DOFillAmount(UIImage& image, float amount, float duration);

} // namespace engine
