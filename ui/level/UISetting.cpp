#include "ui/level/UISetting.h"

#include "engine/ui/Focus.h"
#include "engine/ui/Selectable.h"
#include "level/GameSetting.h"

namespace game {

using namespace engine;

void UISetting::Awake() {
    PopupBase::Awake();
    if (btnClose)
        Listen(btnClose->onClick, [this] { OnClose(); });
    FocusArea().defaultFocus =
        setting && setting->btnNext ? static_cast<Selectable*>(setting->btnNext) : btnClose;
    FocusArea().backButton = btnClose;
}

void UISetting::OnClose() {
    Hide();
}

} // namespace game
