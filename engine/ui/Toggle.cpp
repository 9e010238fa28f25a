/*
 * Holds an on/off state that a click or Submit flips while the toggle is live and interactable,
 * and that LateUpdate shows on the checkmark and knob.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/RectTransform.h"

namespace engine {

void Toggle::SetIsOn(bool value, bool notify) {
    if (isOn == value)
        return;
    isOn = value;
    if (notify)
        onValueChanged.Raise(isOn);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsLive() && IsInteractable())
        SetIsOn(!isOn);
}

void Toggle::LateUpdate() {
    Selectable::LateUpdate();
    if (checkmark)
        checkmark->SetEnabled(isOn);
    if (knob) {
        float x = isOn ? 1.0f : 0.0f;
        // Anchor and pivot switch sides together, so the inset counts from the near end. In a 100
        // wide toggle with a 32 wide knob and an inset of 4, off covers 4 to 36 and on covers 64
        // to 96.
        knob->anchorMin = knob->anchorMax = Vec2(x, 0.5f);
        knob->pivot = Vec2(x, 0.5f);
        knob->anchoredPosition = Vec2(isOn ? -knobInset : knobInset, 0.0f);
    }
}

void Toggle::Submit() {
    if (IsLive() && IsInteractable())
        SetIsOn(!isOn);
}

} // namespace engine
