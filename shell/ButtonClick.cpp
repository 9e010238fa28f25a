/*
 * Hooks the click sound to the button beside it once, in Awake; the controller is looked up at
 * each click, so without one the click is silent.
 */
#include "shell/ButtonClick.h"

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "shell/AudioController.h"

namespace game {

void ButtonClick::Awake() {
    if (auto* button = GetObject().GetComponent<engine::Button>())
        Listen(button->onClick, [] {
            if (AudioController* audio = AudioController::Instance())
                audio->Click();
        });
}

} // namespace game
