#pragma once

#include "shell/PopupBase.h"

namespace engine {
class Button;
}

namespace game {

// Over the held run: continue, restart, settings, or home to the garage; beside them, the keys.
class UIPause : public PopupBase {
public:
    engine::Button* btnContinue = nullptr;
    engine::Button* btnRestart = nullptr;
    engine::Button* btnSettings = nullptr;
    engine::Button* btnHome = nullptr;
    // The key help panel.
    engine::Object* keyHelp = nullptr;

    void Awake() override;
    void OnContinue();
    // The run starts again at once, counted as a restart.
    void OnRestart();
    // The settings panel over this screen.
    void OnSettings();
    void OnHome();

protected:
    void ShowStart() override { left = false; }

private:
    bool left = false;
};

} // namespace game
