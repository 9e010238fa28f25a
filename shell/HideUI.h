#pragma once

#include "engine/core/Behaviour.h"

#include <vector>

namespace engine {
class Graphic;
}

namespace game {

// The P key hides every picture and text under this object, and shows them again, for clean
// screenshots. Only in debug builds, or when CRESTLINE_DEBUG_KEYS=1 is set.
class HideUI : public engine::Behaviour {
public:
    static bool Allowed();

    void Awake() override;
    void Update() override;
    // The same as pressing P.
    void Toggle();
    bool Hidden() const { return hidden; }

private:
    std::vector<engine::Graphic*> turnedOff;
    bool hidden = false;
};

} // namespace game
