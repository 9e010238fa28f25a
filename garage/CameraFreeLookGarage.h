#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {
struct PointerEventData;
}

namespace game {

// Where the garage camera circles: around target at radius and height, looking at target +
// lookAtOffset. Only the horizontal angle (degrees) moves; angle 0 looks along +Z.
struct OrbitRig {
    engine::Vec3 target{0.0f};
    float radius = 3.8f;
    float height = 1.4f;
    engine::Vec3 lookAtOffset{0.0f, 0.7f, 0.0f};
    float fieldOfView = 40.0f;
    float angle = 0.0f;
    // Framing: the camera aims this far to the side of the look-at point (metres, along its right),
    // so the bike sits in the part of the screen the buttons leave free.
    float sideShift = 0.0f;

    // Adds degrees, kept within [0, 360) so the angle never loses precision.
    void Turn(float degrees);
    engine::Vec3 Position() const;
    engine::Vec3 LookAt() const;
};

// The garage camera: it circles the bike slowly on its own and follows the player's drags, then
// coasts at the release speed for a moment before the slow circling takes over again. It moves on
// the physics step, so it holds still while the game clock is stopped.
class CameraFreeLookGarage : public engine::Behaviour {
public:
    OrbitRig rig;
    float orbitXSpeedAuto = 1.0f;
    float orbitXSpeed = 50.0f;
    float durationAutoDrag = 0.5f;

    float orbitX = 0.0f;
    bool isDrag = false;
    engine::RoutineHandle endDragRoutine;

    // The live garage camera, or null outside the garage.
    static CameraFreeLookGarage* Find(engine::World& world);

    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // dx: the pointer's horizontal movement since the previous drag event.
    void OnDrag(float dx);
    void OnDrag(const engine::PointerEventData& data);
    void OnEndDrag();
    engine::Routine EndDrag();

    float xValue() const { return x; }
    void xValue(float value) { x = value; }
    float Target() const { return x1; }

    // Puts the camera object where the rig says.
    void Apply();

private:
    void TweenX(float to);

    float x = 0.0f;
    float x1 = 0.0f;
    engine::TweenHandle xTween;
    float xTweenTo = 0.0f;
};

} // namespace game
