/*
 * Switches the graphics under this object off and on, remembering exactly which ones it switched
 * off. Update reads the key only when debug keys are allowed and leaves the work to Toggle; a
 * scene load or unload empties the memory.
 */
#include "shell/HideUI.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Graphic.h"
#include "shell/DebugKeys.h"

namespace game {

using namespace engine;

bool HideUI::Allowed() {
    return DebugKeysAllowed();
}

void HideUI::Awake() {
    // Graphics of an unloaded scene are gone: never touch them again.
    auto forget = [this](const std::string&) {
        turnedOff.clear();
        hidden = false;
    };
    Listen(GetWorld().SceneLoaded, forget);
    Listen(GetWorld().SceneUnloaded, forget);
}

void HideUI::Update() {
    if (!Allowed())
        return;
    auto* input = GetWorld().GetSystem<InputSystem>();
    if (input && input->Get().GetKeyDown(SDL_SCANCODE_P))
        Toggle();
}

void HideUI::Toggle() {
    Log::Info("Calling Hide UI");
    if (!hidden) {
        turnedOff.clear();
        // Only graphics that were enabled are recorded, so one that was already off stays off when
        // the rest are shown again.
        for (Graphic* g : GetObject().GetComponentsInChildren<Graphic>(true))
            if (g->Enabled()) {
                g->SetEnabled(false);
                turnedOff.push_back(g);
            }
        hidden = true;
    } else {
        for (Graphic* g : turnedOff)
            g->SetEnabled(true);
        turnedOff.clear();
        hidden = false;
    }
}

} // namespace game
