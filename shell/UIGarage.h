#pragma once

#include "shell/PopupBase.h"

#include <functional>

namespace engine {
class Button;
class Label;
} // namespace engine

namespace game {

// The garage screen for now: the gold balance, the current mode and level, the drive button and
// the settings button.
class UIGarage : public PopupBase {
public:
    engine::Label* goldText = nullptr;
    engine::Label* modeText = nullptr;
    engine::Label* levelText = nullptr;
    engine::Button* driveButton = nullptr;
    engine::Button* settingsButton = nullptr;
    // Opens the settings panel over the garage; set by whoever builds that panel.
    std::function<void()> onSettings;

    void Awake() override;
    void OnEnable() override;
    void Refresh();

private:
    bool hooked = false;
    bool settingsHooked = false;
};

} // namespace game
