/*
 * Sets a group's fade and input state, and works out the combined state at an object by walking up
 * its parents. Alphas multiply, while the two flags hold only if every enabled group on the way
 * agrees.
 */
#include "engine/ui/FadeGroup.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

void FadeGroup::SetAlpha(float value) {
    // NaN would pass through clamp, so non-finite values become 0, fully faded.
    alpha = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

void FadeGroup::SetInteractable(bool value) {
    interactable = value;
    // Only switching off releases the subtree from the UI system; writing the public field
    // directly skips this.
    if (!value)
        if (auto* ui = GetWorld().GetSystem<UISystem>())
            ui->ReleaseSubtree(GetObject());
}

void FadeGroup::SetBlocksPointers(bool value) {
    blocksPointers = value;
    if (!value)
        if (auto* ui = GetWorld().GetSystem<UISystem>())
            ui->ReleaseSubtree(GetObject());
}

namespace {

// Visits the enabled fade groups on an object and its parents, nearest first, without allocating.
template <class F> void ForEachGroup(const Object& object, F&& visit) {
    for (const Object* o = &object; o; o = o->Parent())
        for (auto& b : o->Behaviours())
            if (auto* group = dynamic_cast<FadeGroup*>(b.get());
                group && !group->IsDestroyed() && group->Enabled())
                visit(*group);
}

} // namespace

float FadeGroup::AlphaOf(const Object& object) {
    float a = 1.0f;
    // Clamped again because alpha can be written directly. Two nested groups at 0.5 give 0.25.
    ForEachGroup(object, [&](FadeGroup& g) { a *= std::clamp(g.alpha, 0.0f, 1.0f); });
    return a;
}

bool FadeGroup::InteractableAt(const Object& object) {
    bool ok = true;
    ForEachGroup(object, [&](FadeGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool FadeGroup::BlocksPointersAt(const Object& object) {
    bool ok = true;
    ForEachGroup(object, [&](FadeGroup& g) { ok = ok && g.blocksPointers; });
    return ok;
}

} // namespace engine
