/*
 * Feeds SDL events and injected input straight into Input, without a window or a World, and checks
 * the state read back. Events between two BeginFrame calls belong to one frame: they update the
 * lasting state, such as held keys and pointer positions, and record edges, deltas, pointer events
 * and text. BeginFrame drops the per-frame part and keeps what is still held. Keys, fingers, mouse
 * and controllers go through the same cycle, so most tests act, check, call BeginFrame and check
 * again.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Zero-initialised so that unset fields hold no garbage. A nonzero repeat marks the auto-repeat of
// a held key.
SDL_Event Key(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// Positions are fractions of the window from 0 to 1, as SDL reports touches; Input multiplies them
// by the screen size.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Unlike a finger's, these coordinates are in pixels. which is the mouse's id, where
// SDL_TOUCH_MOUSEID means that SDL made the event up from a touch.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// w and h matter for the size event; the focus event leaves them at zero.
SDL_Event Window(Uint8 event, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

// Reduces this frame's pointer events to their phases, in arrival order, so a whole sequence can
// be compared at once.
std::vector<PointerPhase> Phases(const Input& input) {
    std::vector<PointerPhase> out;
    for (const PointerEvent& e : input.PointerEvents())
        out.push_back(e.phase);
    return out;
}

} // namespace

// A tap within one frame ends up not held, yet reports both edges; code that looks once per frame
// would miss it otherwise. A release without a press reports nothing.
TEST(InputTest, KeyEdgesLastExactlyOneFrame) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        bool held, down, up;
    };
    const SDL_Scancode P = SDL_SCANCODE_P;
    const Case cases[] = {
        {"press", {Key(SDL_KEYDOWN, P)}, true, true, false},
        {"tap inside one frame", {Key(SDL_KEYDOWN, P), Key(SDL_KEYUP, P)}, false, true, true},
        {"auto-repeat is not a new press", {Key(SDL_KEYDOWN, P), Key(SDL_KEYDOWN, P, 1)}, true, true, false},
        {"release of a key never pressed", {Key(SDL_KEYUP, P)}, false, false, false},
    };
    for (const Case& c : cases) {
        // A new Input for each case, so no key stays held from the one before.
        Input input;
        for (const SDL_Event& e : c.events)
            input.HandleEvent(e);
        EXPECT_EQ(input.GetKey(P), c.held) << c.name;
        EXPECT_EQ(input.GetKeyDown(P), c.down) << c.name;
        EXPECT_EQ(input.GetKeyUp(P), c.up) << c.name;
        input.BeginFrame();
        // Starting a frame clears both edges but leaves the held state alone.
        EXPECT_EQ(input.GetKey(P), c.held) << c.name << ", next frame";
        EXPECT_FALSE(input.GetKeyDown(P)) << c.name << ", next frame";
        EXPECT_FALSE(input.GetKeyUp(P)) << c.name << ", next frame";
    }
}

TEST(InputTest, HeldKeysRepeatingAcrossFramesDoNotPressAgain) {
    Input input;
    input.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT));
    input.BeginFrame();
    input.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, 1));
    EXPECT_TRUE(input.GetKey(SDL_SCANCODE_RIGHT));
    EXPECT_FALSE(input.GetKeyDown(SDL_SCANCODE_RIGHT));
    EXPECT_FALSE(input.AnyKeyDown());
}

// Reading with a bad code must give false just as writing with one does nothing.
// SDL_SCANCODE_UNKNOWN lies inside the numeric range but is not a key, so it is refused too.
TEST(InputTest, OutOfRangeKeysAreIgnored) {
    Input input;
    input.InjectKey(static_cast<SDL_Scancode>(-5), true);
    input.InjectKey(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES + 3), true);
    input.InjectKey(SDL_SCANCODE_UNKNOWN, true);
    EXPECT_FALSE(input.AnyKeyDown());
    EXPECT_FALSE(input.GetKey(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES + 3)));
}

TEST(InputTest, SeveralFingersAreTrackedByTheirIds) {
    Input input;
    input.SetScreenSize(Vec2(1000, 500));
    input.HandleEvent(Finger(SDL_FINGERDOWN, 7, 0.1f, 0.2f));
    input.HandleEvent(Finger(SDL_FINGERDOWN, 9, 0.8f, 0.6f));
    ASSERT_EQ(input.PointersDown(), 2);
    const Pointer* seven = input.GetPointer(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_TRUE(seven->isTouch);
    EXPECT_TRUE(seven->pressedThisFrame);
    // 0.1 of 1000 and 0.2 of 500.
    EXPECT_EQ(seven->position, Vec2(100, 100));

    input.BeginFrame();
    input.HandleEvent(Finger(SDL_FINGERMOTION, 9, 0.9f, 0.6f));
    input.HandleEvent(Finger(SDL_FINGERUP, 7, 0.1f, 0.2f));
    // From 0.8 to 0.9 of a width of 1000 is 100 pixels; the other finger lifted where it was, so
    // it has no delta.
    EXPECT_EQ(input.GetPointer(9)->delta, Vec2(100, 0));
    EXPECT_EQ(input.GetPointer(7)->delta, Vec2(0, 0));
    // A lifted finger stays readable for the rest of its frame, so its release can be seen.
    EXPECT_TRUE(input.GetPointer(7)->releasedThisFrame);
    EXPECT_FALSE(input.GetPointer(9)->pressedThisFrame);
    EXPECT_EQ(Phases(input), (std::vector<PointerPhase>{PointerPhase::Move, PointerPhase::Up}));
    EXPECT_EQ(input.PointerEvents()[0].id, 9);
    EXPECT_EQ(input.PointerEvents()[1].id, 7);

    // The lifted finger is gone the next frame; its id may come back as a new touch.
    input.BeginFrame();
    EXPECT_EQ(input.GetPointer(7), nullptr);
    input.HandleEvent(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    EXPECT_TRUE(input.GetPointer(7)->pressedThisFrame);
    // The press position belongs to the new touch: half of 1000 by half of 500, with nothing left
    // of the earlier one at (100,100).
    EXPECT_EQ(input.GetPointer(7)->pressPosition, Vec2(500, 250));
    EXPECT_EQ(input.PointersDown(), 2);
}

TEST(InputTest, AQuickTapInsideOneFrameIsStillSeen) {
    Input input;
    input.SetScreenSize(Vec2(100, 100));
    input.HandleEvent(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    input.HandleEvent(Finger(SDL_FINGERUP, 3, 0.5f, 0.5f));
    input.HandleEvent(Finger(SDL_FINGERDOWN, 3, 0.2f, 0.2f)); // and a second tap, same finger id
    EXPECT_EQ(Phases(input),
              (std::vector<PointerPhase>{PointerPhase::Down, PointerPhase::Up, PointerPhase::Down}));
    // One entry serves both taps and ends up describing the second: down, at 0.2 of 100 pixels on
    // each axis. The first tap survives only in the event list.
    const Pointer* p = input.GetPointer(3);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->down);
    EXPECT_TRUE(p->pressedThisFrame);
    EXPECT_EQ(p->position, Vec2(20, 20));
}

// A second Down for an id that is still down means the Up was lost. Cancelling first lets whoever
// followed the old touch drop it, and keeps the count at one finger instead of two.
TEST(InputTest, AFingerThatMissedItsLiftIsCancelledBeforeItsNextTouch) {
    Input input;
    input.HandleEvent(Finger(SDL_FINGERDOWN, 4, 0.1f, 0.1f));
    input.BeginFrame();
    input.HandleEvent(Finger(SDL_FINGERDOWN, 4, 0.9f, 0.9f));
    EXPECT_EQ(Phases(input), (std::vector<PointerPhase>{PointerPhase::Cancel, PointerPhase::Down}));
    EXPECT_EQ(input.PointersDown(), 1);
}

// Without a preceding Down these ids are unknown, and neither a pointer nor an event may be
// created for them.
TEST(InputTest, StrayFingerEventsAreIgnored) {
    Input input;
    input.HandleEvent(Finger(SDL_FINGERMOTION, 5, 0.1f, 0.1f));
    input.HandleEvent(Finger(SDL_FINGERUP, 5, 0.1f, 0.1f));
    EXPECT_TRUE(input.Pointers().empty());
    EXPECT_TRUE(input.PointerEvents().empty());
}

TEST(InputTest, TheMouseIsAPointerThatStaysWhileHovering) {
    Input input;
    input.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 40, 30));
    const Pointer* mouse = input.GetPointer(MousePointerId);
    ASSERT_NE(mouse, nullptr);
    EXPECT_FALSE(mouse->isTouch);
    EXPECT_TRUE(mouse->down);
    // There is no earlier mouse position to measure from, so the first event must not give a delta
    // of (40,30).
    EXPECT_EQ(mouse->delta, Vec2(0, 0)) << "a first click is not a jump from the corner";
    EXPECT_TRUE(input.GetMouseButtonDown(SDL_BUTTON_LEFT));
    input.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 42, 30));
    input.BeginFrame();
    mouse = input.GetPointer(MousePointerId);
    // A finger that lifted would be gone by now; the mouse keeps its entry and last position with
    // no button down.
    ASSERT_NE(mouse, nullptr);
    EXPECT_FALSE(mouse->down);
    EXPECT_EQ(mouse->position, Vec2(42, 30));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 50;
    motion.motion.y = 35;
    input.HandleEvent(motion);
    // Measured from where the button was released: (50,35) minus (42,30).
    EXPECT_EQ(input.GetPointer(MousePointerId)->delta, Vec2(8, 5));
    // The press and release belong to the previous frame, so they are no longer listed.
    EXPECT_EQ(Phases(input), std::vector<PointerPhase>{PointerPhase::Move});
    // The right button is a mouse button but does not press the pointer.
    input.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 42, 30));
    EXPECT_TRUE(input.GetMouseButton(SDL_BUTTON_RIGHT));
    EXPECT_FALSE(input.GetPointer(MousePointerId)->down);
}

// SDL can send both a finger event and a matching mouse event for one touch. Accepting both would
// give two pointers and a left click for a single finger.
TEST(InputTest, MouseEventsMadeUpFromTouchesAreNotCountedTwice) {
    Input input;
    input.HandleEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    input.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 640, 360, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(input.Pointers().size(), 1u);
    EXPECT_FALSE(input.GetMouseButton(SDL_BUTTON_LEFT));
}

TEST(InputTest, LosingFocusLetsGoOfEverything) {
    Input input;
    input.InjectKey(SDL_SCANCODE_UP, true);
    input.InjectTouch(2, PointerPhase::Down, Vec2(5, 5));
    input.InjectControllerAdded(1);
    input.InjectControllerButton(1, SDL_CONTROLLER_BUTTON_A, true);
    // Ends the frame of the presses, so the release edges checked below can only come from losing
    // focus.
    input.BeginFrame();
    // Releases that happen while another window has focus may never arrive, so whatever is down
    // has to be let go here or it would stay held.
    input.HandleEvent(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(input.GetKey(SDL_SCANCODE_UP));
    EXPECT_TRUE(input.GetKeyUp(SDL_SCANCODE_UP));
    EXPECT_EQ(input.PointersDown(), 0);
    // The touch is marked cancelled and stays readable for this frame, so its owner can tell an
    // abort from a normal lift.
    EXPECT_TRUE(input.GetPointer(2)->cancelled);
    EXPECT_FALSE(input.GetButton(SDL_CONTROLLER_BUTTON_A));
    EXPECT_TRUE(input.GetButtonUp(SDL_CONTROLLER_BUTTON_A));
}

TEST(InputTest, WindowResizeRescalesTouches) {
    Input input;
    input.HandleEvent(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 400));
    input.HandleEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    // Half of 800 by half of 400: the new size applies to touches that follow.
    EXPECT_EQ(input.GetPointer(1)->position, Vec2(400, 200));
}

TEST(InputTest, TextTypedThisFrameIsCollected) {
    Input input;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // SDL's text field is a fixed-size array, so the text has to be copied in and fit with its
    // terminator.
    std::strcpy(e.text.text, "Ri");
    input.HandleEvent(e);
    input.InjectText("dé");
    // Typed and injected text are joined in arrival order, with the two-byte "é" kept whole.
    EXPECT_EQ(input.TextThisFrame(), "Ridé");
    input.BeginFrame();
    EXPECT_EQ(input.TextThisFrame(), "");
}

TEST(InputTest, ADisconnectedControllerReleasesItsButtons) {
    Input input;
    std::vector<int32_t> connected, disconnected;
    // The handles must be kept, since dropping them would disconnect the handlers at once.
    auto s1 = input.ControllerConnected.Subscribe([&](int32_t id) { connected.push_back(id); });
    auto s2 = input.ControllerDisconnected.Subscribe([&](int32_t id) { disconnected.push_back(id); });
    input.InjectControllerAdded(3, "Pad");
    input.InjectControllerAdded(3, "Pad again"); // already known
    input.InjectControllerButton(3, SDL_CONTROLLER_BUTTON_A, true);
    input.InjectControllerAxis(3, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    EXPECT_TRUE(input.GetButtonDown(SDL_CONTROLLER_BUTTON_A));
    // Moves past the press frame, so the state below is a held button and not a fresh press.
    input.BeginFrame();
    EXPECT_TRUE(input.GetButton(SDL_CONTROLLER_BUTTON_A));

    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 3;
    input.HandleEvent(removed);
    EXPECT_FALSE(input.GetButton(SDL_CONTROLLER_BUTTON_A));
    EXPECT_TRUE(input.GetButtonUp(SDL_CONTROLLER_BUTTON_A));
    // An axis left at its last value would go on acting as a fully pulled trigger with no pad
    // behind it.
    EXPECT_EQ(input.GetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), 0.0f);
    EXPECT_TRUE(input.Controllers().empty());
    // One entry, although the same id was added twice.
    EXPECT_EQ(connected, std::vector<int32_t>{3});
    EXPECT_EQ(disconnected, std::vector<int32_t>{3});

    // Late events from the unplugged pad, and a second removal, change nothing.
    input.InjectControllerButton(3, SDL_CONTROLLER_BUTTON_B, true);
    input.HandleEvent(removed);
    EXPECT_FALSE(input.GetButton(SDL_CONTROLLER_BUTTON_B));
    EXPECT_EQ(disconnected.size(), 1u);
}

TEST(InputTest, TwoControllersAreOneSetOfButtonsUntilOneGoes) {
    Input input;
    input.InjectControllerAdded(1);
    input.InjectControllerAdded(2);
    input.InjectControllerButton(1, SDL_CONTROLLER_BUTTON_X, true);
    input.InjectControllerAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 0.5f);
    input.InjectControllerAxis(2, SDL_CONTROLLER_AXIS_LEFTX, -1.0f);
    EXPECT_TRUE(input.GetButton(SDL_CONTROLLER_BUTTON_X));
    // The pad with the larger deflection wins, whatever its sign; the two values are not added up.
    EXPECT_FLOAT_EQ(input.GetAxis(SDL_CONTROLLER_AXIS_LEFTX), -1.0f);
    input.InjectControllerRemoved(2);
    EXPECT_TRUE(input.GetButton(SDL_CONTROLLER_BUTTON_X));
    // With the second pad gone, the first one's 0.5 shows through, rescaled past the dead zone of
    // 0.2: (0.5 - 0.2) / 0.8 = 0.375.
    EXPECT_NEAR(input.GetAxis(SDL_CONTROLLER_AXIS_LEFTX), 0.375f, 1e-6f);
}

// Deflections up to and including 0.2 read as zero, and the rest is stretched so that full
// deflection still gives 1. For example, 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and an input of 3 is
// limited to 1. The sign is kept.
TEST(InputTest, StickDeflectionHasADeadZone) {
    Input input;
    input.InjectControllerAdded(1);
    struct Case {
        float raw, expected;
    };
    for (Case c : {Case{0.0f, 0.0f}, Case{0.15f, 0.0f}, Case{-0.2f, 0.0f}, Case{0.6f, 0.5f},
                   Case{-1.0f, -1.0f}, Case{3.0f, 1.0f}}) {
        input.InjectControllerAxis(1, SDL_CONTROLLER_AXIS_LEFTY, c.raw);
        EXPECT_NEAR(input.GetAxis(SDL_CONTROLLER_AXIS_LEFTY), c.expected, 1e-6f) << c.raw;
    }
}

TEST(InputTest, AControllerThatCannotBeOpenedIsReported) {
    // The controller subsystem has to be running for the open to be attempted; the matching quit
    // is at the end.
    SDL_Init(SDL_INIT_GAMECONTROLLER);
    Input input;
    LogCapture log;
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    // For an added event this is a device index, not an instance id, and no such device exists.
    added.cdevice.which = 999;
    input.HandleEvent(added);
    EXPECT_TRUE(input.Controllers().empty());
    // A failed open leaves no half-added controller behind, only a log line.
    EXPECT_TRUE(log.Contains("[Input] Could not open controller"));
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// With no sensor, tilt is emulated: a key gives half a unit, the stick up to a full one after its
// dead zone. In the last case the key's 0.5 replaces the stick's -1; adding them would give -0.5.
TEST(InputTest, AccelerationIsZeroUntilSomethingTilts) {
    struct Case {
        const char* name;
        std::vector<SDL_Scancode> keys;
        float stickX;
        float x;
    };
    const Case cases[] = {
        {"nothing", {}, 0.0f, 0.0f},
        {"tilt right key", {SDL_SCANCODE_E}, 0.0f, 0.5f},
        {"tilt left key", {SDL_SCANCODE_Q}, 0.0f, -0.5f},
        {"both keys cancel", {SDL_SCANCODE_Q, SDL_SCANCODE_E}, 0.0f, 0.0f},
        {"stick", {}, -1.0f, -1.0f},
        {"stick inside the dead zone", {}, 0.1f, 0.0f},
        {"keys win over the stick", {SDL_SCANCODE_E}, -1.0f, 0.5f},
    };
    for (const Case& c : cases) {
        Input input;
        input.InjectControllerAdded(1);
        for (SDL_Scancode k : c.keys)
            input.InjectKey(k, true);
        input.InjectControllerAxis(1, SDL_CONTROLLER_AXIS_RIGHTX, c.stickX);
        EXPECT_FLOAT_EQ(input.Acceleration().x, c.x) << c.name;
        EXPECT_FLOAT_EQ(input.Acceleration().z, 0.0f) << c.name;
    }
}

TEST(InputTest, InjectedAccelerationOverridesTheEmulation) {
    Input input;
    input.InjectKey(SDL_SCANCODE_E, true);
    input.InjectAcceleration(Vec3(-0.25f, -1.0f, 0.0f));
    // The injected value is returned exactly, although the tilt key is still held.
    EXPECT_EQ(input.Acceleration(), Vec3(-0.25f, -1.0f, 0.0f));
    input.InjectAcceleration(std::nullopt);
    // An empty optional ends the override, and the held key counts again.
    EXPECT_FLOAT_EQ(input.Acceleration().x, 0.5f);
    AccelerationDef keys;
    keys.tiltRight = SDL_SCANCODE_D;
    input.SetAccelerationDef(keys);
    // E is still down but no longer bound to a tilt, so the new bindings apply to keys already
    // held.
    EXPECT_FLOAT_EQ(input.Acceleration().x, 0.0f);
}

// A duration of zero or less asks for nothing and logs nothing, and long ones are cut to 5000 ms,
// as 60000 shows. The result is false in all four cases because no motor ran.
TEST(InputTest, VibrationWithoutARumbleDeviceIsLogged) {
    struct Case {
        int ms;
        const char* line; // null: nothing logged
    };
    for (Case c : {Case{200, "[Input] Vibrate 200 ms (no rumble device)"}, Case{0, nullptr},
                   Case{-50, nullptr}, Case{60000, "[Input] Vibrate 5000 ms (no rumble device)"}}) {
        Input input;
        input.InjectControllerAdded(1); // injected: no rumble motor behind it
        // Created anew for each case, so a line from an earlier one can't satisfy or spoil the
        // check.
        LogCapture log;
        EXPECT_FALSE(input.Vibrate(c.ms));
        if (c.line)
            EXPECT_TRUE(log.Contains(c.line)) << c.ms;
        else
            EXPECT_FALSE(log.Contains("Vibrate")) << c.ms;
    }
}
