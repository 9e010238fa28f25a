#include "engine/ui/FadeGroup.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

void FadeGroup::SetAlpha(float value) {
    alpha = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

void FadeGroup::SetInteractable(bool value) {
    interactable = value;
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

float FadeGroup::AlphaOf(const Object& object) {
    float a = 1.0f;
    for (const Object* o = &object; o; o = o->Parent())
        for (auto* group : o->GetComponents<FadeGroup>())
            if (group->Enabled())
                a *= std::clamp(group->alpha, 0.0f, 1.0f);
    return a;
}

bool FadeGroup::InteractableAt(const Object& object) {
    for (const Object* o = &object; o; o = o->Parent())
        for (auto* group : o->GetComponents<FadeGroup>())
            if (group->Enabled() && !group->interactable)
                return false;
    return true;
}

bool FadeGroup::BlocksPointersAt(const Object& object) {
    for (const Object* o = &object; o; o = o->Parent())
        for (auto* group : o->GetComponents<FadeGroup>())
            if (group->Enabled() && !group->blocksPointers)
                return false;
    return true;
}

} // namespace engine
