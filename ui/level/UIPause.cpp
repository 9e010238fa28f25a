/*
 * Handles the choices of the pause screen. Continue, restart and home each set left, so just the
 * first of them takes effect until ShowStart clears it; settings opens another popup and leaves
 * this one usable.
 */
#include "ui/level/UIPause.h"

#include "engine/ui/Focus.h"
#include "engine/ui/Selectable.h"
#include "level/LevelController.h"
#include "shell/UIManager.h"
#include "ui/level/LevelScreens.h"
#include "ui/level/UIFail.h"
#include "ui/level/UISetting.h"

namespace game {

using namespace engine;

void UIPause::Awake() {
    PopupBase::Awake();
    if (btnContinue)
        Listen(btnContinue->onClick, [this] { OnContinue(); });
    if (btnHome)
        Listen(btnHome->onClick, [this] { OnHome(); });
    if (btnRestart)
        Listen(btnRestart->onClick, [this] { OnRestart(); });
    if (btnSettings)
        Listen(btnSettings->onClick, [this] { OnSettings(); });
    FocusArea().defaultFocus = btnContinue;
    FocusArea().backButton = btnContinue;
}

void UIPause::OnRestart() {
    LevelController* c = LevelController::instance();
    // CanRestart is asked before left is set, so a refused restart leaves the other buttons
    // working.
    if (left || !c || !c->CanRestart())
        return;
    left = true;
    c->RestartLevel();
}

void UIPause::OnSettings() {
    if (left)
        return;
    UIManager::ShowPopup<UISetting>(false);
}

void UIPause::OnContinue() {
    if (left)
        return;
    left = true;
    if (LevelController* c = LevelController::instance())
        c->ResumeGame();
    // Closes the popup even when there is no controller to resume.
    HideWhenAble(*this);
}

void UIPause::OnHome() {
    if (left)
        return;
    left = true;
    BackToGarage();
}

} // namespace game
