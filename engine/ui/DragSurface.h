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

    // One finger at a time: others that drag over it meanwhile are ignored.
    bool WantsDrag() const override { return true; }
    void OnBeginDrag(const PointerEventData& e) override {
        if (dragging)
            return;
        dragging = true;
        pointer = e.pointerId;
        onBeginDrag.Raise(e);
    }
    void OnDrag(const PointerEventData& e) override {
        if (dragging && e.pointerId == pointer)
            onDrag.Raise(e);
    }
    void OnEndDrag(const PointerEventData& e) override {
        if (!dragging || e.pointerId != pointer)
            return;
        dragging = false;
        onEndDrag.Raise(e);
    }
    void OnDisable() override {
        UIBehaviour::OnDisable();
        dragging = false;
    }

private:
    bool dragging = false;
    std::int64_t pointer = 0;
};

} // namespace engine
