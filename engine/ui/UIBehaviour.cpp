/*
 * Gives widgets a cached rectangle and makes UISystem release their pointers when they are
 * disabled.
 */
#include "engine/ui/UIBehaviour.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

void UIBehaviour::OnDisable() {
    ReleasePointers();
}

void UIBehaviour::ReleasePointers() {
    if (auto* ui = GetWorld().GetSystem<UISystem>())
        ui->Release(this);
}

RectTransform& UIBehaviour::GetRect() {
    // The cached pointer is looked up again once its component is marked destroyed, so callers
    // should call GetRect each time and not store the result.
    if (!rect || rect->IsDestroyed()) {
        rect = GetObject().GetComponent<RectTransform>();
        if (!rect)
            rect = GetObject().AddComponent<RectTransform>();
    }
    return *rect;
}

} // namespace engine
