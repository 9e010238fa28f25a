/*
 * Offers to skip a level for a reward. OnSkipLevel requests it and OnSkipSuccess completes the
 * level and leaves for the garage, while closing goes on to the fail path. The left flag allows
 * one way out per showing.
 */
#include "ui/level/UISkipLevel.h"

#include "data/DataManager.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Selectable.h"
#include "level/LevelController.h"
#include "shell/UIToast.h"
#include "ui/level/LevelScreens.h"

namespace game {

using namespace engine;

void UISkipLevel::Awake() {
    PopupBase::Awake();
    if (btnSkip)
        Listen(btnSkip->onClick, [this] { OnSkipLevel(); });
    if (btnClose)
        Listen(btnClose->onClick, [this] { OnClose(); });
    FocusArea().defaultFocus = btnSkip;
    FocusArea().backButton = btnClose;
}

bool UISkipLevel::CanSkip(DataManager& dm) {
    const std::int32_t mode = dm._player.currentMode;
    for (LevelModel* level : dm.levels.AllLevels())
        if (static_cast<std::int32_t>(level->Mode) == mode && level->ID > dm._player.currentLevel)
            return true;
    // With no later level in this mode, a skip still leads somewhere if modes open by themselves
    // and the next one has a level.
    return dm.AutoUnlockMode && dm.levels.FirstLevel(mode + 1) != nullptr;
}

void UISkipLevel::OnSkipLevel() {
    if (left)
        return;
    // left stays false while the reward is pending, so close still works; OnSkipSuccess therefore
    // checks again.
    RequestReward(GetWorld(), RewardReason::SKIP_LEVEL, [this] { OnSkipSuccess(); });
}

void UISkipLevel::OnSkipSuccess() {
    if (left || !IsShow())
        return;
    left = true;
    UIToast::Toast(SkipSuccessText, UIToast::DefaultDuration);
    // Counted as completed: the next level opens and is selected; this level's stars stay.
    if (DataManager* dm = DataManager::Instance())
        dm->SetLevelData();
    BackToGarage();
}

void UISkipLevel::OnClose() {
    if (left)
        return;
    left = true;
    if (LevelController* c = LevelController::instance())
        c->ShowAdsFail();
    else
        BackToGarage();
}

} // namespace game
