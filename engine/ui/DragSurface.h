#pragma once

#include "engine/core/Event.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIPointerEvent.h"

namespace engine {

// Reports drags over its rectangle (an orbit camera, a swipe between pages). Needs a graphic or hit
// area on the same object or a child to catch pointers. It takes drags only: taps on buttons inside
// it stay clicks, and a drag that begins on one of them cancels that button's press.
class DragSurface : public UIBehaviour, public PointerHandler {
public:
    Event<const PointerEventData&> onBeginDrag;
    Event<const PointerEventData&> onDrag; // data.delta: movement since the previous drag event
    Event<const PointerEventData&> onEndDrag;

    bool Dragging() const { return dragging; }

    bool WantsDrag() const override { return true; }
    void OnBeginDrag(const PointerEventData& e) override {
        dragging = true;
        onBeginDrag.Raise(e);
    }
    void OnDrag(const PointerEventData& e) override { onDrag.Raise(e); }
    void OnEndDrag(const PointerEventData& e) override {
        dragging = false;
        onEndDrag.Raise(e);
    }

private:
    bool dragging = false;
};

} // namespace engine
