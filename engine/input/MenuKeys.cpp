#include "engine/input/MenuKeys.h"

namespace engine {

namespace {

// The direction held now, from every source at once; the stick counts only when pushed well off
// its centre, so a drifting stick does not walk the focus.
void Held(const Input& in, int& dx, int& dy) {
    const float sx = in.GetAxis(SDL_CONTROLLER_AXIS_LEFTX);
    const float sy = in.GetAxis(SDL_CONTROLLER_AXIS_LEFTY);
    bool left = in.GetKey(SDL_SCANCODE_LEFT) || in.GetButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT) ||
                sx < -MenuKeys::StickThreshold;
    bool right = in.GetKey(SDL_SCANCODE_RIGHT) || in.GetButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ||
                 sx > MenuKeys::StickThreshold;
    // SDL's stick y grows downwards.
    bool up = in.GetKey(SDL_SCANCODE_UP) || in.GetButton(SDL_CONTROLLER_BUTTON_DPAD_UP) ||
              sy < -MenuKeys::StickThreshold;
    bool down = in.GetKey(SDL_SCANCODE_DOWN) || in.GetButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN) ||
                sy > MenuKeys::StickThreshold;
    dx = (right ? 1 : 0) - (left ? 1 : 0);
    dy = (up ? 1 : 0) - (down ? 1 : 0);
    // One axis at a time: a diagonal push keeps the stronger one.
    if (dx != 0 && dy != 0) {
        if (std::abs(sx) >= std::abs(sy))
            dy = 0;
        else
            dx = 0;
    }
}

} // namespace

bool MenuKeys::SubmitDown(const Input& in) {
    return in.GetKeyDown(SDL_SCANCODE_RETURN) || in.GetKeyDown(SDL_SCANCODE_KP_ENTER) ||
           in.GetKeyDown(SDL_SCANCODE_SPACE) || in.GetButtonDown(SDL_CONTROLLER_BUTTON_A);
}

bool MenuKeys::BackDown(const Input& in) {
    return in.GetKeyDown(SDL_SCANCODE_ESCAPE) || in.GetButtonDown(SDL_CONTROLLER_BUTTON_B) ||
           in.GetButtonDown(SDL_CONTROLLER_BUTTON_BACK);
}

MenuCommand MenuKeys::Read(const Input& in, double realNow) {
    MenuCommand c;
    c.submit = SubmitDown(in);
    c.back = BackDown(in);
    int dx = 0, dy = 0;
    Held(in, dx, dy);
    if (dx == 0 && dy == 0) {
        heldDx = heldDy = 0;
    } else if (dx != heldDx || dy != heldDy) {
        // A new direction steps at once, then waits before repeating.
        heldDx = dx;
        heldDy = dy;
        c.dx = dx;
        c.dy = dy;
        nextRepeat = realNow + RepeatDelay;
    } else if (realNow >= nextRepeat) {
        c.dx = dx;
        c.dy = dy;
        nextRepeat = realNow + RepeatInterval;
    }
    return c;
}

} // namespace engine
