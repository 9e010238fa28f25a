/*
 * Turns pointer positions into a value within a range and shows that value on the fill and the
 * handle. Press and drag both go through SetFromPointer, which passes a 0 to 1 fraction to
 * SetNormalizedValue and on to SetValue, where the value is stored and the event raised. The
 * visuals are left to LateUpdate, so the setters don't touch them.
 */
#include "engine/ui/Slider.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::SetValue(float v, bool notify) {
    if (!std::isfinite(v))
        return;
    // std::clamp needs low <= high, so a range given backwards, such as 10 to 0, is put in order
    // first.
    float low = std::min(minValue, maxValue), high = std::max(minValue, maxValue);
    v = std::clamp(v, low, high);
    if (wholeNumbers)
        v = std::round(v);
    if (v == value)
        return;
    value = v;
    if (notify)
        onValueChanged.Raise(value);
}

float Slider::NormalizedValue() const {
    if (maxValue == minValue)
        return 0.0f;
    // A backwards range works too: from 10 to 0, a value of 7.5 gives (7.5 - 10) / (0 - 10) =
    // 0.25.
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t, bool notify) {
    if (std::isfinite(t))
        SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f), notify);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    SetFromPointer(e.position);
}

void Slider::SetFromPointer(Vec2 canvasPoint) {
    if (!IsInteractable())
        return;
    auto local = GetRect().CanvasToLocal(canvasPoint);
    if (!local)
        return;
    const UIRect& r = GetRect().LocalRect();
    float t = vertical ? (r.Height() > 0 ? (local->y - r.min.y) / r.Height() : 0.0f)
                       : (r.Width() > 0 ? (local->x - r.min.x) / r.Width() : 0.0f);
    SetNormalizedValue(t);
}

void Slider::LateUpdate() {
    Selectable::LateUpdate();
    float t = NormalizedValue();
    if (fill)
        fill->SetFillAmount(t);
    if (handle) {
        Vec2 anchor = vertical ? Vec2(0.5f, t) : Vec2(t, 0.5f);
        handle->anchorMin = handle->anchorMax = anchor;
        handle->anchoredPosition = Vec2(0.0f);
    }
}

} // namespace engine
