// The bike model and its dressing parts, headless: no GL, no data manager (the templates are the
// built-in designs under their catalogue paths), a manual clock.
#include "models/BikeTemplate.h"

#include "data/Model.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "garage/CarColor.h"
#include "garage/CarItem.h"
#include "garage/CarRider.h"
#include "garage/GarageEvents.h"
#include "models/ModelTemplates.h"
#include "packages/bike/RiderBones.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Builds a catalogue record whose Source is derived from its type and id. HELMET and WHEEL have
// their own branch, and whatever else is passed falls through to a character path. A test that
// needs a colour or decal record therefore has to fill in the fields itself.
CustomModel Item(CUSTOM_TYPE type, int id) {
    CustomModel m;
    m.ID = id;
    m.Type = type;
    const ModelKind kind = type == CUSTOM_TYPE::HELMET  ? ModelKind::Helmet
                           : type == CUSTOM_TYPE::WHEEL ? ModelKind::Wheel
                                                        : ModelKind::Character;
    m.Source = ModelPath(kind, id);
    return m;
}

// The members are initialized in the order they are declared: the world first, then the holder
// created in it, while the bike stays null until the constructor body spawns it. Moving `world`
// below `holder` would use it before it exists.
struct Garage {
    engine::World world;
    engine::Object* holder = world.CreateObject("Holder");
    engine::Object* bike = nullptr;

    explicit Garage(BikeLook look = {}) {
        // The holder is moved and turned away from the origin so that local zero and world zero
        // are different places. A bike spawned at the world origin would otherwise pass the local
        // position checks.
        holder->SetPosition({3, 1, 2});
        holder->SetLocalEulerAngles({0, 40, 0});
        bike = SpawnBikeTemplate(world, holder, look);
        // One step passes before a test looks at the bike, because components put on their first
        // item during a step and not when they are added.
        world.Step(0.02);
    }
    engine::Object* Mount(const char* path) const { return bike->FindByPath(path); }
    // The mount is dereferenced unchecked, so the path must exist on this bike. The result may
    // still be null when the mount is empty, which is why callers assert on it before they use it.
    engine::Object* Worn(const char* path) const { return FirstCarItem(*Mount(path)); }
    CarRider* Rider() const { return Mount("Chassis/Rider/RiderMount")->GetComponent<CarRider>(); }
    // Goes through the event set of this world, as the garage's listeners do. The swap has
    // happened by the time Raise returns, so the tests compare items right after this call without
    // a step.
    void Show(const CustomModel& item) { GarageEvents::Of(world).OnCustomLoaded.Raise(item); }
};

constexpr const char* Helmet = "Chassis/HelmetMount";
constexpr const char* RearWheel = "Chassis/RearWheel/WheelMount";
constexpr const char* FrontWheel = "Chassis/FrontWheel/WheelMount";
constexpr const char* Rider = "Chassis/Rider/RiderMount";

TEST(BikeTemplate, StandsAtLocalZeroWithEveryItemOnItsMountAtLocalZero) {
    BikeLook look;
    // Each kind gets a different id, so an item that landed on the wrong mount shows up as a wrong
    // name. The two wheel mounts share the 5.
    look.helmet = 3;
    look.wheel = 5;
    look.character = 2;
    Garage g(look);
    ASSERT_NE(g.bike, nullptr);
    EXPECT_EQ(g.bike->Parent(), g.holder);
    EXPECT_EQ(g.bike->LocalPosition(), engine::Vec3(0.0f));
    struct Case {
        const char* mount;
        std::string item;
    } cases[] = {{Helmet, "3.json"}, {RearWheel, "5.json"}, {FrontWheel, "5.json"}, {Rider, "2.json"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mount);
        engine::Object* item = g.Worn(c.mount);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Name(), c.item);
        EXPECT_EQ(item->LocalPosition(), engine::Vec3(0.0f));
        EXPECT_EQ(item->LocalRotation(), glm::identity<engine::Quat>());
    }
    // The wheels stand on the holder's floor.
    engine::Object* rear = g.Mount("Chassis/RearWheel");
    // The wheel's centre must stand one radius above the holder's floor, and the radius grows with
    // the mount's scale. At scale 1 that is 0.36 in the holder's space, which is 1.36 in the world
    // because the holder stands at y = 1. Hence the conversion back to local space below.
    const float radius = 0.36f * rear->FindChild("WheelMount")->LocalScale().y;
    EXPECT_NEAR(g.holder->InverseTransformPoint(rear->Position()).y, radius, 1e-4f);

    BikeLook alone;
    // Without a rider the bike has neither a rider mount nor a helmet mount. The second bike
    // stands under the same holder, so it is searched through `bare`; the fixture's Mount() looks
    // only at the first bike.
    alone.rider = false;
    engine::Object* bare = SpawnBikeTemplate(g.world, g.holder, alone);
    EXPECT_EQ(bare->FindByPath(Rider), nullptr);
    EXPECT_EQ(bare->FindByPath(Helmet), nullptr);
}

TEST(BikeTemplate, HelmetAndWheelsSwapOnEveryEventOfTheirKindEvenForTheSameItem) {
    Garage g;
    for (const char* mount : {Helmet, RearWheel, FrontWheel}) {
        SCOPED_TRACE(mount);
        // This compares pointers, not text. It works because the list above holds the very pointer
        // stored in the constant.
        const CUSTOM_TYPE type = mount == Helmet ? CUSTOM_TYPE::HELMET : CUSTOM_TYPE::WHEEL;
        const CustomModel item = Item(type, 4);
        // A wheel event dresses both wheels, so the rear pass already leaves 4.json on the front
        // one. In the front pass `before` is thus a 4.json too, and only the pointer comparison
        // shows that a swap took place.
        engine::Object* before = g.Worn(mount);
        g.Show(item);
        engine::Object* first = g.Worn(mount);
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first, before);
        // The replaced item is asked before the next step, while the object is only marked as
        // destroyed and can still be read.
        EXPECT_TRUE(before->IsDestroyed());
        EXPECT_EQ(first->Name(), "4.json");
        g.Show(item); // the same record again still swaps
        EXPECT_NE(g.Worn(mount), first);
        g.world.Step(0.02);
        // Two swaps have put three items on this mount in turn. Counting after the step proves
        // that the two replaced ones really left it.
        EXPECT_EQ(g.Mount(mount)->ChildCount(), 1u);
    }
}

TEST(BikeTemplate, TheRiderSwapsOnlyForADifferentRecordAndKeepsTheFirstRestPose) {
    Garage g;
    CarRider* rider = g.Rider();
    packages::bike::RiderBones* bones = rider->bones;
    ASSERT_NE(bones, nullptr);
    EXPECT_TRUE(bones->loaded);
    // The pose memorized from the first rider (leaning, so a re-recorded pose would differ).
    bones->Torso->SetLocalRotation(glm::angleAxis(0.7f, engine::Vec3(0, 0, 1)));
    bones->RecordRestPose();
    // Plain `auto` keeps a copy of the pose as it is now, so the check after two rider changes
    // compares against these values and not against the live ones.
    const auto rest = bones->RestPose();
    engine::Object* first = g.Worn(Rider);
    EXPECT_EQ(bones->Head, rider->riderRef->HeadBone);

    const CustomModel lena = Item(CUSTOM_TYPE::CHARACTER, 2);
    g.Show(lena);
    engine::Object* second = g.Worn(Rider);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->Name(), "2.json");
    // The comparison is by address: the rider holds on to the record that was raised, not to a
    // copy of it. The record therefore has to outlive the time it is worn.
    EXPECT_EQ(rider->currentChar, &lena);
    EXPECT_EQ(bones->Head, second->GetComponent<CarRiderRef>()->HeadBone);
    // The rider keeps a pointer to the record it wears (catalogue records live as long as the game).
    const CustomModel rex = Item(CUSTOM_TYPE::CHARACTER, 3);
    g.Show(rex);
    EXPECT_EQ(bones->RestPose(), rest);
    EXPECT_TRUE(bones->loaded);

    const CustomModel* worn = rider->currentChar;
    engine::Object* now = g.Worn(Rider);
    // Raises the same object the rider already points to. Unlike the helmet and the wheels, which
    // swap on each event of their kind, the rider must leave its item alone here.
    g.Show(*worn); // the record already worn
    EXPECT_EQ(g.Worn(Rider), now);
    // The helmet follows the new rider's head.
    g.world.Step(0.02);
    EXPECT_LT(glm::length(g.Mount(Helmet)->Position() - rider->HeadBone()->Position()), 1e-4f);
}

TEST(BikeTemplate, ItemsOfAnotherKindChangeNothing) {
    Garage g;
    engine::Object* helmet = g.Worn(Helmet);
    engine::Object* wheel = g.Worn(RearWheel);
    engine::Object* rider = g.Worn(Rider);
    for (CUSTOM_TYPE other :
         {CUSTOM_TYPE::COLOR, CUSTOM_TYPE::DECAL, CUSTOM_TYPE::VOLANT, CUSTOM_TYPE::NONE}) {
        CustomModel item;
        item.Type = other;
        item.ID = 2;
        // The path names a real helmet, so a listener that ignored the type would load it and fail
        // the test. Only the type can be the reason that nothing changes.
        item.Source = ModelPath(ModelKind::Helmet, 2);
        g.Show(item);
    }
    EXPECT_EQ(g.Worn(Helmet), helmet);
    EXPECT_EQ(g.Worn(RearWheel), wheel);
    EXPECT_EQ(g.Worn(Rider), rider);
    g.Show(Item(CUSTOM_TYPE::HELMET, 2));
    EXPECT_EQ(g.Worn(RearWheel), wheel);
    EXPECT_EQ(g.Worn(Rider), rider);
    g.Show(Item(CUSTOM_TYPE::CHARACTER, 2));
    EXPECT_EQ(g.Worn(RearWheel), wheel);
    // Asks only that some helmet is worn. The pointer in `helmet` is out of date since the helmet
    // event above replaced that item.
    EXPECT_NE(g.Worn(Helmet), nullptr);
}

TEST(BikeTemplate, AMissingModelNeverCrashesAndLaterItemsStillDress) {
    engine::World world;
    // No bike is spawned in this test, so the templates are registered by hand before a component
    // asks for one.
    RegisterModelTemplates(world);
    engine::Object* mount = world.CreateObject("HelmetMount");
    auto* helmet = mount->AddComponent<CarHelmet>();
    // The source is set between adding the component and the first step, since that step is when
    // the component tries to spawn it.
    helmet->source = "models/helmets/99.json";
    world.Step(0.02);
    EXPECT_EQ(FirstCarItem(*mount), nullptr);

    CustomModel good = Item(CUSTOM_TYPE::HELMET, 2);
    GarageEvents::Of(world).OnCustomLoaded.Raise(good);
    engine::Object* worn = FirstCarItem(*mount);
    ASSERT_NE(worn, nullptr); // the first spawn failed, yet the next item goes on

    // Only the path differs from the good record. The type stays HELMET, so the component does
    // take up the event and fails at the spawn.
    CustomModel missing = good;
    missing.Source = "models/helmets/404.json";
    GarageEvents::Of(world).OnCustomLoaded.Raise(missing);
    EXPECT_EQ(FirstCarItem(*mount), worn); // what is worn stays

    engine::Object* riderMount = world.CreateObject("RiderMount");
    auto* rider = riderMount->AddComponent<CarRider>();
    // The rider needs its bones before the first step. They sit on the same object here because
    // there is no bike to supply them.
    rider->bones = riderMount->AddComponent<packages::bike::RiderBones>();
    rider->source = "";
    world.Step(0.02);
    EXPECT_EQ(rider->riderRef, nullptr);
    EXPECT_FALSE(rider->bones->loaded);
    CustomModel character = Item(CUSTOM_TYPE::CHARACTER, 1);
    character.Source = "models/helmets/2.json"; // a model without bones is no rider
    GarageEvents::Of(world).OnCustomLoaded.Raise(character);
    EXPECT_EQ(rider->riderRef, nullptr);
    // The helmet model itself can be spawned, so an empty mount shows that a model turned down as
    // a rider is not left hanging there.
    EXPECT_EQ(FirstCarItem(*riderMount), nullptr);
}

TEST(BikeTemplate, ADestroyedBikeNoLongerListens) {
    Garage g;
    engine::World::Destroy(g.bike);
    // The step completes the destruction before the events are raised. A listener left behind
    // would then act on a bike that is gone.
    g.world.Step(0.02);
    GarageEvents& events = GarageEvents::Of(g.world);
    CustomModel helmet = Item(CUSTOM_TYPE::HELMET, 2), rider = Item(CUSTOM_TYPE::CHARACTER, 2);
    events.OnCustomLoaded.Raise(helmet);
    events.OnCustomLoaded.Raise(rider);
    events.OnCarLoaded.Raise(3);
    events.OnColorSelect.Raise(2);
    // Zero children covers both halves: the bike has left the holder, and none of the four events
    // spawned anything in its place.
    EXPECT_EQ(g.holder->ChildCount(), 0u);
}

TEST(BikeTemplate, PaintFollowsTheShownBikeAndAPickedColour) {
    BikeLook look;
    look.bike = 2;
    look.decal = 2;
    Garage g(look);
    auto* color = g.Mount("Chassis")->GetComponent<CarColor>();
    auto* decal = g.Mount("Chassis")->GetComponent<CarDecal>();
    ASSERT_NE(color, nullptr);
    ASSERT_NE(color->colorMesh, nullptr);
    // Without a chosen colour a bike wears its base colour (here the built-in palette's).
    EXPECT_EQ(color->colorMesh->GetMaterial()->color, PaintColour(2));
    EXPECT_EQ(decal->Decal(), 2);
    ASSERT_NE(decal->decalMesh->GetMaterial(), nullptr);
    GarageEvents::Of(g.world).OnColorSelect.Raise(7);
    EXPECT_EQ(color->colorMesh->GetMaterial()->color, PaintColour(7));
    // White paint: the stripes turn dark to stay readable.
    EXPECT_LT(decal->decalMesh->GetMaterial()->color.x, 0.5f);
    // Showing another bike drops the picked colour 7 and returns to the base colour of the bike
    // now shown, 4.
    GarageEvents::Of(g.world).OnCarLoaded.Raise(4);
    EXPECT_EQ(color->colorMesh->GetMaterial()->color, PaintColour(4));
    // Called directly instead of through an event. Afterwards the decal mesh has no material at
    // all, so code that walks over renderers must expect null.
    decal->OnCarSpawned();
    EXPECT_EQ(decal->decalMesh->GetMaterial(), nullptr);
}

TEST(BikeTemplate, AGhostIsSeeThroughThroughout) {
    BikeLook look;
    look.ghost = true;
    Garage g(look);
    int renderers = 0;
    for (engine::MeshRenderer* r : g.bike->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // A renderer may have no material, as a decal mesh without a decal shows, and then there
        // is nothing to check.
        if (!r->GetMaterial())
            continue;
        ++renderers;
        EXPECT_LT(r->GetMaterial()->color.w, 1.0f) << r->GetObject().Name();
        EXPECT_EQ(r->GetMaterial()->blend, engine::BlendMode::AlphaBlend);
    }
    // Without a lower bound the loop would also pass on a bike with no renderers.
    EXPECT_GT(renderers, 20);
}

TEST(GarageEvents, OneSetPerWorld) {
    engine::World world;
    GarageEvents& events = GarageEvents::Of(world);
    EXPECT_EQ(&events, &GarageEvents::Of(world));
    int shown = 0;
    auto sub = events.OnCarLoaded.Subscribe([&](int id) { shown = id; });
    // Subscribed through one lookup and raised through another: the 4 arrives only if both reach
    // the same set.
    GarageEvents::Of(world).OnCarLoaded.Raise(4);
    EXPECT_EQ(shown, 4);
}

} // namespace
} // namespace game
