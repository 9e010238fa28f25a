#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

// Fades a whole subtree: its alpha multiplies into every widget below. When not interactable the
// widgets below ignore presses; when not blocking pointers they let pointers through to whatever
// lies underneath.
class FadeGroup : public Behaviour {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksPointers = true;

    void SetAlpha(float value);
    float Alpha() const { return alpha; }
    void SetInteractable(bool value);
    void SetBlocksPointers(bool value);

    // Effective values over this object and its parents.
    static float AlphaOf(const Object& object);
    static bool InteractableAt(const Object& object);
    static bool BlocksPointersAt(const Object& object);
};

} // namespace engine
