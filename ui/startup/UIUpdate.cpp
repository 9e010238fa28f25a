/*
 * Offers a single button that opens the game's store page, and registers no back button.
 */
#include "ui/startup/UIUpdate.h"

#include "data/DataManager.h"
#include "engine/core/World.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Selectable.h"
#include "ui/startup/StoreLinks.h"

namespace game {

using namespace engine;

void UIUpdate::Awake() {
    PopupBase::Awake();
    if (btnUpdate)
        Listen(btnUpdate->onClick, [this] { OnUpdate(); });
    FocusArea().defaultFocus = btnUpdate;
}

std::string UIUpdate::Bundle_Android() const {
    DataManager* dm = DataManager::Instance();
    // An empty id in the data manager counts as none, so the popup's own field steps in.
    if (dm && !dm->bundle_android.empty())
        return dm->bundle_android;
    return bundle_android;
}

void UIUpdate::OnUpdate() {
    StoreLinks::Of(GetWorld()).OpenStorePage(Bundle_Android());
}

} // namespace game
