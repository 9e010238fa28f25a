#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// Every click of the button on this object also plays the click sound. A button that is not
// interactable raises no click, so it stays silent.
class ButtonClick : public engine::Behaviour {
public:
    void Awake() override;
};

} // namespace game
