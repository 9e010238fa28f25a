#pragma once

#include "shell/PopupBase.h"

namespace engine {
class Button;
class Label;
} // namespace engine

namespace game {

// The garage screen for now: the gold balance, the current mode and level, and the drive button.
class UIGarage : public PopupBase {
public:
    engine::Label* goldText = nullptr;
    engine::Label* modeText = nullptr;
    engine::Label* levelText = nullptr;
    engine::Button* driveButton = nullptr;

    void Awake() override;
    void OnEnable() override;
    void Refresh();

private:
    bool hooked = false;
};

} // namespace game
