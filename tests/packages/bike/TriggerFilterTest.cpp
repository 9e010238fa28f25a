/*
 * Runs the trigger filter inside real physics steps and counts what reaches a receiver. One test
 * drops a body through a sensor zone for several combinations of layer mask, name and layer. The
 * other lands a body on the ground to see which object in the tree gets the report.
 */
#include "packages/bike/TriggerFilter.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "packages/bike/BikeLayers.h"

#include <gtest/gtest.h>

using namespace packages::bike;

namespace {

struct Receiver : engine::Behaviour, ITriggerReceiver {
    // Counters rather than flags, so a contact reported twice also fails the tests.
    int enters = 0, exits = 0;
    void OnEnter(const engine::TriggerEvent&) override { ++enters; }
    void OnExit(const engine::TriggerEvent&) override { ++exits; }
};

} // namespace

TEST(TriggerFilter, PassesOnlyMatchingLayersAndNames) {
    struct Case {
        uint16_t mask;
        const char* nameMatch;
        int layer;
        const char* root;
        const char* name;
        int enters;
    };
    const uint16_t bike = engine::PhysicsLayers::Bit(BikeLayers::Bike);
    // The name to match may be just a part of the group's name: "Bike" accepts "Bike3". An empty
    // one accepts any name.
    const Case cases[] = {
        {0xFFFF, "", BikeLayers::Bike, "Bike3", "Chassis", 1},
        {bike, "", BikeLayers::Rider, "Bike3", "Torso", 0},      // layer not in the mask
        {bike, "Bike", BikeLayers::Bike, "Bike3", "Chassis", 1}, // the group's name matches
        {bike, "Chassis", BikeLayers::Bike, "Bike3", "Chassis", 1},
        {bike, "Ghost", BikeLayers::Bike, "Bike3", "Chassis", 0},
    };
    // A new world for each case keeps bodies and counts from leaking into the next one.
    for (const Case& c : cases) {
        engine::World world;
        auto* physics = world.AddSystem<engine::PhysicsSystem>();
        ApplyBikeLayerTable(physics->Physics().Layers());
        engine::Object* zone = world.CreateObject("Coin");
        zone->AddComponent<engine::Rigidbody>(engine::BodyDef{.layer = BikeLayers::Trigger})
            ->AddCircle(1.0f, engine::ColliderDef{.sensor = true});
        zone->AddComponent<TriggerFilter>(c.mask, c.nameMatch);
        auto* receiver = zone->AddComponent<Receiver>();

        engine::Object* root = world.CreateObject(c.root);
        root->AddComponent<engine::BodyGroup>();
        engine::Object* part = world.CreateObject(c.name, root);
        // The zone has radius 1 at the origin and the part radius 0.2, so they overlap while the
        // part's centre is between y = 1.2 and y = -1.2. Falling from 3, it has to drop 4.2 units
        // to get clear, and the 90 steps give it 1.8 seconds.
        part->SetPosition({0, 3, 0});
        part->AddComponent<engine::Rigidbody>(
                engine::BodyDef{.type = engine::BodyType::Dynamic, .layer = c.layer})
            ->AddCircle(0.2f);
        for (int i = 0; i < 90; ++i)
            world.Step(0.02);
        EXPECT_EQ(receiver->enters, c.enters) << c.name << " on " << c.layer << " vs '" << c.nameMatch << "'";
        // A body the filter turned away must not show up as an exit either.
        EXPECT_EQ(receiver->exits, c.enters);
    }
}

// A receiver further up the tree hears the filter when its own object has none.
TEST(TriggerFilter, ReportsToTheNearestReceiverUpTheTree) {
    engine::World world;
    auto* physics = world.AddSystem<engine::PhysicsSystem>();
    ApplyBikeLayerTable(physics->Physics().Layers());
    engine::Object* rider = world.CreateObject("Rider");
    auto* receiver = rider->AddComponent<Receiver>();
    engine::Object* head = world.CreateObject("Head", rider);
    head->SetPosition({0, 2, 0});
    head->AddComponent<engine::Rigidbody>(
            engine::BodyDef{.type = engine::BodyType::Dynamic, .layer = BikeLayers::Rider})
        ->AddCircle(0.15f);
    // Neither collider is set up as a sensor here, so the report comes from a solid contact. The
    // head object has no receiver of its own, which forces the search up to its parent.
    head->AddComponent<TriggerFilter>(BikeLayers::GroundMask(), std::string(), true);
    engine::Object* ground = world.CreateObject("Ground");
    ground->AddComponent<engine::Rigidbody>(engine::BodyDef{.layer = BikeLayers::Ground})->AddBox({5, 0.5f});
    for (int i = 0; i < 60; ++i)
        world.Step(0.02);
    // Exactly one, so a head resting on the ground must not be reported again at each step.
    EXPECT_EQ(receiver->enters, 1);
}
