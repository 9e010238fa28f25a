#pragma once

#include "engine/core/Routine.h"
#include "shell/PopupBase.h"

namespace engine {
class Button;
class Label;
} // namespace engine

namespace game {

// The clock ran out with revives left: 30 more seconds for an ad, or replay.
class UITimeUp : public PopupBase {
public:
    float timeUpExtra = 30.0f;
    float timeShowContinue = 1.5f;
    float timeShowReplay = 2.0f;

    engine::Button* btnContinue = nullptr;
    engine::Button* btnReplay = nullptr;
    engine::Label* txtTime = nullptr;

    void Awake() override;
    void OnEnable() override;

    void OnContinue();
    void OnReplay();

protected:
    void ShowCompleted() override;

private:
    bool left = false;
    engine::RoutineHandle timing;
};

} // namespace game
