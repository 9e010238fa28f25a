/*
 * Builds a bike in the world from a BikeLook, either as a free-standing tree of objects or hung on
 * the bodies of a physics bike that is already there. SpawnBikeTemplate chooses the route, gets a
 * BikeModel fitted to that bike's config, and passes its objects to the same helpers for chassis,
 * wheels and rider. Each helper creates the objects and components, fills in their fields and then
 * calls the methods that use them, so the fields have to come first. CurrentBikeLook is the
 * separate step that turns the player's choices into a look.
 */
#include "models/BikeTemplate.h"

#include "data/DataManager.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "garage/CarColor.h"
#include "garage/CarItem.h"
#include "garage/CarRider.h"
#include "models/BikeModels.h"
#include "models/ItemModels.h"
#include "models/ModelTemplates.h"
#include "packages/bike/BikeAndCharacter.h"
#include "packages/bike/BikeConfig.h"
#include "packages/bike/RiderBones.h"

namespace game {

namespace {

// Null when the body has no part in this finish, and DressChassis hands that null on to CarColor.
engine::MeshRenderer* RendererOf(engine::Object& object, Finish finish) {
    engine::Object* part = object.FindChild(FinishName(finish));
    return part ? part->GetComponent<engine::MeshRenderer>() : nullptr;
}

void DressChassis(engine::Object& chassis, const BikeModel& model, const BikeLook& look, float alpha) {
    engine::World& world = chassis.GetWorld();
    engine::Object* body = world.CreateObject("Body", &chassis);
    DressObject(*body, model.body, alpha);
    engine::Object* decalObject = world.CreateObject("Decal", body);
    engine::MeshPtr decalMesh;
    // A world that does not draw, or a model without decal triangles, leaves the mesh null. The
    // renderer is still added, so CarDecal has one to point to either way.
    if (WorldDraws(world) && !model.decal.indices.empty())
        decalMesh = std::make_shared<engine::Mesh>(model.decal.FlatShaded());
    auto* decalRenderer = decalObject->AddComponent<engine::MeshRenderer>(decalMesh, nullptr);

    auto* decal = chassis.AddComponent<CarDecal>();
    decal->decalMesh = decalRenderer;
    decal->alpha = alpha;
    auto* color = chassis.AddComponent<CarColor>();
    color->colorMesh = RendererOf(*body, Finish::Paint);
    color->decal = decal;
    color->alpha = alpha;
    decal->OnCarSpawned();
    // A colour id above 0 is applied as it is; 0 goes by the bike's id instead.
    if (look.color > 0)
        color->OnChangeColor(look.color);
    else
        color->OnChangeCar(look.bike);
    // Comes last because it passes on the colour that the branch above has just set.
    decal->ShowDecal(look.decal, color->Colour());
}

// The scale goes on a mount of its own, so the wheel object, which may be a physics bike's, keeps
// its own. A radius equal to WheelModelRadius gives a scale of 1.
CarWheel* AddWheel(engine::Object& wheelObject, const BikeLook& look, float radius, float alpha) {
    engine::Object* mount = wheelObject.GetWorld().CreateObject("WheelMount", &wheelObject);
    mount->SetLocalScale(engine::Vec3(radius / WheelModelRadius));
    auto* wheel = mount->AddComponent<CarWheel>();
    wheel->source = ModelPath(ModelKind::Wheel, look.wheel);
    wheel->alpha = alpha;
    wheel->SpawnFirst();
    return wheel;
}

// With physicsBones the rider uses the bones given and the scale goes to boneScale; without them
// the mount gets its own RiderBones and is scaled itself. The rider is spawned before the helmet,
// which is linked to it and then placed by FollowHead.
CarRider* AddRider(engine::Object& riderParent, engine::Object& helmetParent, const BikeLook& look,
                   float scale, packages::bike::RiderBones* physicsBones, float alpha) {
    engine::World& world = riderParent.GetWorld();
    engine::Object* mount = world.CreateObject("RiderMount", &riderParent);
    auto* rider = mount->AddComponent<CarRider>();
    if (physicsBones) {
        rider->bones = physicsBones;
        rider->physicsBones = true;
        rider->boneScale = scale;
    } else {
        mount->SetLocalScale(engine::Vec3(scale));
        rider->bones = mount->AddComponent<packages::bike::RiderBones>();
    }
    if (DataManager* data = DataManager::Instance())
        rider->currentChar = data->GetChar(look.character);
    rider->source = ModelPath(ModelKind::Character, look.character);
    rider->alpha = alpha;
    rider->SpawnFirst();

    engine::Object* helmetMount = world.CreateObject("HelmetMount", &helmetParent);
    helmetMount->SetLocalScale(engine::Vec3(scale));
    auto* helmet = helmetMount->AddComponent<CarHelmet>();
    helmet->rider = rider;
    helmet->source = ModelPath(ModelKind::Helmet, look.helmet);
    helmet->alpha = alpha;
    helmet->SpawnFirst();
    helmet->FollowHead();
    return rider;
}

} // namespace

// A bikeId of 0 or less means the player's current bike. An id the data manager has no car for is
// kept with colour 0, and choices that are missing keep the defaults of BikeLook.
BikeLook CurrentBikeLook(int bikeId) {
    BikeLook look;
    DataManager* data = DataManager::Instance();
    if (!data) {
        if (bikeId > 0)
            look.bike = bikeId;
        return look;
    }
    CarModel* car = bikeId > 0 ? data->GetCar(bikeId, 0) : data->CurrentCar();
    if (car) {
        look.bike = car->ID;
        look.color = car->CurrentColor;
    } else if (bikeId > 0) {
        look.bike = bikeId;
    }
    if (CustomModel* c = data->CurrentChar())
        look.character = c->ID;
    if (CustomModel* h = data->CurrentHelmet())
        look.helmet = h->ID;
    if (CustomModel* w = data->CurrentWheel())
        look.wheel = w->ID;
    // The decal is the player's current one even when bikeId asks for another bike.
    look.decal = data->_player.currentDecal;
    return look;
}

engine::Object* SpawnBikeTemplate(engine::World& world, engine::Object* parent, const BikeLook& look) {
    // Done before the helpers below ask for wheels, riders and helmets by their model paths.
    RegisterModelTemplates(world);
    const float alpha = look.ghost ? 0.4f : 1.0f;
    auto* rig = parent ? parent->GetComponent<packages::bike::BikeAndCharacter>() : nullptr;
    // All three are needed: the component, a built bike and its bones. If one is missing, the
    // free-standing bike is spawned under parent instead.
    if (rig && rig->bike.Built() && rig->bones) {
        const packages::bike::BikeConfig& config = rig->bike.Config();
        const BikeModel model = BuildBikeModel(look.bike, config);
        engine::Object* chassis = parent->FindChild("Chassis");
        engine::Object* rear = parent->FindChild("RearWheel");
        engine::Object* front = parent->FindChild("FrontWheel");
        if (chassis)
            DressChassis(*chassis, model, look, alpha);
        for (engine::Object* wheel : {rear, front})
            if (wheel)
                AddWheel(*wheel, look, config.wheelRadius, alpha);
        // The rider is sized by wheel base: one 10% longer than the reference gives a scale of
        // 1.1. The helmet's mount hangs on the parent itself, not on the bones' object.
        if (look.rider)
            AddRider(rig->bones->GetObject(), *parent, look,
                     config.wheelBase / packages::bike::ReferenceWheelBase, rig->bones, alpha);
        return parent;
    }

    const packages::bike::BikeConfig config =
        packages::bike::LoadBikeConfig(look.bike, engine::Resources::ContentRoot().string());
    const BikeModel model = BuildBikeModel(look.bike, config);
    engine::Object* root = world.CreateObject("BikeTemplate", parent);
    engine::Object* chassis = world.CreateObject("Chassis", root);
    // Lifts the chassis centre to its standing height, which brings the wheels down to the root's
    // y = 0.
    chassis->SetLocalPosition({0.0f, model.rideHeight, 0.0f});
    DressChassis(*chassis, model, look, alpha);
    for (const char* name : {"RearWheel", "FrontWheel"}) {
        engine::Object* wheel = world.CreateObject(name, chassis);
        // The first letter tells the two names apart. The axles are relative to the chassis
        // centre, so the wheels are children of the chassis.
        wheel->SetLocalPosition(engine::Vec3(name[0] == 'R' ? model.rearAxle : model.frontAxle, 0.0f));
        AddWheel(*wheel, look, model.wheelRadius, alpha);
    }
    if (look.rider) {
        engine::Object* rider = world.CreateObject("Rider", chassis);
        AddRider(*rider, *chassis, look, config.wheelBase / packages::bike::ReferenceWheelBase, nullptr,
                 alpha);
    }
    return root;
}

} // namespace game
