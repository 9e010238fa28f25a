#include "models/ModelTemplates.h"

#include "data/DataManager.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "garage/CarRider.h"
#include "models/ItemModels.h"
#include "models/ModelKit.h"
#include "packages/bike/RiderRagdoll.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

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
    auto slots = ref->All();
    const std::array<ModelMesh, 10> bones = BuildCharacterModel(id);
    for (int i = 0; i < packages::bike::BoneCount; ++i) {
        auto bone = static_cast<packages::bike::Bone>(i);
        engine::Object* o = world.CreateObject(std::string(packages::bike::BoneName(bone)), &root);
        DressObject(*o, bones[i]);
        *slots[i] = o;
    }
    PoseRider(*ref, 0.0f);
}

} // namespace

const char* ModelKindName(ModelKind kind) {
    static const char* names[ModelKindCount] = {"bike", "character", "helmet", "wheel"};
    return names[static_cast<int>(kind)];
}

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
    const int designs = kind == ModelKind::Bike        ? 8
                        : kind == ModelKind::Character ? CharacterDesignCount
                        : kind == ModelKind::Helmet    ? HelmetDesignCount
                                                       : WheelDesignCount;
    for (int i = 1; i <= designs; ++i)
        ids.push_back(i);
    return ids;
}

void PoseRider(CarRiderRef& rider, float leanDegrees) {
    using engine::Vec2;
    using packages::bike::Bone;
    using packages::bike::BonePlacement;
    std::array<BonePlacement, packages::bike::BoneCount> placed;
    for (int i = 0; i < packages::bike::BoneCount; ++i)
        placed[i] = packages::bike::SeatedBone(static_cast<Bone>(i), packages::bike::ReferenceWheelBase);
    auto at = [&placed](Bone b) -> BonePlacement& { return placed[static_cast<int>(b)]; };
    const auto end = [](const BonePlacement& p, float side) {
        return p.center + side * 0.5f * p.length * Vec2(std::cos(p.angle), std::sin(p.angle));
    };
    const auto between = [](Vec2 from, Vec2 to, float length) {
        const Vec2 d = to - from;
        return BonePlacement{0.5f * (from + to), std::atan2(d.y, d.x), length};
    };
    if (leanDegrees != 0.0f) {
        const Vec2 hip = end(at(Bone::Torso), -1.0f);
        const float a = glm::radians(-leanDegrees), c = std::cos(a), s = std::sin(a);
        const auto lean = [&](Vec2 p) {
            const Vec2 d = p - hip;
            return hip + Vec2(c * d.x - s * d.y, s * d.x + c * d.y);
        };
        const Vec2 shoulder = lean(end(at(Bone::Torso), 1.0f));
        at(Bone::Torso) = between(hip, shoulder, at(Bone::Torso).length);
        at(Bone::Head).center = lean(at(Bone::Head).center);
        for (Bone upper : {Bone::RightUpperArm, Bone::LeftUpperArm}) {
            const Bone lower = static_cast<Bone>(static_cast<int>(upper) + 1);
            const float l1 = at(upper).length, l2 = at(lower).length;
            const Vec2 hand = end(at(lower), 1.0f);
            // The elbow from the two arm lengths, bent down and back, below the line to the hand.
            const Vec2 reach = hand - shoulder;
            const float d = std::clamp(glm::length(reach), std::abs(l1 - l2) + 1e-3f, l1 + l2 - 1e-4f);
            const Vec2 u = reach / std::max(glm::length(reach), 1e-4f);
            const float along = (l1 * l1 - l2 * l2 + d * d) / (2.0f * d);
            const float out = std::sqrt(std::max(l1 * l1 - along * along, 0.0f));
            const Vec2 elbow = shoulder + u * along + Vec2(u.y, -u.x) * out;
            at(upper) = between(shoulder, elbow, l1);
            at(lower) = between(elbow, shoulder + u * d, l2);
        }
    }
    auto slots = rider.All();
    for (int i = 0; i < packages::bike::BoneCount; ++i)
        if (engine::Object* o = *slots[i]) {
            o->SetLocalPosition(engine::Vec3(placed[i].center, o->LocalPosition().z));
            o->SetLocalRotation(Shape::AboutZ(placed[i].angle));
        }
}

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
            if (resources.HasTemplate(path) || !engine::IsValidResourcePath(path))
                continue;
            switch (kind) {
            case ModelKind::Character:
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
