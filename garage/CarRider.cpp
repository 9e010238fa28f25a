/*
 * Builds the rider model under the mount and ties its bones to the bone set, for the first spawn
 * and for garage swaps alike. Both go through AddCarRider, which drops the old model only once the
 * new one has spawned with a CarRiderRef. The garage subscription lives from OnEnable to
 * OnDisable.
 */
#include "garage/CarRider.h"

#include "data/Model.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "garage/CarItem.h"
#include "garage/GarageEvents.h"
#include "packages/bike/RiderBones.h"

namespace game {

void CarRider::SpawnFirst() {
    if (spawned)
        return;
    spawned = true;
    AddCarRider(source, true);
}

bool CarRider::AddCarRider(const std::string& path, bool memory) {
    // Looked up before the spawn, because the new model becomes the first child and would be
    // returned instead.
    engine::Object* old = FirstCarItem(GetObject());
    // The set counts as not loaded while its pointers change; a failed spawn turns it back on if a
    // rider was already worn.
    if (bones)
        bones->loaded = false;
    engine::Object* rider = SpawnCarItem(GetObject(), path, alpha);
    CarRiderRef* ref = rider ? rider->GetComponent<CarRiderRef>() : nullptr;
    if (!ref) {
        if (rider)
            engine::World::Destroy(rider);
        if (bones)
            bones->loaded = riderRef != nullptr;
        return false;
    }
    if (old)
        engine::World::Destroy(old);
    riderRef = ref;
    if (bones) {
        auto from = ref->All();
        auto to = bones->All();
        for (size_t i = 0; i < from.size(); ++i) {
            engine::Object* bone = *from[i];
            if (!physicsBones) {
                *to[i] = bone;
            } else if (bone && *to[i]) {
                // The ragdoll moves the set's bones; the rider's own ride on them.
                bone->SetParent(*to[i], false);
                bone->SetLocalPosition(engine::Vec3(0.0f));
                bone->SetLocalRotation(glm::identity<engine::Quat>());
                bone->SetLocalScale(engine::Vec3(boneScale));
            }
        }
        // Garage swaps pass memory as false, so the rest pose recorded with the first rider stays
        // in force.
        if (memory && !physicsBones)
            bones->RecordRestPose();
        bones->loaded = true;
    }
    return true;
}

void CarRider::OnCustomLoaded(const CustomModel& model) {
    // A level's rider is part of the physics rig and is never swapped.
    if (model.Type != CUSTOM_TYPE::CHARACTER || &model == currentChar || physicsBones)
        return;
    // A swap that arrives before Start counts as the first spawn, so source is not spawned on top
    // of it.
    spawned = true;
    if (AddCarRider(model.Source, false))
        currentChar = &model;
}

engine::Object* CarRider::HeadBone() const {
    return riderRef ? riderRef->HeadBone : nullptr;
}

void CarRider::OnEnable() {
    garage = GarageEvents::Of(GetWorld()).OnCustomLoaded.Subscribe([this](const CustomModel& model) {
        OnCustomLoaded(model);
    });
}

void CarRider::OnDisable() {
    garage.Reset();
}

} // namespace game
