#pragma once

#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

// An on/off switch. The check graphic shows while on; an optional knob slides between the left
// (off) and right (on) ends of the toggle's rectangle.
class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;
    Graphic* checkmark = nullptr;
    RectTransform* knob = nullptr;
    float knobInset = 0.0f; // canvas units between the knob and the ends

    bool IsOn() const { return isOn; }
    void SetIsOn(bool value, bool notify = true);

    void LateUpdate() override;
    void OnPointerClick(const PointerEventData&) override;
    void Submit() override;

private:
    bool isOn = false;
};

} // namespace engine
