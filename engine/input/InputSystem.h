#pragma once

#include "engine/core/System.h"
#include "engine/input/Input.h"

namespace engine {

// The world's input. The game loop feeds SDL events into Get() before each World::Step (tests
// inject instead); the edges of a frame are cleared once that frame has run.
class InputSystem : public System {
public:
    Input& Get() { return input; }
    void OnEndFrame() override { input.BeginFrame(); }

private:
    Input input;
};

} // namespace engine
