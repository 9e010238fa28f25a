#pragma once

#include "engine/core/Behaviour.h"

#include <string>

namespace engine {
class Button;
}

namespace game {

// Plays the menus the way a player would, for soak runs (--autopilot): drive from the garage,
// Next on the complete screen, replay on the fail and time-up screens, close the skip offer,
// continue from the pause screen. It only taps buttons that are on screen and can be tapped,
// and waits a moment on each screen as a player would.
class MenuAutopilot : public engine::Behaviour {
public:
    // Game seconds a screen must have been still before the autopilot taps.
    float thinkTime = 0.6f;

    void Update() override;

    int Taps() const { return taps; }
    // What it tapped last ("garage drive", "complete next", ...).
    const std::string& LastTap() const { return lastTap; }

private:
    bool Tap(engine::Button* button, const char* what);

    const void* screen = nullptr;
    double screenSince = 0.0;
    int taps = 0;
    std::string lastTap;
};

} // namespace game
