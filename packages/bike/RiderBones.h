#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

#include <array>

namespace engine {
class Object;
}

namespace packages::bike {

// The ten bone transforms the ragdoll drives; a character model is dressed onto them.
class RiderBones : public engine::Behaviour {
public:
    engine::Object* Head = nullptr;
    engine::Object* Torso = nullptr;
    engine::Object* RightUpperArm = nullptr;
    engine::Object* RightLowerArm = nullptr;
    engine::Object* RightUpperLeg = nullptr;
    engine::Object* RightLowerLeg = nullptr;
    engine::Object* LeftUpperArm = nullptr;
    engine::Object* LeftLowerArm = nullptr;
    engine::Object* LeftUpperLeg = nullptr;
    engine::Object* LeftLowerLeg = nullptr;
    bool loaded = false;

    std::array<engine::Object**, 10> All() {
        return {&Head,          &Torso,        &RightUpperArm, &RightLowerArm, &RightUpperLeg,
                &RightLowerLeg, &LeftUpperArm, &LeftLowerArm,  &LeftUpperLeg,  &LeftLowerLeg};
    }
    // Remembers each bone's current local rotation as the rest pose.
    void RecordRestPose();
    const std::array<engine::Quat, 10>& RestPose() const { return restPose; }

private:
    std::array<engine::Quat, 10> restPose{};
};

} // namespace packages::bike
