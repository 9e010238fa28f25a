#pragma once

#include "shell/PopupBase.h"

namespace engine {
class DragSurface;
}

namespace game {

class CameraFreeLookGarage;

// A clear layer over the whole garage view that hands the player's drags to the garage camera.
// It sits below the garage screen's buttons, so taps on them stay clicks.
class UIDragGarage : public PopupBase {
public:
    CameraFreeLookGarage* freeLookGarage = nullptr;
    engine::DragSurface* surface = nullptr;

    void Awake() override;

private:
    bool hooked = false;
};

} // namespace game
