#pragma once

#include "shell/PopupBase.h"

namespace engine {
class Button;
}

namespace game {

// Over the held run: continue, or home to the garage.
class UIPause : public PopupBase {
public:
    engine::Button* btnContinue = nullptr;
    engine::Button* btnHome = nullptr;

    void Awake() override;
    void OnContinue();
    void OnHome();

protected:
    void ShowStart() override { left = false; }

private:
    bool left = false;
};

} // namespace game
