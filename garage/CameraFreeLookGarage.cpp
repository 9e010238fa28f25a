/*
 * Circles a camera round a target and lets drags steer it. Drag events set a turning speed,
 * FixedUpdate adds it to the rig's angle, and LateUpdate moves the camera object to match. isDrag
 * picks between the drag speed and the idle speed, and it stays set through the coast after a
 * release.
 */
#include "garage/CameraFreeLookGarage.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UIPointerEvent.h"

#include <cmath>

namespace game {

using namespace engine;

void OrbitRig::Turn(float degrees) {
    // fmod keeps the sign of its input, so a negative rest needs one more turn: from 10, turning
    // by -30 gives -20, stored as 340.
    angle = std::fmod(angle + degrees, 360.0f);
    if (angle < 0.0f)
        angle += 360.0f;
}

Vec3 OrbitRig::Position() const {
    const float a = glm::radians(angle);
    // With the default radius, angle 0 puts the camera 3.8 behind the target on -Z, and angle 90
    // puts it 3.8 out on +X.
    return target + Vec3(std::sin(a) * radius, height, -std::cos(a) * radius);
}

Vec3 OrbitRig::LookAt() const {
    const Vec3 look = target + lookAtOffset;
    if (sideShift == 0.0f)
        return look;
    // A positive shift aims left of the look-at point, which moves the bike right on screen. The
    // look-at point must not be straight above or below the camera, or the cross product has no
    // direction to normalise.
    const Vec3 forward = glm::normalize(look - Position());
    const Vec3 right = glm::normalize(glm::cross(Vec3(0.0f, 1.0f, 0.0f), forward));
    return look - right * sideShift;
}

CameraFreeLookGarage* CameraFreeLookGarage::Find(World& world) {
    return world.FindObjectOfType<CameraFreeLookGarage>();
}

void CameraFreeLookGarage::Awake() {
    Apply();
}

void CameraFreeLookGarage::OnDestroy() {
    // The tween's getter and setter use this object, so it must stop here.
    xTween.Kill();
}

void CameraFreeLookGarage::FixedUpdate() {
    rig.Turn((isDrag ? orbitX : orbitXSpeedAuto) * GetWorld().Time().DeltaTime());
}

void CameraFreeLookGarage::LateUpdate() {
    Apply();
}

void CameraFreeLookGarage::Apply() {
    const Vec3 position = rig.Position();
    const Vec3 look = rig.LookAt();
    GetObject().SetPosition(position);
    GetObject().SetRotation(glm::quatLookAtLH(glm::normalize(look - position), Vec3(0.0f, 1.0f, 0.0f)));
    if (auto* camera = GetObject().GetComponent<Camera>())
        camera->view.fieldOfView = rig.fieldOfView;
}

void CameraFreeLookGarage::TweenX(float to) {
    // A tween already on its way to the same end is left to finish; each drag event does not
    // start the ease over.
    if (xTween.IsActive() && xTweenTo == to)
        return;
    // The old tween goes first so that two never write x together; the new one starts from
    // wherever x has got to. With no tween system x takes the end value at once.
    xTween.Kill();
    xTweenTo = to;
    if (TweenManager* tweens = TweenSystem::Of(GetWorld()))
        xTween =
            tweens->To<float>([this] { return x; }, [this](float v) { x = v; }, to, 1.0f).SetTarget(this);
    else
        x = to;
}

void CameraFreeLookGarage::OnDrag(float dx) {
    x1 = dx >= 1.0f ? 1.0f : -1.0f;
    if (x != x1)
        TweenX(x1);
    // The speed is taken from x as it is now: the ease shows on the next events.
    orbitX = x * orbitXSpeed;
    isDrag = true;
    // A coast still waiting from the last release would clear isDrag in the middle of this drag.
    if (endDragRoutine.Valid()) {
        StopRoutine(endDragRoutine);
        endDragRoutine = {};
    }
}

void CameraFreeLookGarage::OnDrag(const PointerEventData& data) {
    OnDrag(data.delta.x);
}

void CameraFreeLookGarage::OnEndDrag() {
    if (endDragRoutine.Valid())
        StopRoutine(endDragRoutine);
    endDragRoutine = StartRoutine(EndDrag());
}

// orbitX is fixed once here and does not follow x as it eases to 0. Released at x = 0.6, the
// camera turns at 30 degrees a second for half a second, about 15 degrees. With no tween system x
// is already 0, so there is no coast.
Routine CameraFreeLookGarage::EndDrag() {
    TweenX(0.0f);
    orbitX = x * orbitXSpeed;
    co_await WaitSeconds(durationAutoDrag);
    isDrag = false;
    endDragRoutine = {};
}

} // namespace game
