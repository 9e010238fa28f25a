/*
 * Builds a bike and its jointed rider in the world's physics, mirrors each body with a child
 * object, and turns input into drive controls once per physics step. Awake does the building and
 * fills system, bones and torso; the methods that need the bodies test bike.Built() first, so
 * without a physics system the object exists but does not drive. Enabling, disabling and
 * destroying the component carries over to the bodies. The rider hangs on the bike by joints that
 * can be cut and made again while the bike lives on.
 */
#include "packages/bike/BikeAndCharacter.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "packages/bike/BikeLayers.h"
#include "packages/bike/RiderBones.h"
#include "packages/bike/TriggerFilter.h"

namespace packages::bike {

BikeAndCharacter::BikeAndCharacter(BikeConfig c) : config(std::move(c)) {}

void BikeAndCharacter::Awake() {
    system = GetWorld().GetSystem<engine::PhysicsSystem>();
    if (!system) {
        engine::Log::Warning("[Bike] No PhysicsSystem in this world; '" + GetObject().Name() +
                             "' stays a picture");
        return;
    }
    engine::Object& root = GetObject();
    if (!root.GetComponent<engine::BodyGroup>())
        root.AddComponent<engine::BodyGroup>();
    engine::Vec3 p = root.Position();
    engine::PhysicsWorld& world = system->Physics();
    bike.Build(world, config, {p.x, p.y}, &root);
    // The bike must be built first, because the rider's bones are placed from the chassis
    // transform and pinned to it. The root pointer is also the group of the bones, which lets
    // TriggerFilter recognise them as one.
    rider.Build(world, bike, config.riderMass, &root);

    auto follow = [&](const char* name, engine::Body* body, engine::Object* parent) {
        engine::Object* o = GetWorld().CreateObject(name, parent);
        o->SetPosition(engine::Vec3(body->Position(), p.z));
        o->AddComponent<engine::Rigidbody>(body);
        return o;
    };
    follow("Chassis", bike.Chassis(), &root);
    follow("RearWheel", bike.RearWheel(), &root);
    follow("FrontWheel", bike.FrontWheel(), &root);
    engine::Object* riderObject = GetWorld().CreateObject("Rider", &root);
    bones = riderObject->AddComponent<RiderBones>();
    // All() lists the slots in the order of the Bone enum, so index i addresses both; changing one
    // order alone would put bones in the wrong slots.
    auto slots = bones->All();
    for (int i = 0; i < BoneCount; ++i) {
        Bone bone = static_cast<Bone>(i);
        engine::Object* o = follow(std::string(BoneName(bone)).c_str(), rider.BoneBody(bone), riderObject);
        *slots[i] = o;
        if (bone == Bone::Head || bone == Bone::Torso)
            o->AddComponent<TriggerFilter>(BikeLayers::GroundMask(), std::string(), true);
    }
    torso = bones->Torso->GetComponent<engine::Rigidbody>();
    // Runs after the loop, since a slot still empty would be recorded as the identity rotation.
    bones->RecordRestPose();
    bones->loaded = true;
}

void BikeAndCharacter::OnEnable() {
    SetBodiesEnabled(true);
}

void BikeAndCharacter::OnDisable() {
    // While the object is being destroyed the bodies are left alone here; OnDestroy takes them
    // down.
    if (!GetObject().IsDestroyed())
        SetBodiesEnabled(false);
}

void BikeAndCharacter::SetBodiesEnabled(bool enabled) {
    for (engine::Body* b : Bodies())
        b->SetEnabled(enabled);
}

void BikeAndCharacter::OnDestroy() {
    rider.Destroy();
    bike.Destroy();
    torso = nullptr;
}

std::vector<engine::Body*> BikeAndCharacter::Bodies() const {
    std::vector<engine::Body*> out;
    if (!bike.Built())
        return out;
    out = {bike.Chassis(), bike.RearWheel(), bike.FrontWheel()};
    for (engine::Body* b : rider.Bodies())
        if (b)
            out.push_back(b);
    return out;
}

engine::Vec3 BikeAndCharacter::Position() const {
    if (!bike.Built())
        return {GetObject().Position().x, GetObject().Position().y, 0.0f};
    engine::Vec2 p = bike.Chassis()->Position();
    return {p.x, p.y, 0.0f};
}

// The order matters: rider.Place reads the chassis, so the bike moves first, and Mount does not
// move bones, so they must already be seated when it pins them. A rider still mounted keeps its
// joints.
void BikeAndCharacter::SetWorldPosition(const engine::Vec3& v) {
    GetObject().SetPosition(v);
    if (bike.Built()) {
        bike.Place({v.x, v.y});
        rider.Place(bike);
        if (!rider.Mounted())
            rider.Mount(bike);
    }
    GetObject().SetActive(true);
    if (system)
        system->SyncObjects(1.0f);
}

void BikeAndCharacter::DisconnectRider() {
    rider.Disconnect();
}

void BikeAndCharacter::FixedUpdate() {
    if (!bike.Built())
        return;
    BikeControls c;
    if (useUserInput) {
        bool throttle = false, brake = false, cw = false, ccw = false;
        // With input on but no source, all four stay false, so the brake is released, unlike the
        // input-off path below, which holds it.
        if (inputSource) {
            throttle = inputSource->SpeedUpPressed();
            brake = inputSource->BrakePressed();
            cw = inputSource->RotateClockwisePressed();
            ccw = inputSource->RotateCounterClockwisePressed();
        }
        bike.isBraking = brake;
        c = {throttle, brake, cw, ccw};
    } else {
        c.brake = bike.isBraking;
        c.brakeReverses = false;
    }
    // A crash takes away throttle and lean but leaves the brake as it was set above.
    if (bike.isCrashed) {
        c.throttle = false;
        c.rotateClockwise = c.rotateCounterClockwise = false;
    }
    lastControls = c;
    bike.Drive(c);
}

BikeAndCharacter* SpawnBike(engine::World& world, const BikeConfig& config, const engine::Vec3& position,
                            engine::Object* parent) {
    engine::Object* o = world.CreateObject("Bike" + std::to_string(config.id), parent);
    // Must come before the component is added, because Awake reads the object's position to decide
    // where the bodies are built.
    o->SetPosition(position);
    return o->AddComponent<BikeAndCharacter>(config);
}

} // namespace packages::bike
