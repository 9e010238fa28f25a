#include "ui/level/UISetting.h"

#include "engine/ui/Selectable.h"
#include "level/GameSetting.h"

namespace game {

using namespace engine;

void UISetting::Awake() {
    PopupBase::Awake();
    if (btnClose)
        Listen(btnClose->onClick, [this] { OnClose(); });
}

void UISetting::OnClose() {
    Hide();
}

} // namespace game
