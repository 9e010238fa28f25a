/*
 * Gives catalogue items their ids and resource paths, and registers templates that build
 * characters, helmets and wheels in code. RegisterModelTemplates asks ModelIds for the ids and
 * ModelPath for each path, then stores a builder that makes its geometry only when the template is
 * run. The ids and paths come from DataManager if it exists at that moment, so it should be filled
 * before registering; otherwise the built-in designs are listed.
 */
#include "models/ModelTemplates.h"

#include "data/DataManager.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "garage/CarRider.h"
#include "models/ItemModels.h"
#include "models/ModelKit.h"
#include "packages/bike/RiderRagdoll.h"

namespace game {

namespace {

// Bikes give null here, so ModelPath always forms their path from the kind and id.
CustomModel* Record(ModelKind kind, int id) {
    DataManager* data = DataManager::Instance();
    if (!data)
        return nullptr;
    switch (kind) {
    case ModelKind::Character:
        return data->GetChar(id);
    case ModelKind::Helmet:
        return data->GetHelmet(id);
    case ModelKind::Wheel:
        return data->GetWheel(id);
    case ModelKind::Bike:
        break;
    }
    return nullptr;
}

void BuildCharacter(engine::Object& root, int id) {
    engine::World& world = root.GetWorld();
    auto* ref = root.AddComponent<CarRiderRef>();
    // The slots, the built meshes and the Bone values share one index, so all three must keep the
    // same order.
    auto slots = ref->All();
    const std::array<ModelMesh, 10> bones = BuildCharacterModel(id);
    for (int i = 0; i < packages::bike::BoneCount; ++i) {
        auto bone = static_cast<packages::bike::Bone>(i);
        engine::Object* o = world.CreateObject(std::string(packages::bike::BoneName(bone)), &root);
        packages::bike::BonePlacement p =
            packages::bike::SeatedBone(bone, packages::bike::ReferenceWheelBase);
        o->SetLocalPosition(engine::Vec3(p.center, 0.0f));
        o->SetLocalRotation(Shape::AboutZ(p.angle));
        DressObject(*o, bones[i]);
        *slots[i] = o;
    }
}

} // namespace

// These names are also part of the default paths, so changing one moves every default path of that
// kind.
const char* ModelKindName(ModelKind kind) {
    static const char* names[ModelKindCount] = {"bike", "character", "helmet", "wheel"};
    return names[static_cast<int>(kind)];
}

// Ids without a record are skipped, so the list can have gaps: a total of 3 with no record for 2
// gives 1 and 3.
std::vector<int> ModelIds(ModelKind kind) {
    std::vector<int> ids;
    if (DataManager* data = DataManager::Instance()) {
        switch (kind) {
        case ModelKind::Bike:
            for (int i = 1; i <= data->TotalCar(); ++i)
                if (data->GetCar(i, 0))
                    ids.push_back(i);
            break;
        case ModelKind::Character:
        case ModelKind::Helmet:
        case ModelKind::Wheel: {
            const int total = kind == ModelKind::Character ? data->TotalChar()
                              : kind == ModelKind::Helmet  ? data->TotalHelmet()
                                                           : data->TotalWheel();
            for (int i = 1; i <= total; ++i)
                if (Record(kind, i))
                    ids.push_back(i);
            break;
        }
        }
        if (!ids.empty())
            return ids;
    }
    // Reached without a DataManager and also when its catalogue yields no ids, so the list is
    // never empty.
    const int designs = kind == ModelKind::Bike        ? 8
                        : kind == ModelKind::Character ? CharacterDesignCount
                        : kind == ModelKind::Helmet    ? HelmetDesignCount
                                                       : WheelDesignCount;
    for (int i = 1; i <= designs; ++i)
        ids.push_back(i);
    return ids;
}

// A record's own Source wins. Without one, wheel 3 becomes "models/wheels/3.json".
std::string ModelPath(ModelKind kind, int id) {
    if (CustomModel* item = Record(kind, id); item && !item->Source.empty())
        return item->Source;
    return std::string("models/") + ModelKindName(kind) + "s/" + std::to_string(id) + ".json";
}

void RegisterModelTemplates(engine::World& world) {
    engine::Resources& resources = world.GetResources();
    for (ModelKind kind : {ModelKind::Character, ModelKind::Helmet, ModelKind::Wheel}) {
        for (int id : ModelIds(kind)) {
            std::string path = ModelPath(kind, id);
            // The first registration of a path stays. Calling this again adds no duplicates, and
            // items that share a Source share the template of the lowest id listed.
            if (resources.HasTemplate(path) || !engine::IsValidResourcePath(path))
                continue;
            switch (kind) {
            case ModelKind::Character:
                // The id is captured by value because the builder runs after this loop's variables
                // are gone.
                resources.RegisterTemplate(path, [id](engine::Object& root) { BuildCharacter(root, id); });
                break;
            case ModelKind::Helmet:
                resources.RegisterTemplate(
                    path, [id](engine::Object& root) { DressObject(root, BuildHelmetModel(id)); });
                break;
            case ModelKind::Wheel:
                resources.RegisterTemplate(
                    path, [id](engine::Object& root) { DressObject(root, BuildWheelModel(id)); });
                break;
            case ModelKind::Bike:
                break;
            }
        }
    }
}

} // namespace game
