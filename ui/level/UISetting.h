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
    // The ads consent's privacy options and its reset, shown when the consent asks for them.
    engine::Button* btnPrivacy = nullptr;
    engine::Button* btnResetConsent = nullptr;
    GameSetting* setting = nullptr;

    void Awake() override;
    void OnClose();
    void OnPrivacy();
    void OnResetConsent();

protected:
    void ShowStart() override;
};

} // namespace game
