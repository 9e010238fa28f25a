#pragma once

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIPointerEvent.h"
#include "engine/ui/UIRect.h"

namespace engine {

class RectTransform;

enum class ScrollMovement {
    Unrestricted, // the content may leave the viewport
    Elastic,      // it can be pulled past the ends and springs back
    Clamped,      // it stops at the ends
};

// A content rectangle moved inside a viewport (the content's parent, normally with a ClipMask) by
// dragging, with inertia after release. Runs on real time so it stays smooth while the game is paused.
class ScrollView : public UIBehaviour, public PointerHandler {
public:
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr; // this object's rectangle when null
    bool horizontal = true;
    bool vertical = true;
    ScrollMovement movement = ScrollMovement::Elastic;
    float elasticity = 0.1f; // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f; // share of the speed left after one second
    float wheelSensitivity = 60.0f;  // canvas units per wheel step
    Event<Vec2> onValueChanged;      // normalized position

    // 0 at the left / bottom end, 1 at the right / top end. An axis whose content fits reads 0.
    Vec2 NormalizedPosition();
    void SetNormalizedPosition(Vec2 value);
    Vec2 Velocity() const { return velocity; }
    void SetVelocity(Vec2 v) { velocity = v; }
    void StopMovement() { velocity = Vec2(0.0f); }
    bool Dragging() const { return dragging; }
    Vec2 ContentSize();
    Vec2 ViewportSize();
    // The content's bounds in the viewport's space.
    UIRect ContentBounds();
    UIRect ViewBounds();

    void LateUpdate() override;
    void OnDisable() override;

    bool WantsDrag() const override { return content != nullptr; }
    bool WantsWheel() const override { return content != nullptr; }
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnWheel(const PointerEventData& e) override;

    // Springs the content by one frame (the body of LateUpdate), for a given real-time step.
    void Advance(float dt);

private:
    RectTransform& View();
    // How far the content must move so that it covers the viewport as well as it can.
    Vec2 OverflowOffset(Vec2 delta);
    void MoveContent(Vec2 delta);
    Vec2 ViewLocalDelta(Vec2 canvasDelta);
    Vec2 AxisMask() const { return {horizontal ? 1.0f : 0.0f, vertical ? 1.0f : 0.0f}; }

    Vec2 velocity{0.0f};
    bool dragging = false;
    std::int64_t dragPointer = 0; // only the finger that began the drag moves the content
    Vec2 dragStartPointer{0.0f};
    Vec2 dragStartContent{0.0f};
    Vec2 previousPosition{0.0f};
    Vec2 lastNotified{-1.0f};
};

// Scrolling a list so that one of its items sits in the middle of the viewport.
namespace ScrollViewFocus {
// The normalized position that centres a point of the content (content-local, from its lower-left).
Vec2 CalculateFocusedScrollPosition(ScrollView& view, Vec2 focusPoint);
Vec2 CalculateFocusedScrollPosition(ScrollView& view, RectTransform& item);
// Eases to the target over 1 / speed seconds of real time, ease 1 - (1 - t)^2.
Routine LerpToScrollPosition(ScrollView& view, Vec2 target, float speed);
Routine FocusOnItemSmooth(ScrollView& view, RectTransform& item, float speed);
} // namespace ScrollViewFocus

} // namespace engine
