#include "level/JX_CameraFollow.h"

#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "level/LevelRules.h"
#include "level/LevelView.h"
#include "packages/bike/Bike.h"

#include <algorithm>
#include <cmath>

namespace game {

void JX_CameraFollow::SetTarget(engine::Object* cameraObject, engine::Rigidbody* torso,
                                const packages::bike::Bike* riding) {
    camera = cameraObject;
    target = torso;
    bike = torso ? riding : nullptr;
    Reset();
}

void JX_CameraFollow::Reset() {
    samples.fill(engine::Vec2(0.0f));
    next = 0;
    count = 0;
    airSeconds = 0.0f;
    widening = 0.0f;
    wideningSpeed = 0.0f;
}

void JX_CameraFollow::AddSample(engine::Vec2 velocity) {
    samples[next] = velocity;
    next = (next + 1) % Samples;
    count = std::min(count + 1, Samples);
}

engine::Vec2 JX_CameraFollow::MeanVelocity() const {
    // An unfilled ring counts its empty slots as standing still, so a start eases in too.
    engine::Vec2 sum(0.0f);
    for (const engine::Vec2& v : samples)
        sum += v;
    return sum / static_cast<float>(Samples);
}

float JX_CameraFollow::MeanSpeed() const {
    return glm::length(MeanVelocity());
}

engine::Vec2 JX_CameraFollow::LookAhead() const {
    // Ahead along the whole mean; up and down along the latest half of it, so a drop's landing comes
    // into view while the bike is still high above it.
    engine::Vec2 recent(0.0f);
    for (int i = 1; i <= Samples / 2; ++i)
        recent += samples[static_cast<size_t>((next - i + Samples) % Samples)];
    recent /= static_cast<float>(Samples / 2);
    return CameraLookAhead({MeanVelocity().x, recent.y});
}

engine::Vec3 JX_CameraFollow::Offset() const {
    return CameraOffset(MeanSpeed());
}

float JX_CameraFollow::FieldOfView() const {
    return CameraFieldOfView + widening;
}

void JX_CameraFollow::Step(float dt) {
    if (!camera || !target || !target->GetBody())
        return;
    AddSample(target->Velocity());
    dt = std::isfinite(dt) ? std::max(dt, 0.0f) : 0.0f;
    const bool flying = bike && bike->Built() && !bike->IsGrounded();
    airSeconds = flying ? airSeconds + dt : 0.0f;
    const float wanted = CameraFlightWideningFor(airSeconds);
    widening = engine::SmoothDamp(widening, wanted, wideningSpeed,
                                  wanted >= widening ? CameraWideningEase : CameraNarrowingEase, dt);
    // Follows the drawn torso whether or not its body interpolates (RenderPosition is the last
    // step's position then), so the camera never freezes.
    engine::Vec3 torso(target->RenderPosition(), 0.0f);
    camera->SetPosition(ToView(torso + Offset()));
    if (auto* lens = camera->GetComponent<engine::Camera>()) {
        lens->view.lensShift = LookAhead();
        lens->view.fieldOfView = FieldOfView();
    }
}

} // namespace game
