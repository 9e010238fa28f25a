#pragma once

#include "engine/physics/PhysicsWorld.h"

#include <array>
#include <string_view>
#include <vector>

namespace packages::bike {

class Bike;

enum class Bone {
    Head,
    Torso,
    RightUpperArm,
    RightLowerArm,
    RightUpperLeg,
    RightLowerLeg,
    LeftUpperArm,
    LeftLowerArm,
    LeftUpperLeg,
    LeftLowerLeg,
};
constexpr int BoneCount = 10;
std::string_view BoneName(Bone bone);

// Where a bone sits in the seated pose of an upright bike with this wheel base, relative to the
// chassis centre: the middle of the bone, its angle (radians; the head's is the bike's) and its
// length between the joints (0 for the head). Rider models are built in this pose.
struct BonePlacement {
    engine::Vec2 center{0.0f};
    float angle = 0.0f;
    float length = 0.0f;
};
BonePlacement SeatedBone(Bone bone, float wheelBase);
// The pose is authored for this wheel base and scaled by wheelBase / ReferenceWheelBase.
constexpr float ReferenceWheelBase = 1.45f;

// The rider: ten bone bodies joined with limited revolute joints, held on the bike by mount
// joints (hips to the seat, hands to the bars, feet to the pegs). Head and torso are the
// crash bodies: their touches of the ground end the ride.
class RiderRagdoll {
public:
    RiderRagdoll() = default;
    RiderRagdoll(const RiderRagdoll&) = delete;
    RiderRagdoll& operator=(const RiderRagdoll&) = delete;
    ~RiderRagdoll();

    void Build(engine::PhysicsWorld& world, const Bike& bike, float mass, const void* group);
    void Destroy();

    // Recreates the mount joints for the bones where they are now.
    void Mount(const Bike& bike);
    // Destroys the mount joints; idempotent.
    void Disconnect();
    bool Mounted() const { return !mounts.empty(); }

    // Puts every bone back in its seated pose on the bike as it stands now, at rest.
    void Place(const Bike& bike);

    engine::Body* BoneBody(Bone bone) const { return bones[static_cast<int>(bone)]; }
    const std::array<engine::Body*, BoneCount>& Bodies() const { return bones; }

private:
    engine::PhysicsWorld* world = nullptr;
    std::array<engine::Body*, BoneCount> bones{};
    std::vector<uint32_t> mounts;
};

} // namespace packages::bike
