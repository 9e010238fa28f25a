#pragma once

#include "shell/PopupBase.h"

namespace engine {
class Button;
}

namespace game {

class GameSetting;

// The settings panel over the garage; its content is the GameSetting on its object.
class UISetting : public PopupBase {
public:
    engine::Button* btnClose = nullptr;
    GameSetting* setting = nullptr;

    void Awake() override;
    void OnClose();
};

} // namespace game
