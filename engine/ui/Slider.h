#pragma once

#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;
class UIImage;

// A value picked along a track by pressing or dragging. The fill image's fill amount and the
// handle's anchor follow the value.
class Slider : public Selectable {
public:
    Event<float> onValueChanged;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool vertical = false; // bottom to top instead of left to right
    UIImage* fill = nullptr;
    RectTransform* handle = nullptr;

    float Value() const { return value; }
    void SetValue(float v, bool notify = true);
    float NormalizedValue() const;
    void SetNormalizedValue(float t, bool notify = true);

    void LateUpdate() override;
    bool WantsDrag() const override { return IsInteractable(); }
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

private:
    void SetFromPointer(Vec2 canvasPoint);
    float value = 0.0f;
};

} // namespace engine
