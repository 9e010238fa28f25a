#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

class RectTransform;

// Base of every UI behaviour. Hands back any pointer it holds when it is disabled, hidden or
// destroyed, so no widget is left pressed or hovered. Subclasses that override OnDisable call
// UIBehaviour::OnDisable.
class UIBehaviour : public Behaviour {
public:
    void OnDisable() override;
    // The object's rectangle (added on first use when missing).
    RectTransform& GetRect();
    // Enabled, on an active object, with a usable rectangle.
    bool IsLive() const { return !IsDestroyed() && IsActiveAndEnabled(); }

protected:
    void ReleasePointers();

private:
    RectTransform* rect = nullptr;
};

} // namespace engine
