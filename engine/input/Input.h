#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"

#include <SDL.h>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Mouse and touch fingers alike. Touch ids are SDL's finger ids; the mouse is MousePointerId.
using PointerId = int64_t;
inline constexpr PointerId MousePointerId = -1;

struct Pointer {
    PointerId id = MousePointerId;
    // Window coordinates, origin at the top left.
    Vec2 position{0.0f};
    Vec2 pressPosition{0.0f};
    // Movement since the last BeginFrame.
    Vec2 delta{0.0f};
    bool down = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
    // Ended by the system (focus lost, the finger id reused) rather than lifted.
    bool cancelled = false;
    bool isTouch = false;
};

enum class PointerPhase { Down, Move, Up, Cancel };

// Pointer changes in the order they happened this frame, for the UI to route.
struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    PointerId id = MousePointerId;
    Vec2 position{0.0f};
    bool isTouch = false;
};

// The kind of device the player last pressed something on: touch and the mouse show the on-screen
// controls, keys and game controllers show the menu focus instead.
enum class InputDevice { Pointer, Keyboard, Controller };

// How the device's acceleration (tilt) is made up on a desktop. Values are in g; a phone held
// flat reads about 0 on x.
struct AccelerationDef {
    SDL_Scancode tiltLeft = SDL_SCANCODE_Q;       // x −keyTilt
    SDL_Scancode tiltRight = SDL_SCANCODE_E;      // x +keyTilt
    SDL_Scancode tiltDown = SDL_SCANCODE_UNKNOWN; // y −keyTilt
    SDL_Scancode tiltUp = SDL_SCANCODE_UNKNOWN;   // y +keyTilt
    float keyTilt = 0.5f;
    SDL_GameControllerAxis stickX = SDL_CONTROLLER_AXIS_RIGHTX;
    SDL_GameControllerAxis stickY = SDL_CONTROLLER_AXIS_RIGHTY;
};

struct Controller {
    int32_t instanceId = -1;
    std::string name;
    SDL_GameController* handle = nullptr; // null for an injected controller
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> held{};
    std::array<float, SDL_CONTROLLER_AXIS_MAX> axes{};
};

// The player's input for one frame: fed from SDL events (HandleEvent) or injected directly by
// tests and tools, read by the game. BeginFrame() clears what happened "this frame"; call it once
// per frame before feeding that frame's events.
class Input {
public:
    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    void BeginFrame();
    void HandleEvent(const SDL_Event& event);

    // Window size in the same units as mouse coordinates; touch positions are scaled by it.
    void SetScreenSize(Vec2 size) { screenSize = size; }
    Vec2 ScreenSize() const { return screenSize; }

    // Keyboard (scan codes: key positions, so the layout does not move the controls)
    bool GetKey(SDL_Scancode key) const;
    bool GetKeyDown(SDL_Scancode key) const;
    bool GetKeyUp(SDL_Scancode key) const;
    bool AnyKeyDown() const { return anyKeyDown; }
    // Set by every key press, pointer press, controller button press and stick push.
    InputDevice LastDevice() const { return lastDevice; }
    // For a driver that is no device of its own (the benchmark's autopilot rides as a player on keys).
    void SetLastDevice(InputDevice device) { lastDevice = device; }
    // A pointer press this frame (touch or a mouse button over the window).
    bool PointerPressedThisFrame() const;
    // Typed text this frame (UTF-8), for text fields.
    const std::string& TextThisFrame() const { return text; }

    // Mouse buttons (SDL_BUTTON_LEFT …)
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    float WheelThisFrame() const { return wheel; }

    // Pointers: every finger on the glass and the mouse; lifted ones stay listed until the next
    // BeginFrame so their release can be read.
    const std::vector<Pointer>& Pointers() const { return pointers; }
    const Pointer* GetPointer(PointerId id) const;
    const std::vector<PointerEvent>& PointerEvents() const { return pointerEvents; }
    int PointersDown() const;

    // Game controllers. Button and axis queries without an id look at every controller.
    const std::vector<Controller>& Controllers() const { return controllers; }
    const Controller* GetController(int32_t instanceId) const;
    bool GetButton(SDL_GameControllerButton button) const;
    bool GetButtonDown(SDL_GameControllerButton button) const;
    bool GetButtonUp(SDL_GameControllerButton button) const;
    // −1…1 after the dead zone; the strongest deflection among controllers.
    float GetAxis(SDL_GameControllerAxis axis) const;
    static constexpr float StickDeadZone = 0.2f;
    Event<int32_t> ControllerConnected;
    Event<int32_t> ControllerDisconnected;

    // Device acceleration in g: an injected value, else the emulation (keys, stick), else the
    // device's accelerometer; 0 when there is none of them.
    Vec3 Acceleration() const;
    void SetAccelerationDef(const AccelerationDef& def) { accelerationDef = def; }
    // Opens the device's accelerometer when it has one (phones, some tablets).
    bool OpenAccelerometer();

    // Rumbles every controller that can for this long; without one the request is logged.
    // Returns whether anything rumbled.
    bool Vibrate(int milliseconds, float strength = 1.0f);
    static constexpr int MaxVibrationMs = 5000;

    // Injection, the same paths SDL events take.
    void InjectKey(SDL_Scancode key, bool down);
    void InjectText(const std::string& utf8);
    void InjectMouseMove(Vec2 position);
    void InjectMouseButton(int button, bool down, Vec2 position);
    void InjectWheel(float amount) { wheel += amount; }
    void InjectTouch(PointerId finger, PointerPhase phase, Vec2 position);
    void InjectControllerAdded(int32_t instanceId, std::string name = "Injected controller",
                               SDL_GameController* handle = nullptr);
    void InjectControllerRemoved(int32_t instanceId);
    void InjectControllerButton(int32_t instanceId, SDL_GameControllerButton button, bool down);
    // value −1…1
    void InjectControllerAxis(int32_t instanceId, SDL_GameControllerAxis axis, float value);
    // Overrides every other source of acceleration until cleared with nullopt.
    void InjectAcceleration(std::optional<Vec3> acceleration) { injectedAcceleration = acceleration; }
    // Releases every key, button and pointer (the window lost focus).
    void ReleaseAll();

private:
    Pointer* FindPointer(PointerId id);
    Pointer& PointerFor(PointerId id, bool isTouch);
    void PointerDown(PointerId id, Vec2 position, bool isTouch);
    void PointerMove(PointerId id, Vec2 position);
    void PointerUp(PointerId id, Vec2 position, bool cancel);
    Controller* FindController(int32_t instanceId);
    void OpenController(int deviceIndex);

    std::array<bool, SDL_NUM_SCANCODES> keys{}, keysDown{}, keysUp{};
    bool anyKeyDown = false;
    std::string text;
    static constexpr int MouseButtons = 8;
    std::array<bool, MouseButtons> mouse{}, mouseDown{}, mouseUp{};
    float wheel = 0;
    std::vector<Pointer> pointers;
    std::vector<PointerEvent> pointerEvents;
    std::vector<Controller> controllers;
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttonsDown{}, buttonsUp{};
    AccelerationDef accelerationDef;
    std::optional<Vec3> injectedAcceleration;
    Vec3 sensorAcceleration{0.0f};
    SDL_Sensor* accelerometer = nullptr;
    Vec2 screenSize{1280.0f, 720.0f};
    InputDevice lastDevice = InputDevice::Pointer;
};

} // namespace engine
