#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "packages/bike/Bike.h"
#include "packages/bike/BikeConfig.h"
#include "packages/bike/IBikeInput.h"
#include "packages/bike/RiderRagdoll.h"

#include <string>
#include <vector>

namespace engine {
class Object;
class PhysicsSystem;
class Rigidbody;
class World;
} // namespace engine

namespace packages::bike {

class RiderBones;

// The bike with its rider, on the root of a spawned bike. Builds the bodies where its object
// stands when it wakes, polls the input source once per physics step and drives the bike.
// Child objects "Chassis", "RearWheel", "FrontWheel" and "Rider" (with the ten bones) follow
// the bodies.
class BikeAndCharacter : public engine::Behaviour {
public:
    explicit BikeAndCharacter(BikeConfig config = {});

    Bike bike;
    // Off: no input is read; throttle and lean count as released and the brake state holds.
    bool useUserInput = true;
    IBikeInput* inputSource = nullptr;
    void SetInputSource(IBikeInput* source) { inputSource = source; }

    // The rider's torso body (camera target); null before Awake.
    engine::Rigidbody* torso = nullptr;
    RiderBones* bones = nullptr;

    // The chassis position at z 0.
    engine::Vec3 Position() const;
    // Places the whole rig upright, at rest, with its chassis at v, remounting a fallen rider,
    // and activates it.
    void SetWorldPosition(const engine::Vec3& v);
    // Frees the rider from the bike; idempotent.
    void DisconnectRider();
    bool RiderConnected() const { return rider.Mounted(); }

    bool IsGrounded() const { return bike.IsGrounded(); }
    bool IsUpsideDown() const { return bike.IsUpsideDown(); }
    float Speed() const { return bike.Speed(); }

    // The controls applied in the last step (after input and crash rules).
    const BikeControls& LastControls() const { return lastControls; }
    RiderRagdoll& Rider() { return rider; }
    const RiderRagdoll& Rider() const { return rider; }
    std::vector<engine::Body*> Bodies() const;
    engine::PhysicsSystem* Physics() const { return system; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void SetBodiesEnabled(bool enabled);

    BikeConfig config;
    RiderRagdoll rider;
    engine::PhysicsSystem* system = nullptr;
    BikeControls lastControls;
};

// Creates a bike object named "Bike<id>" at position (under parent, if given) and builds it.
BikeAndCharacter* SpawnBike(engine::World& world, const BikeConfig& config, const engine::Vec3& position,
                            engine::Object* parent = nullptr);

} // namespace packages::bike
