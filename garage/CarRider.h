#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

#include <array>
#include <string>

namespace engine {
class Object;
}
namespace packages::bike {
class RiderBones;
}

namespace game {

struct CustomModel;

// On the root of every rider (character) model: its ten bones.
class CarRiderRef : public engine::Behaviour {
public:
    engine::Object* HeadBone = nullptr;
    engine::Object* TorsoBone = nullptr;
    engine::Object* RightUpperArmBone = nullptr;
    engine::Object* RightLowerArmBone = nullptr;
    engine::Object* RightUpperLegBone = nullptr;
    engine::Object* RightLowerLegBone = nullptr;
    engine::Object* LeftUpperArmBone = nullptr;
    engine::Object* LeftLowerArmBone = nullptr;
    engine::Object* LeftUpperLegBone = nullptr;
    engine::Object* LeftLowerLegBone = nullptr;

    // In the order of the bike package's bone set (head, torso, right arm, right leg, left arm, left leg).
    std::array<engine::Object**, 10> All() {
        return {&HeadBone,          &TorsoBone,         &RightUpperArmBone, &RightLowerArmBone,
                &RightUpperLegBone, &RightLowerLegBone, &LeftUpperArmBone,  &LeftLowerArmBone,
                &LeftUpperLegBone,  &LeftLowerLegBone};
    }
};

// The rider mount of a bike: its first child is the rider model. It spawns the chosen character
// once and wires its bones to the bone set; in the garage it swaps the rider when a different
// character is shown (the one already worn is kept).
//
// The bone set is either the bike model's own (the garage, thumbnails: the rider's bones become
// the set's) or a physics rider's (a level: the set's bones are moved by the ragdoll, and the
// rider's bones ride on them, scaled by boneScale).
class CarRider : public engine::Behaviour {
public:
    packages::bike::RiderBones* bones = nullptr;
    CarRiderRef* riderRef = nullptr;
    // The character record worn (null when dressed from a bare template path).
    const CustomModel* currentChar = nullptr;
    // The template the first rider is spawned from.
    std::string source;
    bool physicsBones = false;
    float boneScale = 1.0f;
    float alpha = 1.0f;

    void SpawnFirst();
    // Spawns a rider from the template at path and wires its bones; memory: record its pose as the
    // rest pose. False (the rider worn stays) when there is no such template.
    bool AddCarRider(const std::string& path, bool memory);
    void OnCustomLoaded(const CustomModel& model);
    engine::Object* HeadBone() const;

    void Start() override { SpawnFirst(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Subscription garage;
    bool spawned = false;
};

} // namespace game
