#pragma once

#include "engine/core/Routine.h"
#include "shell/PopupBase.h"

namespace engine {
class Button;
class Label;
class Object;
} // namespace engine

namespace game {

class SoundFx;

// After a crash or a final time-up. A crash offers a revive for an ad first, the replay button
// after 3.5 s; a time-up fail offers replay only (a revive there would leave a run with no time).
class UIFail : public PopupBase {
public:
    float levelReward = 0;
    float timeReward = 0;
    float totalReward = 0;
    float timeShowContinue = 1.5f;
    float timeShowReplay = 2.0f;

    engine::Label* txtTitle = nullptr;
    engine::Label* txtLevel = nullptr;
    engine::Label* txtTime = nullptr;
    engine::Label* txtTotal = nullptr;
    engine::Label* txtFlip = nullptr;
    engine::Object* TimeUpButton = nullptr;
    engine::Object* CrashButton = nullptr;
    engine::Button* btnContinue = nullptr;
    engine::Button* btnReplay = nullptr;
    engine::Button* btnReplayTimeUp = nullptr;
    SoundFx* failSound = nullptr;

    void Awake() override;

    void SetLevelData();
    void FailSound();
    void OnTryAgain();
    void OnContinue();
    void OnReplay();

    bool TimeUpVariant() const { return timeUpVariant; }

protected:
    void ShowStart() override;

private:
    bool timeUpVariant = false;
    bool left = false;
    engine::RoutineHandle timing;
};

// Replay hidden; after first seconds the continue button pulses; after second more, replay shows.
engine::Routine ButtonTiming(engine::Button* btnContinue, engine::Button* btnReplay, float first,
                             float second);
// Hides the popup now, or as soon as its entrance lets it.
void HideWhenAble(PopupBase& popup);
const char* FailReason();

} // namespace game
