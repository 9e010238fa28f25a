#include "ui/level/UIPause.h"

#include "engine/ui/Selectable.h"
#include "level/LevelController.h"
#include "ui/level/LevelScreens.h"
#include "ui/level/UIFail.h"

namespace game {

using namespace engine;

void UIPause::Awake() {
    PopupBase::Awake();
    if (btnContinue)
        Listen(btnContinue->onClick, [this] { OnContinue(); });
    if (btnHome)
        Listen(btnHome->onClick, [this] { OnHome(); });
}

void UIPause::OnContinue() {
    if (left)
        return;
    left = true;
    if (LevelController* c = LevelController::instance())
        c->PauseGame(false);
    HideWhenAble(*this);
}

void UIPause::OnHome() {
    if (left)
        return;
    left = true;
    BackToGarage();
}

} // namespace game
