#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIPointerEvent.h"

#include <vector>

namespace engine {

// Tints multiplied into a widget's graphics for each state.
struct StateTints {
    Vec4 normal{1.0f};
    Vec4 hovered{1.12f, 1.12f, 1.12f, 1.0f};
    Vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
    Vec4 disabled{0.5f, 0.5f, 0.55f, 0.55f};
};

// A widget the player can press: hover, press and disabled looks, and the interactable switch.
// A widget that is not interactable (itself or through a fade group above) takes no presses.
class Selectable : public UIBehaviour, public PointerHandler {
public:
    // Graphics that show the state; the graphic on the same object when left empty.
    std::vector<Graphic*> tinted;
    StateTints tints;

    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);
    bool IsInteractable() const;
    bool IsHovered() const { return hovered; }
    // The menu focus (keys, controller) is on this widget; it looks hovered.
    bool IsNavFocused() const { return navFocused; }
    void SetNavFocused(bool value) { navFocused = value; }
    // False keeps the menu focus off this widget (on-screen controls of a run).
    bool navigable = true;
    // Enter, Space or the controller's A on the focused widget.
    virtual void Submit() {}
    bool IsPressed() const { return pressed; }
    Vec4 CurrentTint() const;

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool WantsPress() const override { return IsInteractable(); }
    bool WantsHover() const override { return true; }
    void OnPointerEnter(const PointerEventData&) override { hovered = true; }
    void OnPointerExit(const PointerEventData&) override { hovered = false; }
    void OnPointerDown(const PointerEventData&) override { pressed = true; }
    void OnPointerUp(const PointerEventData&, bool) override { pressed = false; }

protected:
    void ApplyTint();

private:
    bool interactable = true;
    bool hovered = false;
    bool navFocused = false;
    bool pressed = false;
};

// A push button. Clicks raise onClick; a looping "attention" pulse can draw the eye to it.
class Button : public Selectable {
public:
    Event<> onClick;
    // Every click of every button, after its own handlers (the click sound listens here).
    static Event<Button&>& AnyClicked();

    // The pulse grows the button by this share and back, once per period, on real time.
    float attentionScale = 0.08f;
    float attentionPeriod = 1.0f;
    void SetAttention(bool on);
    bool Attention() const { return attention; }

    // Clicks as if tapped (keyboard shortcuts, tests); nothing when not interactable.
    void Click();
    void Submit() override { Click(); }

    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEventData&) override { Click(); }

private:
    bool attention = false;
    Vec3 restScale{1.0f};
    double attentionStart = 0.0;
};

} // namespace engine
