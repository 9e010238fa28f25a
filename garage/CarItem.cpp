/*
 * Hangs item models on a bike's mounts and swaps them when a custom part is loaded. A mount
 * listens for the garage event while enabled, asks Wears whether the part is its kind, and
 * replaces its first live child with the new model. The helmet mount can also copy the pose of the
 * rider's head.
 */
#include "garage/CarItem.h"

#include "data/Model.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "garage/CarRider.h"
#include "garage/GarageEvents.h"

namespace game {

// Returns null and leaves the mount as it was when the model can't be made; OnCustomLoaded relies
// on this to decide whether the old item may go.
engine::Object* SpawnCarItem(engine::Object& mount, const std::string& path, float alpha) {
    engine::Resources& resources = mount.GetWorld().GetResources();
    if (path.empty() || !resources.HasTemplate(path)) {
        engine::Log::Warning("[CarItem] No model \"" + path + "\" for " + mount.Name() +
                             "; it stays as it is");
        return nullptr;
    }
    engine::Object* item = resources.Instantiate(path, &mount);
    if (!item)
        return nullptr;
    // The new item goes in front, so FirstCarItem finds it from now on. A caller that wants the
    // old item must fetch it before spawning.
    item->SetSiblingIndex(0);
    item->SetLocalPosition(engine::Vec3(0.0f));
    item->SetLocalRotation(glm::identity<engine::Quat>());
    if (alpha < 1.0f)
        SetCarItemAlpha(*item, alpha);
    return item;
}

engine::Object* FirstCarItem(const engine::Object& mount) {
    // A destroyed child can still be in the list, so it is passed over.
    for (size_t i = 0; i < mount.ChildCount(); ++i)
        if (engine::Object* child = mount.Child(i); child && !child->IsDestroyed())
            return child;
    return nullptr;
}

void SetCarItemAlpha(engine::Object& object, float alpha) {
    for (engine::MeshRenderer* r : object.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (!r->GetMaterial())
            continue;
        // Edits a copy, so other renderers that share the material keep their look. An alpha of 1
        // also turns blending off again.
        engine::Material m = *r->GetMaterial();
        m.color.w = alpha;
        m.blend = alpha < 1.0f ? engine::BlendMode::AlphaBlend : engine::BlendMode::Opaque;
        r->SetMaterial(engine::MakeMaterial(m));
    }
}

void CarItemMount::SpawnFirst() {
    if (spawned)
        return;
    // Set even if the spawn fails, so the default is tried once. OnCustomLoaded sets it too, which
    // stops a later SpawnFirst from adding the default on top of a chosen part.
    spawned = true;
    SpawnCarItem(GetObject(), source, alpha);
}

void CarItemMount::OnCustomLoaded(const CustomModel& model) {
    if (!Wears(model))
        return;
    spawned = true;
    // The old item goes only when the new one is there: a missing model keeps the bike dressed.
    engine::Object* old = FirstCarItem(GetObject());
    if (SpawnCarItem(GetObject(), model.Source, alpha) && old)
        engine::World::Destroy(old);
}

void CarItemMount::OnEnable() {
    garage = GarageEvents::Of(GetWorld()).OnCustomLoaded.Subscribe([this](const CustomModel& model) {
        OnCustomLoaded(model);
    });
}

void CarItemMount::OnDisable() {
    garage.Reset();
}

bool CarWheel::Wears(const CustomModel& model) const {
    return model.Type == CUSTOM_TYPE::WHEEL;
}

bool CarHelmet::Wears(const CustomModel& model) const {
    return model.Type == CUSTOM_TYPE::HELMET;
}

void CarHelmet::FollowHead() {
    // The bone is looked up on each call, so a changed rider is picked up; with no rider or head
    // the helmet stays put. Call this after the head has been posed, or the helmet trails behind
    // it.
    engine::Object* head = rider ? rider->HeadBone() : nullptr;
    if (!head)
        return;
    GetObject().SetPosition(head->Position());
    GetObject().SetRotation(head->Rotation());
}

} // namespace game
