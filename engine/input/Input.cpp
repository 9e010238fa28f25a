/*
 * Turns SDL events, or the same calls made directly by tests, into per-frame input state that the
 * game polls. HandleEvent translates an event into an Inject call, which updates held state and
 * records an edge when that state changes. Held state lasts across frames, while edges, typed
 * text, wheel and the pointer event list build up until BeginFrame clears them, so BeginFrame must
 * not run between feeding events and reading them. Mouse and fingers share one pointer list plus
 * an ordered event list, and queries without an id merge the controllers.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// SDL_SCANCODE_UNKNOWN counts as invalid, so a binding left at that value reads as a key that is
// not pressed. The upper bound keeps the index inside the key arrays.
bool ValidKey(SDL_Scancode key) {
    return key > SDL_SCANCODE_UNKNOWN && key < SDL_NUM_SCANCODES;
}
bool ValidButton(int button) {
    return button >= 0 && button < SDL_CONTROLLER_BUTTON_MAX;
}
bool ValidAxis(int axis) {
    return axis >= 0 && axis < SDL_CONTROLLER_AXIS_MAX;
}

// Sint16 reaches one step further down than up: -32768 / 32767 is just below -1, so the low end is
// clamped, while 32767 gives exactly 1.
float AxisValue(Sint16 raw) {
    return std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
}

// Rescales what lies outside the zone so output starts at 0 at its edge instead of jumping. With
// zone 0.2, an input of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, -0.6 gives -0.5, and 0.2 or less gives
// 0. The zone must be below 1, or the division breaks down.
float ApplyDeadZone(float v, float zone) {
    float a = std::fabs(v);
    if (a <= zone)
        return 0.0f;
    return std::copysign(std::min(1.0f, (a - zone) / (1.0f - zone)), v);
}

} // namespace

Input::Input() = default;

// Controllers added by injection may carry a null handle, so only those really opened through SDL
// are closed.
Input::~Input() {
    for (Controller& c : controllers)
        if (c.handle)
            SDL_GameControllerClose(c.handle);
    if (accelerometer)
        SDL_SensorClose(accelerometer);
}

// Clears edges and accumulated amounts but keeps what is still held, the last device and the
// controllers' axes. InputSystem calls it after a frame has run, so events fed before the next
// World::Step stay visible throughout that step.
void Input::BeginFrame() {
    keysDown.fill(false);
    keysUp.fill(false);
    anyKeyDown = false;
    text.clear();
    mouseDown.fill(false);
    mouseUp.fill(false);
    wheel = 0;
    buttonsDown.fill(false);
    buttonsUp.fill(false);
    pointerEvents.clear();
    // Lifted fingers go; the mouse stays as a hovering pointer.
    std::erase_if(pointers, [](const Pointer& p) { return !p.down && p.isTouch; });
    // The pointers that remain keep their position and down state; only the changes belonging to
    // the finished frame are reset.
    for (Pointer& p : pointers) {
        p.delta = Vec2(0.0f);
        p.pressedThisFrame = false;
        p.releasedThisFrame = false;
        p.cancelled = false;
    }
}

void Input::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
        // Key repeats from the system are dropped here; InjectKey would see the key as already
        // held anyway.
        if (!e.key.repeat)
            InjectKey(e.key.keysym.scancode, true);
        break;
    case SDL_KEYUP:
        InjectKey(e.key.keysym.scancode, false);
        break;
    case SDL_TEXTINPUT:
        InjectText(e.text.text);
        break;
    case SDL_MOUSEMOTION:
        // SDL also reports touches as a mouse; the fingers are handled as themselves.
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            InjectMouseMove(Vec2(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID)
            InjectMouseButton(e.button.button, e.type == SDL_MOUSEBUTTONDOWN, Vec2(e.button.x, e.button.y));
        break;
    case SDL_MOUSEWHEEL:
        if (e.wheel.which != SDL_TOUCH_MOUSEID)
            InjectWheel(e.wheel.preciseY);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                             : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                      : PointerPhase::Move;
        // SDL reports finger positions as fractions of the window, so they are scaled to mouse
        // units: (0.5, 0.25) in a 1280 by 720 window becomes (640, 180).
        InjectTouch(static_cast<PointerId>(e.tfinger.fingerId), phase,
                    Vec2(e.tfinger.x * screenSize.x, e.tfinger.y * screenSize.y));
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // For an added device SDL passes a device index, whereas the removed, button and axis
        // events carry the instance id that controllers are stored under.
        OpenController(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        InjectControllerRemoved(e.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        InjectControllerButton(e.cbutton.which, static_cast<SDL_GameControllerButton>(e.cbutton.button),
                               e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        InjectControllerAxis(e.caxis.which, static_cast<SDL_GameControllerAxis>(e.caxis.axis),
                             AxisValue(e.caxis.value));
        break;
    case SDL_SENSORUPDATE:
        // Only the sensor opened by OpenAccelerometer is listened to. SDL reports metres per
        // second squared, so dividing by standard gravity gives g.
        if (accelerometer && e.sensor.which == SDL_SensorGetInstanceID(accelerometer))
            sensorAcceleration =
                Vec3(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]) / SDL_STANDARD_GRAVITY;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            ReleaseAll();
        else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            SetScreenSize(Vec2(e.window.data1, e.window.data2));
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- keyboard

void Input::InjectKey(SDL_Scancode key, bool down) {
    if (!ValidKey(key))
        return;
    // Edges come from comparing with the held state, so pressing a held key again or releasing a
    // free one records nothing. A key pressed and released within one frame sets both edges and
    // ends up not held, so GetKeyDown still catches the tap.
    auto k = static_cast<size_t>(key);
    if (down && !keys[k]) {
        keysDown[k] = true;
        anyKeyDown = true;
        lastDevice = InputDevice::Keyboard;
    } else if (!down && keys[k]) {
        keysUp[k] = true;
    }
    keys[k] = down;
}

// Appends, since several text events can arrive in one frame.
void Input::InjectText(const std::string& utf8) {
    text += utf8;
}

bool Input::GetKey(SDL_Scancode key) const {
    return ValidKey(key) && keys[static_cast<size_t>(key)];
}
bool Input::GetKeyDown(SDL_Scancode key) const {
    return ValidKey(key) && keysDown[static_cast<size_t>(key)];
}
bool Input::GetKeyUp(SDL_Scancode key) const {
    return ValidKey(key) && keysUp[static_cast<size_t>(key)];
}

// ---------------------------------------------------------------- mouse and touch

bool Input::GetMouseButton(int b) const {
    // SDL's button numbers index the arrays directly, so the left button is slot 1 rather than 0.
    return b >= 0 && b < MouseButtons && mouse[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonDown(int b) const {
    return b >= 0 && b < MouseButtons && mouseDown[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonUp(int b) const {
    return b >= 0 && b < MouseButtons && mouseUp[static_cast<size_t>(b)];
}

// The first sighting sets the position without any delta, so the cursor does not seem to leap in
// from the origin. Later moves go through PointerMove and add to the delta.
void Input::InjectMouseMove(Vec2 position) {
    if (!FindPointer(MousePointerId)) {
        // The mouse's first appearance over the window: it starts hovering where it is.
        PointerFor(MousePointerId, false).position = position;
        pointerEvents.push_back({PointerPhase::Move, MousePointerId, position, false});
        return;
    }
    PointerMove(MousePointerId, position);
}

void Input::InjectMouseButton(int button, bool down, Vec2 position) {
    if (button < 0 || button >= MouseButtons)
        return;
    auto b = static_cast<size_t>(button);
    if (down && !mouse[b])
        mouseDown[b] = true;
    else if (!down && mouse[b])
        mouseUp[b] = true;
    // The held state is updated for every valid button, but only the left one goes on to press or
    // lift the mouse pointer.
    mouse[b] = down;
    if (button != SDL_BUTTON_LEFT)
        return;
    // A click can come before any motion event. Creating the pointer at the click position keeps
    // its delta at zero.
    if (!FindPointer(MousePointerId))
        PointerFor(MousePointerId, false).position = position;
    // Looked up again because adding a pointer may have moved the list's storage.
    Pointer& p = *FindPointer(MousePointerId);
    if (down && !p.down)
        PointerDown(MousePointerId, position, false);
    else if (!down && p.down)
        PointerUp(MousePointerId, position, false);
}

// Moves, lifts and cancels count only for a finger that is down, so a stray one neither creates a
// pointer nor adds an event.
void Input::InjectTouch(PointerId finger, PointerPhase phase, Vec2 position) {
    if (finger == MousePointerId)
        return; // cannot be told apart from the mouse; SDL never uses it for a finger
    Pointer* p = FindPointer(finger);
    switch (phase) {
    case PointerPhase::Down:
        // A finger id that is still down missed its lift: end that touch before starting anew.
        if (p && p->down)
            PointerUp(finger, p->position, true);
        // After a forced cancel above, PointerDown finds the finger released this frame and
        // replaces its entry, so the UI sees Cancel followed by Down.
        PointerDown(finger, position, true);
        break;
    case PointerPhase::Move:
        if (p && p->down)
            PointerMove(finger, position);
        break;
    case PointerPhase::Up:
    case PointerPhase::Cancel:
        if (p && p->down)
            PointerUp(finger, position, phase == PointerPhase::Cancel);
        break;
    }
}

// The result points into the pointer list, so it must not be kept across a call that adds or
// erases pointers.
Pointer* Input::FindPointer(PointerId id) {
    for (Pointer& p : pointers)
        if (p.id == id)
            return &p;
    return nullptr;
}

const Pointer* Input::GetPointer(PointerId id) const {
    for (const Pointer& p : pointers)
        if (p.id == id)
            return &p;
    return nullptr;
}

// Searches the events rather than the pointers' flags, so a press still counts when its entry was
// replaced later in the same frame.
bool Input::PointerPressedThisFrame() const {
    return std::any_of(pointerEvents.begin(), pointerEvents.end(),
                       [](const PointerEvent& e) { return e.phase == PointerPhase::Down; });
}

// A hovering mouse is listed but not counted; it counts only while its left button is held.
int Input::PointersDown() const {
    return static_cast<int>(
        std::count_if(pointers.begin(), pointers.end(), [](const Pointer& p) { return p.down; }));
}

// Finds the pointer or adds one; isTouch matters only when adding. The returned reference is valid
// until the list next changes.
Pointer& Input::PointerFor(PointerId id, bool isTouch) {
    if (Pointer* p = FindPointer(id))
        return *p;
    Pointer p;
    p.id = id;
    p.isTouch = isTouch;
    pointers.push_back(p);
    return pointers.back();
}

// Callers make sure the pointer is not already down. The mouse keeps its entry across presses,
// while a new touch gets a fresh one.
void Input::PointerDown(PointerId id, Vec2 position, bool isTouch) {
    Pointer* existing = FindPointer(id);
    // A touch lifted earlier this frame and put down again is a new touch.
    if (existing && isTouch && !existing->down && existing->releasedThisFrame) {
        // The old entry's delta and release flag go with it; the earlier lift can still be read
        // from the pointer events.
        std::erase_if(pointers, [id](const Pointer& q) { return q.id == id; });
        existing = nullptr;
    }
    Pointer& p = existing ? *existing : PointerFor(id, isTouch);
    if (!existing && isTouch)
        p.position = position;
    // For a new touch this adds zero, as the position was just set. For the mouse it counts the
    // jump to the click point: from (10, 10) to (14, 10) adds (4, 0).
    p.delta += position - p.position;
    p.position = position;
    p.pressPosition = position;
    p.down = true;
    p.pressedThisFrame = true;
    lastDevice = InputDevice::Pointer;
    pointerEvents.push_back({PointerPhase::Down, id, position, isTouch});
}

void Input::PointerMove(PointerId id, Vec2 position) {
    Pointer* p = FindPointer(id);
    // An unchanged position produces no event, so Move events always mean real movement.
    if (!p || p->position == position)
        return;
    p->delta += position - p->position;
    p->position = position;
    pointerEvents.push_back({PointerPhase::Move, id, position, p->isTouch});
}

// The final movement goes into the delta without a separate Move event, so a reader of the events
// must take the end position from the Up or Cancel event. The entry stays listed with its release
// flag until BeginFrame.
void Input::PointerUp(PointerId id, Vec2 position, bool cancel) {
    Pointer* p = FindPointer(id);
    if (!p || !p->down)
        return;
    p->delta += position - p->position;
    p->position = position;
    p->down = false;
    p->releasedThisFrame = true;
    p->cancelled = cancel;
    pointerEvents.push_back({cancel ? PointerPhase::Cancel : PointerPhase::Up, id, position, p->isTouch});
}

// ---------------------------------------------------------------- controllers

Controller* Input::FindController(int32_t instanceId) {
    for (Controller& c : controllers)
        if (c.instanceId == instanceId)
            return &c;
    return nullptr;
}

const Controller* Input::GetController(int32_t instanceId) const {
    for (const Controller& c : controllers)
        if (c.instanceId == instanceId)
            return &c;
    return nullptr;
}

void Input::OpenController(int deviceIndex) {
    SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
    if (!handle) {
        Log::Warning(std::string("[Input] Could not open controller: ") + SDL_GetError());
        return;
    }
    // The instance id is known only once the device is open, so the duplicate check has to follow
    // the opening.
    int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
    if (FindController(id)) {
        SDL_GameControllerClose(handle); // already open: SDL counts opens, keep ours balanced
        return;
    }
    // SDL may return no name, and a std::string cannot be built from null.
    const char* name = SDL_GameControllerName(handle);
    InjectControllerAdded(id, name ? name : "Controller", handle);
}

// Once added, the controller owns the handle: it is closed on removal or by the destructor. A
// known id is ignored.
void Input::InjectControllerAdded(int32_t instanceId, std::string name, SDL_GameController* handle) {
    if (FindController(instanceId))
        return;
    Controller c;
    c.instanceId = instanceId;
    c.name = std::move(name);
    c.handle = handle;
    controllers.push_back(std::move(c));
    Log::Info("[Input] Controller connected: " + controllers.back().name);
    // Raised after the controller is stored, so a listener can already look it up with
    // GetController.
    ControllerConnected.Raise(instanceId);
}

void Input::InjectControllerRemoved(int32_t instanceId) {
    auto it = std::find_if(controllers.begin(), controllers.end(),
                           [instanceId](const Controller& c) { return c.instanceId == instanceId; });
    if (it == controllers.end())
        return;
    // Whatever it held is let go now, so a throttle held on an unplugged pad does not stick.
    for (size_t b = 0; b < it->held.size(); ++b)
        if (it->held[b])
            buttonsUp[b] = true;
    if (it->handle)
        SDL_GameControllerClose(it->handle);
    Log::Info("[Input] Controller disconnected: " + it->name);
    // Erased before the event is raised, so listeners no longer find the controller; the log line
    // above still needed its name.
    controllers.erase(it);
    ControllerDisconnected.Raise(instanceId);
}

void Input::InjectControllerButton(int32_t instanceId, SDL_GameControllerButton button, bool down) {
    Controller* c = FindController(instanceId);
    if (!c || !ValidButton(button))
        return;
    // Edges are judged against this controller's own held state but recorded in arrays common to
    // all controllers.
    auto b = static_cast<size_t>(button);
    if (down && !c->held[b]) {
        buttonsDown[b] = true;
        lastDevice = InputDevice::Controller;
    } else if (!down && c->held[b])
        buttonsUp[b] = true;
    c->held[b] = down;
}

void Input::InjectControllerAxis(int32_t instanceId, SDL_GameControllerAxis axis, float value) {
    Controller* c = FindController(instanceId);
    // NaN has to be rejected here because clamp would let it through and it would then spoil
    // comparisons in GetAxis.
    if (!c || !ValidAxis(axis) || !std::isfinite(value))
        return;
    c->axes[static_cast<size_t>(axis)] = std::clamp(value, -1.0f, 1.0f);
    // A stick resting near its centre drifts; only a real push counts as using the controller.
    if (std::fabs(value) > 0.5f)
        lastDevice = InputDevice::Controller;
}

bool Input::GetButton(SDL_GameControllerButton button) const {
    if (!ValidButton(button))
        return false;
    return std::any_of(controllers.begin(), controllers.end(),
                       [button](const Controller& c) { return c.held[static_cast<size_t>(button)]; });
}
bool Input::GetButtonDown(SDL_GameControllerButton button) const {
    return ValidButton(button) && buttonsDown[static_cast<size_t>(button)];
}
bool Input::GetButtonUp(SDL_GameControllerButton button) const {
    return ValidButton(button) && buttonsUp[static_cast<size_t>(button)];
}

float Input::GetAxis(SDL_GameControllerAxis axis) const {
    if (!ValidAxis(axis))
        return 0.0f;
    // Compares magnitudes but keeps the sign: after the dead zone, -0.9 on one controller beats
    // 0.4 on another. On a tie the controller listed first wins.
    float best = 0.0f;
    for (const Controller& c : controllers) {
        float v = ApplyDeadZone(c.axes[static_cast<size_t>(axis)], StickDeadZone);
        if (std::fabs(v) > std::fabs(best))
            best = v;
    }
    return best;
}

// ---------------------------------------------------------------- acceleration and vibration

Vec3 Input::Acceleration() const {
    // Tested for presence, not value, so an injected zero vector also overrides the other sources.
    if (injectedAcceleration)
        return *injectedAcceleration;
    const AccelerationDef& d = accelerationDef;
    Vec3 emulated(0.0f);
    // Opposite keys cancel out, leaving 0, which lets the stick decide that axis. Keys and stick
    // are chosen per axis, so x can come from a key while y comes from the stick.
    emulated.x = (GetKey(d.tiltRight) ? d.keyTilt : 0.0f) - (GetKey(d.tiltLeft) ? d.keyTilt : 0.0f);
    emulated.y = (GetKey(d.tiltUp) ? d.keyTilt : 0.0f) - (GetKey(d.tiltDown) ? d.keyTilt : 0.0f);
    if (emulated.x == 0.0f)
        emulated.x = GetAxis(d.stickX);
    if (emulated.y == 0.0f)
        emulated.y = -GetAxis(d.stickY); // stick up reads negative in SDL
    // Any emulated tilt replaces the sensor reading as a whole, including z, which the emulation
    // leaves at 0.
    if (emulated != Vec3(0.0f))
        return emulated;
    return sensorAcceleration;
}

bool Input::OpenAccelerometer() {
    // Repeated calls keep the sensor already open.
    if (accelerometer)
        return true;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            // If one accelerometer fails to open, the search goes on to the next.
            accelerometer = SDL_SensorOpen(i);
            if (accelerometer)
                return true;
        }
    }
    return false;
}

bool Input::Vibrate(int milliseconds, float strength) {
    if (milliseconds <= 0)
        return false;
    milliseconds = std::min(milliseconds, MaxVibrationMs);
    // A strength that is not finite counts as full; others are limited to 0 to 1.
    float s = std::isfinite(strength) ? std::clamp(strength, 0.0f, 1.0f) : 1.0f;
    // Maps strength to SDL's 16-bit range: 1 gives 65535, and 0.5 gives 32767.5, rounded to 32768.
    // Both rumble motors get this level.
    auto level = static_cast<Uint16>(std::lround(s * 0xFFFF));
    bool rumbled = false;
    for (Controller& c : controllers)
        if (c.handle &&
            SDL_GameControllerRumble(c.handle, level, level, static_cast<Uint32>(milliseconds)) == 0)
            rumbled = true;
    if (!rumbled)
        Log::Info("[Input] Vibrate " + std::to_string(milliseconds) + " ms (no rumble device)");
    return rumbled;
}

// Goes through the normal release paths, so the game sees ordinary up edges and pointer events
// rather than state that silently vanishes.
void Input::ReleaseAll() {
    for (size_t k = 0; k < keys.size(); ++k)
        if (keys[k])
            InjectKey(static_cast<SDL_Scancode>(k), false);
    for (int b = 0; b < MouseButtons; ++b)
        if (mouse[static_cast<size_t>(b)]) {
            // The button is released at the pointer's last known position, so letting go adds no
            // movement.
            const Pointer* p = GetPointer(MousePointerId);
            InjectMouseButton(b, false, p ? p->position : Vec2(0.0f));
        }
    // PointerUp changes entries in place without adding or erasing any, so the indices stay valid
    // during the loop.
    for (size_t i = 0; i < pointers.size(); ++i)
        if (pointers[i].down)
            PointerUp(pointers[i].id, pointers[i].position, true);
    for (Controller& c : controllers)
        for (size_t b = 0; b < c.held.size(); ++b)
            if (c.held[b]) {
                // Each controller's held buttons are cleared directly, and an up edge is recorded
                // for each one.
                c.held[b] = false;
                buttonsUp[b] = true;
            }
}

} // namespace engine
