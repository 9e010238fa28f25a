#pragma once

#include "shell/PopupBase.h"

namespace engine {
class Button;
}

namespace game {

class DataManager;

// After the second fail in a row from level 2 on: skip the level for an ad (it counts as
// completed), or close and go on to the fail screen.
class UISkipLevel : public PopupBase {
public:
    static constexpr const char* SkipSuccessText = "Skip level success!";

    engine::Button* btnSkip = nullptr;
    engine::Button* btnClose = nullptr;

    void Awake() override;
    void OnSkipLevel();
    void OnSkipSuccess();
    void OnClose();

    // False on the very last level of the last mode, where a skip would lead nowhere.
    static bool CanSkip(DataManager& dm);

protected:
    void ShowStart() override { left = false; }

private:
    bool left = false;
};

} // namespace game
