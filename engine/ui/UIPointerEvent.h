#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <string>

namespace engine {

class Behaviour;

// Raw input handed to the UI: from SDL (mouse, fingers, text) or injected by a test.
// Positions are in window coordinates, origin top-left, y down.
enum class UIPointerAction { Down, Move, Up, Cancel, Wheel };

struct UIPointerEvent {
    UIPointerAction action = UIPointerAction::Move;
    std::int64_t pointerId = -1; // the mouse is -1; fingers get their own ids
    Vec2 position{0.0f};
    Vec2 wheel{0.0f};
};

enum class UIKey { None, Backspace, Delete, Left, Right, Home, End, Enter, Escape };

// What a widget receives for one pointer. Positions and deltas are in canvas units (y up).
struct PointerEventData {
    std::int64_t pointerId = -1;
    Vec2 position{0.0f};
    Vec2 delta{0.0f}; // since the previous event of this pointer
    Vec2 pressPosition{0.0f};
    Vec2 wheel{0.0f};
    bool dragging = false;
    double pressTime = 0.0;
};

// Implemented by behaviours that take pointer events. The router asks the topmost widget under a
// pointer, then its parents, for the first one that wants each kind of event.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool WantsPress() const { return false; } // down, up, click
    virtual bool WantsDrag() const { return false; }  // begin drag, drag, end drag
    virtual bool WantsHover() const { return false; } // enter, exit
    virtual bool WantsWheel() const { return false; }

    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    // released: false when the press was taken away (a drag began elsewhere, the widget hid).
    virtual void OnPointerUp(const PointerEventData&, bool /*released*/) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    virtual void OnWheel(const PointerEventData&) {}
};

// Implemented by widgets that take keyboard focus (text input).
class KeyboardHandler {
public:
    virtual ~KeyboardHandler() = default;
    virtual void OnTextInput(const std::string& utf8) = 0;
    virtual void OnKey(UIKey key) = 0;
    virtual void OnFocusLost() {}
};

} // namespace engine
