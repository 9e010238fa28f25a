/*
 * Runs a whole World with a PhysicsSystem in it and checks how objects and their bodies keep in
 * step. Dynamic bodies move their objects, while static and kinematic bodies are moved by them.
 * The fixture builds the world and the system, and the tests add objects, advance frames and
 * compare positions, event counts or body counts. Lifetime is covered from both ends: an object
 * destroyed before its body, and a body destroyed before its object.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Sits on the same object as the sensor's Rigidbody and tallies the events that reach that object.
struct Counter : Behaviour, TriggerReceiver {
    int enters = 0, exits = 0;
    void OnTriggerEnter2D(const TriggerEvent&) override { ++enters; }
    void OnTriggerExit2D(const TriggerEvent&) override { ++exits; }
};

struct PhysicsSystemTest : ::testing::Test {
    World world;
    // Must stay declared after world, because members are initialised in order and this one calls
    // into world.
    PhysicsSystem* physics = world.AddSystem<PhysicsSystem>();
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(1.0 / 60.0);
    }
    // The position is set before the Rigidbody is added, so the body starts where the object is.
    Object* Dynamic(const char* name, Vec3 at, Object* parent = nullptr) {
        Object* o = world.CreateObject(name, parent);
        o->SetPosition(at);
        o->AddComponent<Rigidbody>(BodyDef{.type = BodyType::Dynamic})->AddCircle(0.25f);
        return o;
    }
};

} // namespace

TEST_F(PhysicsSystemTest, ObjectsFollowTheirBodiesAndTheGameClock) {
    Object* ball = Dynamic("Ball", {1, 5, 2});
    Frames(30);
    EXPECT_LT(ball->Position().y, 4.0f);
    EXPECT_FLOAT_EQ(ball->Position().z, 2.0f); // depth is the object's own
    EXPECT_FLOAT_EQ(ball->Position().x, 1.0f);

    world.Time().SetTimeScale(0.0f);
    // Compared exactly below, so the blend between steps must stand still along with the bodies.
    Vec3 held = ball->Position();
    Frames(30);
    EXPECT_EQ(ball->Position(), held);
}

TEST_F(PhysicsSystemTest, DrawnPositionLiesBetweenTheLastTwoSteps) {
    Object* ball = Dynamic("Ball", {0, 0, 0});
    Body* body = ball->GetComponent<Rigidbody>()->GetBody();
    body->SetLinearVelocity({3, 0});
    physics->Physics().SetGravity({0, 0});
    Frames(7); // 7/60 s: five steps and a sixth of a step left over
    float alpha = world.Time().FixedAlpha();
    // At an alpha of 0 or 1 the drawn position would sit on one of the two steps, and the strict
    // comparisons below would fail for no good reason.
    ASSERT_GT(alpha, 0.05f);
    ASSERT_LT(alpha, 0.95f);
    EXPECT_GT(ball->Position().x, body->InterpolatedPosition(0.0f).x);
    EXPECT_LT(ball->Position().x, body->Position().x);
}

TEST_F(PhysicsSystemTest, TriggerReceiversHearOncePerGroup) {
    Object* zone = world.CreateObject("Zone");
    auto* rb = zone->AddComponent<Rigidbody>(BodyDef{.layer = 11});
    rb->AddBox({3, 0.5f}, ColliderDef{.sensor = true});
    auto* counter = zone->AddComponent<Counter>();

    Object* bike = world.CreateObject("Bike");
    // The group sits on the parent, and the two bodies are its children; that is what turns two
    // passes through the zone into one enter and one exit.
    bike->AddComponent<BodyGroup>();
    physics->Physics().Layers().SetCollides(0, 0, false);
    Dynamic("Front", {0.5f, 3, 0}, bike);
    Dynamic("Rear", {-0.5f, 3, 0}, bike);
    Frames(120);
    EXPECT_EQ(counter->enters, 1);
    EXPECT_EQ(counter->exits, 1);
}

TEST_F(PhysicsSystemTest, DestroyingTheObjectDestroysItsBody) {
    Object* ball = Dynamic("Ball", {0, 0, 0});
    Frames(1);
    EXPECT_EQ(physics->Physics().BodyCount(), 1u);
    World::Destroy(ball);
    // The count is read after another frame, which leaves room for the destruction to be carried
    // out during it.
    Frames(1);
    EXPECT_EQ(physics->Physics().BodyCount(), 0u);
}

TEST_F(PhysicsSystemTest, PausedSystemStopsTheBodies) {
    Object* ball = Dynamic("Ball", {0, 5, 0});
    Frames(2);
    // The world's clock keeps running here, unlike in the time scale test, so the system's own
    // pause has to do the holding.
    physics->SetPaused(true);
    Vec3 held = ball->Position();
    Frames(30);
    EXPECT_NEAR(ball->Position().y, held.y, 1e-5f);
}

// A plain TEST, because the fixture would add the very system that has to be absent.
TEST(PhysicsSystemWithout, RigidbodyWarnsAndStaysInert) {
    World world;
    Object* o = world.CreateObject("Lonely");
    auto* rb = o->AddComponent<Rigidbody>(BodyDef{.type = BodyType::Dynamic});
    EXPECT_EQ(rb->GetBody(), nullptr);
    EXPECT_EQ(rb->AddCircle(1.0f), nullptr);
    world.Step(1.0 / 60.0);
}

TEST_F(PhysicsSystemTest, StaticAndKinematicBodiesFollowTheirObjects) {
    Object* shelf = world.CreateObject("Shelf");
    shelf->AddComponent<Rigidbody>(BodyDef{})->AddBox({1, 0.2f});
    shelf->SetPosition({10, 2, 0}); // placed after the body was made, as a template copy is
    // The ball is above the shelf's new place. Had the body stayed at the origin, the ball would
    // fall past x = 10 with nothing under it.
    Object* ball = Dynamic("Ball", {10, 4, 0});
    Object* lift = world.CreateObject("Lift");
    auto* liftBody = lift->AddComponent<Rigidbody>(BodyDef{.type = BodyType::Kinematic});
    liftBody->AddBox({1, 0.2f});
    Frames(60);
    EXPECT_GT(ball->Position().y, 2.0f) << "landed on the moved shelf";
    for (int i = 0; i < 30; ++i) {
        // Each pass lifts the object by 0.05 in 0.02 s, so the body has to travel at 0.05 / 0.02 =
        // 2.5; the last pass, i = 29, ends at 1.45.
        lift->SetPosition({0, 0.05f * i, 0});
        world.Step(0.02);
    }
    EXPECT_NEAR(liftBody->GetBody()->Position().y, 0.05f * 29, 1e-3f);
    EXPECT_NEAR(liftBody->GetBody()->LinearVelocity().y, 2.5f, 1e-3f);
    EXPECT_NEAR(lift->Position().y, 0.05f * 29, 1e-5f) << "the object is not overwritten";
}

TEST_F(PhysicsSystemTest, LinkedBodyDestroyedByItsOwnerIsLetGo) {
    Body* body = physics->Physics().CreateBody(BodyDef{.type = BodyType::Dynamic});
    body->AddCircle(0.3f);
    Object* o = world.CreateObject("Linked");
    auto* rb = o->AddComponent<Rigidbody>(body);
    Frames(2);
    ASSERT_EQ(rb->GetBody(), body);
    physics->Physics().DestroyBody(body);
    // Checked with no frame in between: the component has to drop its pointer as the body is
    // destroyed, not at the next sync.
    EXPECT_EQ(rb->GetBody(), nullptr);
    EXPECT_EQ(rb->Velocity(), Vec2(0.0f));
    Frames(2); // syncing objects must not touch the freed body
    World::Destroy(o);
    Frames(1);
}
