#pragma once

#include "engine/input/Input.h"

namespace engine {

// One frame of menu commands: a step of the focus, a press, a back-out.
struct MenuCommand {
    int dx = 0; // -1 left, +1 right
    int dy = 0; // -1 down, +1 up
    bool submit = false;
    bool back = false;
    bool Any() const { return dx != 0 || dy != 0 || submit || back; }
};

// Reads the menu keys: the arrows, the D-pad and the left stick step the focus (held, they repeat
// after a short wait); Enter, Space or the controller's A press; Escape, the controller's B or
// Back back out.
class MenuKeys {
public:
    static constexpr float RepeatDelay = 0.4f;
    static constexpr float RepeatInterval = 0.12f;
    static constexpr float StickThreshold = 0.5f;

    // realNow: real seconds, for the repeat.
    MenuCommand Read(const Input& input, double realNow);

    static bool SubmitDown(const Input& input);
    static bool BackDown(const Input& input);

private:
    int heldDx = 0, heldDy = 0;
    double nextRepeat = 0.0;
};

} // namespace engine
