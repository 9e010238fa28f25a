/*
 * Runs the screen after a failed run, in a crash or a time-up variant. ShowStart has SetLevelData
 * log the failure, pick the variant's buttons and, after a crash, start ButtonTiming, which holds
 * replay back for a while. The player leaves by continuing the run through a granted revive or by
 * replaying through the garage. The flag left lets just one of the two happen per showing.
 */
#include "ui/level/UIFail.h"

#include "analytics/FirebaseLogger.h"
#include "data/DataManager.h"
#include "engine/core/Object.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "level/LevelController.h"
#include "level/LevelRules.h"
#include "sdk/Services.h"
#include "shell/AudioController.h"
#include "ui/level/LevelScreens.h"

namespace game {

using namespace engine;

// Without a controller the reason counts as a crash, which matches the variant SetLevelData picks.
const char* FailReason() {
    LevelController* c = LevelController::instance();
    return c && c->failType == FailType::TIME_UP ? "time_up" : "crash";
}

// The waits add up: with first 1 and second 2, continue draws attention after 1 second and replay
// appears after 3.
Routine ButtonTiming(Button* btnContinue, Button* btnReplay, float first, float second) {
    if (btnReplay)
        btnReplay->GetObject().SetActive(false);
    if (btnContinue)
        btnContinue->SetAttention(false);
    co_await WaitSeconds(first);
    if (btnContinue)
        btnContinue->SetAttention(true);
    co_await WaitSeconds(second);
    if (btnReplay)
        btnReplay->GetObject().SetActive(true);
}

// Hide returns false while the popup cannot close, so the call is repeated once a frame until it
// succeeds or the popup is no longer shown.
void HideWhenAble(PopupBase& popup) {
    if (popup.Hide())
        return;
    PopupBase* p = &popup;
    // The popup is passed as a parameter because a coroutine keeps its parameters, while captures
    // would die with this temporary lambda at the end of the statement.
    popup.StartRoutine([](PopupBase* self) -> Routine {
        while (self->IsShow() && !self->Hide())
            co_await NextFrame();
    }(p));
}

void UIFail::Awake() {
    PopupBase::Awake();
    if (btnContinue)
        Listen(btnContinue->onClick, [this] { OnTryAgain(); });
    if (btnReplay)
        Listen(btnReplay->onClick, [this] { OnReplay(); });
    if (btnReplayTimeUp)
        Listen(btnReplayTimeUp->onClick, [this] { OnReplay(); });
}

void UIFail::ShowStart() {
    left = false;
    SetLevelData();
    FailSound();
}

void UIFail::SetLevelData() {
    LevelController* c = LevelController::instance();
    timeUpVariant = c && c->failType == FailType::TIME_UP;
    const RunIds run = CurrentRunIds();
    FirebaseLogger::LevelFail(GetWorld(), run.mode, run.level, run.car, FailReason());
    if (txtTitle)
        txtTitle->SetTextKey(timeUpVariant ? "level.fail.time_up" : "level.fail.crashed");
    if (TimeUpButton)
        TimeUpButton->SetActive(timeUpVariant);
    if (CrashButton)
        CrashButton->SetActive(!timeUpVariant);
    // Keys start on the first offer; backing out replays once replay is on screen.
    FocusArea().defaultFocus = timeUpVariant ? btnReplayTimeUp : btnContinue;
    FocusArea().backButton = timeUpVariant ? btnReplayTimeUp : btnReplay;
    // Stopped in both variants, so a timer from an earlier crash cannot bring up the replay button
    // on a time-up screen.
    StopRoutine(timing);
    if (!timeUpVariant)
        timing = StartRoutine(ButtonTiming(btnContinue, btnReplay, timeShowContinue, timeShowReplay));
    totalReward = levelReward + timeReward;
    if (txtLevel)
        txtLevel->SetText(FormatAmount(levelReward));
    if (txtTime)
        txtTime->SetText(FormatAmount(timeReward));
    if (txtTotal)
        txtTotal->SetText(FormatAmount(totalReward));
    if (txtFlip)
        txtFlip->SetText("0");
}

void UIFail::FailSound() {
    if (failSound)
        failSound->Play();
}

// Reviving is for crashes; a run out of time can just be replayed.
void UIFail::OnTryAgain() {
    if (left || timeUpVariant)
        return;
    RequestReward(GetWorld(), RewardReason::REVIVE, [this] { OnContinue(); });
}

// May run well after the tap, so it checks again that the popup is still up and replay was not
// chosen meanwhile.
void UIFail::OnContinue() {
    if (left || !IsShow())
        return;
    LevelController* c = LevelController::instance();
    // Returns before left is set, so replay still works when there is no run to continue.
    if (!c)
        return;
    left = true;
    const RunIds run = CurrentRunIds();
    FirebaseLogger::LevelRevive(GetWorld(), run.mode, run.level, run.car, FailReason());
    c->ContinueGame();
    HideWhenAble(*this);
}

void UIFail::OnReplay() {
    if (left)
        return;
    // Also turns away a revive that is granted after this point.
    left = true;
    const int level = _player ? _player->currentLevel : 0;
    FirebaseLogger::ClickButton(GetWorld(), "Fail_Replay", level);
    const RunIds run = CurrentRunIds();
    FirebaseLogger::LevelRestart(GetWorld(), run.mode, run.level, run.car);
    BackToGarage();
}

} // namespace game
