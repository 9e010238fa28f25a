/*
 * Keeps the interaction state of a pressable widget and turns it into a tint for its graphics.
 * Pointer and focus callbacks only set flags, and LateUpdate paints the result each frame. Button
 * adds clicks, which must pass the live and interactable checks, and a pulse that scales the
 * object around a saved rest scale.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/UISystem.h"

#include <cmath>
#include <numbers>

namespace engine {

void Selectable::SetInteractable(bool value) {
    if (interactable == value)
        return;
    interactable = value;
    if (!value) {
        pressed = false;
        ReleasePointers();
    }
}

bool Selectable::IsInteractable() const {
    return interactable && FadeGroup::InteractableAt(GetObject());
}

Vec4 Selectable::CurrentTint() const {
    // The order is the priority: disabled wins over pressed, and pressed over hovered or focused.
    if (!IsInteractable())
        return tints.disabled;
    if (pressed)
        return tints.pressed;
    if (hovered || navFocused)
        return tints.hovered;
    return tints.normal;
}

void Selectable::Start() {
    if (tinted.empty())
        if (auto* g = GetObject().GetComponent<Graphic>())
            tinted.push_back(g);
    ApplyTint();
}

void Selectable::LateUpdate() {
    // Repainted each frame because a fade group above can change the state without a call to this
    // widget.
    ApplyTint();
}

void Selectable::ApplyTint() {
    Vec4 tint = CurrentTint();
    for (Graphic* g : tinted)
        if (g)
            g->stateTint = tint;
}

void Selectable::OnDisable() {
    UIBehaviour::OnDisable();
    hovered = pressed = false;
    ApplyTint();
}

void Selectable::OnDestroy() {
    if (auto* ui = GetWorld().GetSystem<UISystem>())
        ui->Navigation().Forget(this);
}

Event<Button&>& Button::AnyClicked() {
    static Event<Button&> event;
    return event;
}

void Button::Click() {
    if (!IsLive() || !IsInteractable())
        return;
    // The button's own handlers run before the shared event.
    onClick.Raise();
    AnyClicked().Raise(*this);
}

void Button::SetAttention(bool on) {
    if (on == attention)
        return;
    attention = on;
    if (on) {
        // Saved only when the pulse turns on. The early return above keeps a repeated call from
        // saving a scale in mid-pulse.
        restScale = GetObject().LocalScale();
        attentionStart = GetWorld().Time().RealTimeSinceStart();
    } else {
        GetObject().SetLocalScale(restScale);
    }
}

void Button::LateUpdate() {
    Selectable::LateUpdate();
    if (!attention || attentionPeriod <= 0.0f)
        return;
    double t = (GetWorld().Time().RealTimeSinceStart() - attentionStart) / attentionPeriod;
    // Runs from 0 at the start of a period to 1 halfway and back, so with a share of 0.08 the
    // scale peaks at 1.08 times rest.
    float wave = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * t));
    GetObject().SetLocalScale(restScale * (1.0f + attentionScale * wave));
}

void Button::OnDisable() {
    Selectable::OnDisable();
    // The attention flag stays set, so the pulse resumes when LateUpdate runs again.
    if (attention)
        GetObject().SetLocalScale(restScale);
    attentionStart = GetWorld().Time().RealTimeSinceStart();
}

} // namespace engine
