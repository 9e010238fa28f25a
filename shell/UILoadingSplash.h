#pragma once

#include "engine/core/Behaviour.h"

#include <string>

namespace engine {
class UIImage;
}

namespace game {

// The first scene's screen: a bar filling as a visual only, while the main scene loads in its
// place (a single-mode load that waits until it is ready before it swaps).
class UILoadingSplash : public engine::Behaviour {
public:
    static constexpr float StallTimeout = 30.0f;

    float timeWait = 4.5f;
    engine::UIImage* fill = nullptr;

    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine Load();
};

} // namespace game
