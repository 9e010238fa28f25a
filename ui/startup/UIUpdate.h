#pragma once

#include "shell/PopupBase.h"

#include <string>

namespace engine {
class Button;
}

namespace game {

// The forced-update screen: the game's version is older than the oldest one still served. Update
// opens the game's store page; there is no way on into the game (closing the window still quits).
class UIUpdate : public PopupBase {
public:
    // Used when the data manager has none.
    std::string appID_ios;
    std::string bundle_android;
    engine::Button* btnUpdate = nullptr;

    void Awake() override;
    std::string Bundle_Android() const;
    void OnUpdate();
};

} // namespace game
