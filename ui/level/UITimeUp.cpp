/*
 * Offers more time for a reward when the clock runs out, or a way back to the garage. OnEnable
 * resets the screen and hides replay, ShowCompleted starts the timed reveal of the buttons, and
 * left lets one choice take effect per showing.
 */
#include "ui/level/UITimeUp.h"

#include "analytics/FirebaseLogger.h"
#include "data/DataManager.h"
#include "engine/core/Object.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "level/LevelController.h"
#include "level/LevelRules.h"
#include "sdk/Services.h"
#include "ui/level/LevelScreens.h"
#include "ui/level/UIFail.h"

namespace game {

using namespace engine;

void UITimeUp::Awake() {
    PopupBase::Awake();
    if (btnContinue)
        Listen(btnContinue->onClick, [this] { OnContinue(); });
    if (btnReplay)
        Listen(btnReplay->onClick, [this] { OnReplay(); });
    FocusArea().defaultFocus = btnContinue;
    FocusArea().backButton = btnReplay;
}

void UITimeUp::OnEnable() {
    PopupBase::OnEnable();
    left = false;
    // The offer names the time the controller really gives back.
    LevelController* c = LevelController::instance();
    // timeUpExtra is only the fallback for when there is no controller.
    const float extra = c ? c->config.TimeUpExtra : timeUpExtra;
    if (txtTime)
        txtTime->SetText("+" + FormatAmount(extra));
    if (btnReplay)
        btnReplay->GetObject().SetActive(false);
}

void UITimeUp::ShowCompleted() {
    // Stops an earlier run first, so two routines never drive the same buttons.
    StopRoutine(timing);
    timing = StartRoutine(ButtonTiming(btnContinue, btnReplay, timeShowContinue, timeShowReplay));
}

void UITimeUp::OnContinue() {
    if (left)
        return;
    const int level = _player ? _player->currentLevel : 0;
    FirebaseLogger::ClickButton(GetWorld(), "Timeup_Ads", level);
    RequestReward(GetWorld(), RewardReason::TIME_UP, [this] {
        // The reward can arrive after the player has chosen replay or the popup has closed, so
        // everything is checked again. left is set only here, which keeps both buttons usable if
        // no reward comes.
        LevelController* c = LevelController::instance();
        if (left || !IsShow() || !c)
            return;
        left = true;
        const RunIds run = CurrentRunIds();
        FirebaseLogger::LevelRevive(GetWorld(), run.mode, run.level, run.car, "time_up");
        c->ContinueGame();
        HideWhenAble(*this);
    });
}

void UITimeUp::OnReplay() {
    if (left)
        return;
    left = true;
    const int level = _player ? _player->currentLevel : 0;
    FirebaseLogger::ClickButton(GetWorld(), "Timeup_Replay", level);
    const RunIds run = CurrentRunIds();
    FirebaseLogger::LevelRestart(GetWorld(), run.mode, run.level, run.car);
    // The return to the garage is handed to showInter as its follow-up; without that hook it
    // happens at once.
    LevelController* c = LevelController::instance();
    if (c && c->screens.showInter)
        c->screens.showInter("Timeup_Replay", [] { BackToGarage(); });
    else
        BackToGarage();
}

} // namespace game
