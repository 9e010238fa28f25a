/*
 * Gives the objects of a course their behaviour when the bike or its rider touches them, and
 * builds some of their colliders. A touch mostly ends in a call to the LevelController singleton,
 * which is looked up at the time of use and may be null. Hazards have no crash handling of their
 * own: DeadZone calls the rider's CharacterCollider, so a single flag guards both ways of
 * crashing. The loop ring instead polls the bike on each physics step and switches its own
 * collision on and off.
 */
#include "level/LevelObjects.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/TweenSystem.h"
#include "level/LevelController.h"
#include "level/LevelView.h"
#include "packages/bike/BikeAndCharacter.h"

#include <cmath>

namespace game {

namespace {

void PlayOneShot(engine::Object& at, const std::string& clip) {
    engine::World& world = at.GetWorld();
    if (!world.GetSystem<engine::AudioSystem>())
        return;
    // The sound source is added on first use and then reused by later clips on the same object.
    auto* source = at.GetComponent<engine::SoundSource>();
    if (!source)
        source = at.AddComponent<engine::SoundSource>();
    source->Play(clip);
}

} // namespace

void ColliderShapes::Awake() {
    auto* rb = GetObject().GetComponent<engine::Rigidbody>();
    if (!rb || !rb->GetBody())
        return;
    for (const Shape& s : shapes) {
        engine::Collider* c = nullptr;
        switch (s.kind) {
        case Shape::Box:
            c = rb->AddBox(s.halfSize, s.def, s.center);
            break;
        case Shape::Circle:
            c = rb->AddCircle(s.radius, s.def, s.center);
            break;
        case Shape::Chain:
            c = rb->AddChain(s.points, true, s.surface, s.def);
            break;
        }
        // One entry is pushed per shape, in order, so colliders[i] belongs to shapes[i].
        colliders.push_back(c);
    }
}

void CheckPoint::OnEnter(const engine::TriggerEvent&) {
    // The first touch switches the object off below, so a second body of the same bike arriving
    // later stops here.
    if (!GetObject().ActiveInHierarchy())
        return;
    if (auto* controller = LevelController::instance()) {
        // The object sits in view coordinates while the respawn point is kept in the course's,
        // hence the conversion. The pointer is to a local and is valid only during the call.
        engine::Vec3 stand = FromView(GetObject().Position());
        controller->SavePoint(&stand);
    }
    PlayOneShot(GetObject(), "sfx/checkpoint");
    GetObject().SetActive(false);
}

void Coin::OnEnter(const engine::TriggerEvent&) {
    // A bike enters with its wheels, chassis and rider: only the first touch counts.
    if (collected)
        return;
    collected = true;
    PlayOneShot(GetObject(), coinSound);
    if (auto* controller = LevelController::instance())
        controller->SavePoint();
    engine::Object& self = GetObject();
    // Runs when the rise ends, so CoinCollected goes up about 0.25 s after the touch. The
    // controller is looked up again because it may have gone by then.
    auto count = [&self] {
        if (auto* controller = LevelController::instance())
            controller->CoinCollected++;
        engine::World::Destroy(&self);
    };
    // With no tween system nothing would ever call count, so the coin is counted and destroyed at
    // once.
    if (!self.GetWorld().GetSystem<engine::TweenSystem>()) {
        count();
        return;
    }
    engine::DOBlendableMove(self, engine::Vec3(0, Rise, 0), RiseTime)
        .SetEase(engine::Ease::OutSine)
        .OnComplete(count);
}

void CharacterCollider::Start() {
    if (!bikeControl)
        bikeControl = GetObject().GetComponentInParent<packages::bike::BikeAndCharacter>();
}

void CharacterCollider::OnEnter(const engine::TriggerEvent&) {
    if (bikeDisconnect)
        return;
    // Set before anything else happens, so head and torso landing together start one CrashCar
    // routine. Reset must clear it before the same rider can crash again.
    bikeDisconnect = true;
    // A touch can come before Start has run, so the lookup is repeated here.
    if (!bikeControl)
        bikeControl = GetObject().GetComponentInParent<packages::bike::BikeAndCharacter>();
    if (bikeControl)
        bikeControl->DisconnectRider();
    if (auto* particles = GetObject().GetComponentInChildren<engine::ParticleSystem>()) {
        if (bikeControl && bikeControl->torso)
            particles->emitter.SetPosition(ToView(engine::Vec3(bikeControl->torso->RenderPosition(), 0.0f)));
        particles->emitter.Burst(24);
    }
    PlayOneShot(GetObject(), crashSound);
    if (auto* controller = LevelController::instance())
        StartRoutine(controller->CrashCar());
}

void DeadZone::OnEnter(const engine::TriggerEvent& other) {
    auto* controller = LevelController::instance();
    packages::bike::BikeAndCharacter* bike = controller ? controller->bikeAndCharacter : nullptr;
    if (!bike)
        return;
    // Calling the rider's own handler keeps the bikeDisconnect check in force: a bike that falls
    // into water after a crash does not crash twice.
    if (auto* rider = bike->GetObject().GetComponentInChildren<CharacterCollider>(true))
        rider->OnEnter(other);
}

void Rotate::Start() {
    angles = GetObject().EulerAngles();
    started = true;
}

void Rotate::Update() {
    if (!started)
        Start();
    angles += axis * (degreesPerSecond * GetWorld().Time().DeltaTime());
    // glm::mod floors, so the result stays in 0 to 360 for backward spins too (-10 becomes 350),
    // and the angles don't grow until float precision suffers.
    angles = glm::mod(angles, engine::Vec3(360.0f));
    GetObject().SetEulerAngles(angles);
}

void FinishTrigger::OnEnter(const engine::TriggerEvent& other) {
    // The first body of a bike stores its group and the rest of that bike is ignored until
    // ResetGoal. A null group equals the initial value and raises nothing.
    if (reachedBy == other.otherGroup)
        return;
    reachedBy = other.otherGroup;
    OnGoalReached.Raise();
}

void Looping2D::Awake() {
    auto* rb = GetObject().GetComponent<engine::Rigidbody>();
    if (!rb || !rb->GetBody())
        return;
    std::vector<engine::Vec2> points;
    const int n = 96;
    for (int i = 0; i < n; ++i) {
        // Starts at the bottom and runs counter-clockwise: i = 0 gives (0, 0), i = 24 gives (R, R)
        // and i = 48 gives (0, 2R). The body's origin is therefore the lowest point of the ring,
        // which FixedUpdate relies on.
        float a = -glm::half_pi<float>() + glm::two_pi<float>() * static_cast<float>(i) / n;
        points.push_back({Radius * std::cos(a), Radius + Radius * std::sin(a)});
    }
    ring = rb->AddChain(points, true, engine::ChainSurface::Hole, engine::ColliderDef{.friction = 0.9f});
}

void Looping2D::FixedUpdate() {
    if (!ring)
        return;
    auto* controller = LevelController::instance();
    packages::bike::BikeAndCharacter* bike = controller ? controller->bikeAndCharacter : nullptr;
    if (!bike || !bike->bike.Built()) {
        ring->SetCollisionEnabled(true);
        topPassed = false;
        return;
    }
    engine::Vec2 base = ring->body->Position();
    engine::Vec2 p = bike->bike.Chassis()->Position() - base;
    const float r = Radius;
    // Over the top means within the ring's width, more than 0.4 R above its centre and upside
    // down. Height alone would also accept a bike jumping past upright.
    if (std::abs(p.x) < r && p.y > 1.4f * r && bike->IsUpsideDown())
        topPassed = true;
    // A bike that climbed the right side comes down the left. Once it is below 0.6 R the ring
    // stops colliding, so it can roll on to the right through the wall it rode up.
    if (topPassed && p.y < 0.6f * r && p.x > -r && p.x < 0.5f * r)
        ring->SetCollisionEnabled(false);
    // Back behind the ring (a respawn) or well past it: the ring is whole again.
    if (p.x > r + 2.0f || p.x < -r - 2.0f) {
        ring->SetCollisionEnabled(true);
        topPassed = false;
    }
}

} // namespace game
