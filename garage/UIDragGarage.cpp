#include "garage/UIDragGarage.h"

#include "engine/core/World.h"
#include "engine/ui/DragSurface.h"
#include "garage/CameraFreeLookGarage.h"

namespace game {

using namespace engine;

void UIDragGarage::Awake() {
    PopupBase::Awake();
    if (!surface || hooked)
        return;
    hooked = true;
    // The camera lives in the garage scene, which comes and goes: it is looked up on every event.
    Listen(surface->onDrag, [this](const PointerEventData& e) {
        freeLookGarage = CameraFreeLookGarage::Find(GetWorld());
        if (freeLookGarage)
            freeLookGarage->OnDrag(e);
    });
    Listen(surface->onEndDrag, [this](const PointerEventData&) {
        freeLookGarage = CameraFreeLookGarage::Find(GetWorld());
        if (freeLookGarage)
            freeLookGarage->OnEndDrag();
    });
}

} // namespace game
