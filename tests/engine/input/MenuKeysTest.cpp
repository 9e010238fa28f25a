/*
 * Feeds made-up key, controller, mouse and touch events into an Input and checks what can be read
 * back. The menu tests hand that Input to a MenuKeys together with a time, so key repeat is tested
 * without waiting. MenuKeys remembers earlier reads, which makes the order and times of the reads
 * part of the test. The last test asks Input itself which kind of device was used last.
 */
#include "engine/input/MenuKeys.h"

#include <gtest/gtest.h>

namespace {

using engine::Input;
using engine::MenuCommand;
using engine::MenuKeys;

TEST(MenuKeys, AHeldDirectionStepsAtOnceThenRepeatsAfterAWait) {
    Input input;
    MenuKeys keys;
    input.InjectKey(SDL_SCANCODE_DOWN, true);
    // The times bracket both delays: no repeat yet at 0.39 but one at 0.41, then steps 0.13 apart
    // (0.41, 0.54, 0.67) with the reads at 0.5 and 0.6 falling between them.
    struct Read {
        double at;
        int dy;
    } reads[] = {{0.0, -1}, {0.1, 0}, {0.39, 0}, {0.41, -1}, {0.5, 0}, {0.54, -1}, {0.6, 0}, {0.67, -1}};
    for (const Read& r : reads)
        EXPECT_EQ(keys.Read(input, r.at).dy, r.dy) << "at " << r.at;
    // Let go and press again: a fresh step at once.
    input.InjectKey(SDL_SCANCODE_DOWN, false);
    // Without a read while the key is up, the two presses could look like one long hold.
    EXPECT_EQ(keys.Read(input, 0.7).dy, 0);
    input.InjectKey(SDL_SCANCODE_DOWN, true);
    // Only 0.04 has passed since the step at 0.67, too little for a repeat, so this step must come
    // from the new press.
    EXPECT_EQ(keys.Read(input, 0.71).dy, -1);
}

TEST(MenuKeys, ArrowsDPadAndStickStepPressAndBack) {
    struct Case {
        const char* name;
        void (*press)(Input&);
        MenuCommand expected;
    } cases[] = {
        {"right arrow", [](Input& i) { i.InjectKey(SDL_SCANCODE_RIGHT, true); }, {1, 0, false, false}},
        {"up arrow", [](Input& i) { i.InjectKey(SDL_SCANCODE_UP, true); }, {0, 1, false, false}},
        {"D-pad left",
         [](Input& i) { i.InjectControllerButton(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true); },
         {-1, 0, false, false}},
        // SDL's stick y grows downwards: pushed up reads negative.
        {"stick up",
         [](Input& i) { i.InjectControllerAxis(1, SDL_CONTROLLER_AXIS_LEFTY, -0.9f); },
         {0, 1, false, false}},
        {"a stick resting off centre",
         [](Input& i) { i.InjectControllerAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 0.3f); },
         {0, 0, false, false}},
        {"a diagonal keeps the stronger axis",
         [](Input& i) {
             // Both axes are pushed well past the 0.3 that counts as rest, so only their
             // comparison can decide: 0.95 beats 0.7 and dy stays 0.
             i.InjectControllerAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 0.95f);
             i.InjectControllerAxis(1, SDL_CONTROLLER_AXIS_LEFTY, 0.7f);
         },
         {1, 0, false, false}},
        {"Enter", [](Input& i) { i.InjectKey(SDL_SCANCODE_RETURN, true); }, {0, 0, true, false}},
        {"Space", [](Input& i) { i.InjectKey(SDL_SCANCODE_SPACE, true); }, {0, 0, true, false}},
        {"controller A",
         [](Input& i) { i.InjectControllerButton(1, SDL_CONTROLLER_BUTTON_A, true); },
         {0, 0, true, false}},
        {"Escape", [](Input& i) { i.InjectKey(SDL_SCANCODE_ESCAPE, true); }, {0, 0, false, true}},
        {"controller B",
         [](Input& i) { i.InjectControllerButton(1, SDL_CONTROLLER_BUTTON_B, true); },
         {0, 0, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own Input and MenuKeys, since a key still held from the case before
        // would leak into this one.
        Input input;
        input.InjectControllerAdded(1);
        MenuKeys keys;
        c.press(input);
        MenuCommand got = keys.Read(input, 0.0);
        EXPECT_EQ(got.dx, c.expected.dx);
        EXPECT_EQ(got.dy, c.expected.dy);
        EXPECT_EQ(got.submit, c.expected.submit);
        EXPECT_EQ(got.back, c.expected.back);
    }
}

TEST(Input, TheLastDeviceFollowsWhatThePlayerPressed) {
    Input input;
    input.InjectControllerAdded(1);
    EXPECT_EQ(input.LastDevice(), engine::InputDevice::Pointer);
    input.InjectKey(SDL_SCANCODE_W, true);
    EXPECT_EQ(input.LastDevice(), engine::InputDevice::Keyboard);
    input.InjectControllerAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 0.2f); // drift is not use
    EXPECT_EQ(input.LastDevice(), engine::InputDevice::Keyboard);
    input.InjectControllerButton(1, SDL_CONTROLLER_BUTTON_X, true);
    EXPECT_EQ(input.LastDevice(), engine::InputDevice::Controller);
    // This is checked while the controller is the last device; at the start, where Pointer is
    // already the answer, it would prove nothing.
    input.InjectMouseMove({10.0f, 10.0f}); // a mouse merely moving is not a press
    EXPECT_EQ(input.LastDevice(), engine::InputDevice::Controller);
    input.InjectTouch(4, engine::PointerPhase::Down, {5.0f, 5.0f});
    EXPECT_EQ(input.LastDevice(), engine::InputDevice::Pointer);
    EXPECT_TRUE(input.PointerPressedThisFrame());
    // The press flag lasts until the next frame begins, while the last device is kept from event
    // to event.
    input.BeginFrame();
    EXPECT_FALSE(input.PointerPressedThisFrame());
}

} // namespace
