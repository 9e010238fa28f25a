/*
 * Drives a PhysicsWorld directly, with no objects or game clock around it. Most tests build a
 * small scene from the helpers, advance it in fixed steps and then look at where bodies came to
 * rest or what the listeners recorded. Events are gathered during a step and handed out after it,
 * so a test has to step once more before it can see the effect of a teleport or a destroyed body.
 * Bodies, colliders and joints are reached through raw pointers that the world hands out, so the
 * tests keep ids for whatever they look up after destroying it.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Fifty steps make one second, so StepFor(w, 100) is two seconds of falling.
constexpr float Dt = 0.02f;

void StepFor(PhysicsWorld& w, int steps) {
    for (int i = 0; i < steps; ++i)
        w.Step(Dt);
}

// The group is used as an identity tag: the tests pass the address of a plain int, and bodies with
// the same address belong together.
Body* Ball(PhysicsWorld& w, Vec2 at, float radius = 0.25f, int layer = 0, const void* group = nullptr) {
    BodyDef d;
    d.type = BodyType::Dynamic;
    d.position = at;
    d.layer = layer;
    d.group = group;
    Body* b = w.CreateBody(d);
    b->AddCircle(radius);
    return b;
}

// Leaves the type at the BodyDef default, which is static, and adds no collider; the caller does
// that.
Body* StaticBody(PhysicsWorld& w, Vec2 at = Vec2(0.0f), int layer = 0) {
    BodyDef d;
    d.position = at;
    d.layer = layer;
    return w.CreateBody(d);
}

// Points run counter-clockwise and the first is not repeated at the end, so the loop has to be
// closed by the chain's own flag. With n = 48 they are 7.5 degrees apart.
std::vector<Vec2> Circle(Vec2 c, float r, int n) {
    std::vector<Vec2> out;
    for (int i = 0; i < n; ++i) {
        float a = 6.2831853f * i / n;
        out.push_back(c + r * Vec2(std::cos(a), std::sin(a)));
    }
    return out;
}

// Keeps the reports in the order they arrive, so tests can check the first and last as well as the
// totals. The entry is logged before onEnter runs, so whatever the callback changes comes later in
// the log.
struct Recorder : TriggerListener {
    std::vector<std::string> log;
    std::function<void(const TriggerEvent&)> onEnter;
    void OnTriggerEnter(const TriggerEvent& e) override {
        log.push_back("enter");
        if (onEnter)
            onEnter(e);
    }
    void OnTriggerStay(const TriggerEvent&) override { log.push_back("stay"); }
    void OnTriggerExit(const TriggerEvent&) override { log.push_back("exit"); }
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(log.begin(), log.end(), what));
    }
};

} // namespace

// Ground is solid from above however its points were authored; only AsGiven keeps a
// wrongly wound strip, and a ball then drops straight through it.
TEST(ChainWinding, GroundIsSolidFromAboveWhateverTheAuthoredOrder) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        bool closed;
        ChainSurface surface;
        // True when the ball, dropped from y = 2, is still above 0 after two seconds. The surface
        // lies at y = 0 in every case, so a held ball of radius 0.25 rests near 0.25.
        bool holds;
    };
    // The top edge of this box runs from right to left, the same direction as stripBack. A chain
    // is solid on the right-hand side of its direction of travel, which for both of these is
    // above.
    const std::vector<Vec2> box = {{-10, -2}, {10, -2}, {10, 0}, {-10, 0}}; // counter-clockwise
    const std::vector<Vec2> boxCw(box.rbegin(), box.rend());
    const std::vector<Vec2> strip = {{-10, 0}, {0, 0}, {10, 0}};
    const std::vector<Vec2> stripBack(strip.rbegin(), strip.rend());
    const Case cases[] = {
        {"outline ccw", box, true, ChainSurface::Outline, true},
        {"outline cw", boxCw, true, ChainSurface::Outline, true},
        {"ground left to right", strip, false, ChainSurface::Ground, true},
        {"ground right to left", stripBack, false, ChainSurface::Ground, true},
        {"as given, right to left", stripBack, false, ChainSurface::AsGiven, true},
        {"as given, left to right", strip, false, ChainSurface::AsGiven, false},
        {"closed ground is an outline", boxCw, true, ChainSurface::Ground, true},
        {"open outline is ground", strip, false, ChainSurface::Outline, true},
        {"open hole is a ceiling", stripBack, false, ChainSurface::Hole, false},
    };
    for (const Case& c : cases) {
        PhysicsWorld w;
        // Stops the test here if the chain was refused, since a ball falling through nothing would
        // look like a one-sided surface.
        ASSERT_NE(StaticBody(w)->AddChain(c.points, c.closed, c.surface), nullptr) << c.name;
        Body* ball = Ball(w, {0, 2});
        StepFor(w, 100);
        EXPECT_EQ(ball->Position().y > 0.0f, c.holds) << c.name << " y=" << ball->Position().y;
    }
}

// The inside of a loop track is a hole: a ball inside stays inside, a ball outside passes in.
TEST(ChainWinding, HoleIsSolidFromInside) {
    for (bool clockwise : {false, true}) {
        auto ring = Circle({0, 0}, 3, 48);
        if (clockwise)
            std::reverse(ring.begin(), ring.end());
        PhysicsWorld w;
        StaticBody(w)->AddChain(ring, true, ChainSurface::Hole);
        Body* inside = Ball(w, {0, 0});
        // Starts 1.5 above the top of the ring, so it must cross that edge from outside before it
        // can be caught by the bottom one.
        Body* outside = Ball(w, {0, 4.5f});
        StepFor(w, 150);
        // Both end resting inside the ring: the outer ball came in through the top.
        for (Body* b : {inside, outside}) {
            EXPECT_GT(b->Position().y, -3.0f);
            // A ball of radius 0.25 at the bottom of a ring of radius 3 has its centre near -2.75.
            // The bound allows for two balls side by side, but not for one resting on top of the
            // other, which would be near -2.25.
            EXPECT_LT(b->Position().y, -2.3f);
            EXPECT_LT(glm::length(b->Position()), 3.0f);
        }
    }
}

TEST(ChainWinding, SignedAreaTellsTheTurn) {
    // Counter-clockwise is positive. The second triangle has the same corners in the other order,
    // so only the sign of the result changes.
    EXPECT_GT(SignedArea2({{0, 0}, {1, 0}, {0, 1}}), 0.0);
    EXPECT_LT(SignedArea2({{0, 0}, {0, 1}, {1, 0}}), 0.0);
}

TEST(PhysicsLayers, MatrixDecidesWhoCollides) {
    struct Case {
        int falling, floor;
        bool blockedPair; // the pair is switched off in the matrix
    };
    // Layer 9 appears both as a faller that still lands on 8 and as a floor that 10 drops through,
    // which shows that switching off one pair leaves the layer's other pairs alone. Layer 10 is
    // also tried against itself.
    for (Case c : {Case{9, 8, false}, Case{10, 9, true}, Case{10, 10, true}, Case{0, 8, false}}) {
        PhysicsWorld w;
        w.Layers().SetCollides(10, 9, false);
        w.Layers().SetCollides(10, 10, false);
        StaticBody(w, {0, 0}, c.floor)->AddBox({5, 0.5f});
        Body* ball = Ball(w, {0, 2}, 0.25f, c.falling);
        StepFor(w, 100);
        // A ball that lands rests at 0.5 + 0.25 = 0.75; one whose pair is switched off is below 0
        // by now.
        EXPECT_EQ(ball->Position().y < 0.0f, c.blockedPair) << c.falling << " on " << c.floor;
        EXPECT_EQ(w.Layers().Collides(c.falling, c.floor), !c.blockedPair);
    }
}

TEST(PhysicsLayers, NamesAreUniqueAndInRange) {
    PhysicsLayers layers;
    EXPECT_TRUE(layers.SetName(8, "Ground"));
    // Each refusal has its own cause: a name already taken by layer 8, an index out of range, and
    // an empty name.
    EXPECT_FALSE(layers.SetName(9, "Ground"));
    EXPECT_FALSE(layers.SetName(16, "Far"));
    EXPECT_FALSE(layers.SetName(3, ""));
    EXPECT_EQ(layers.Find("Ground"), 8);
    EXPECT_EQ(layers.Find("Default"), 0);
    EXPECT_FALSE(layers.Find("Bike").has_value());
    // An index out of range gives an empty mask rather than a shift by a negative amount.
    EXPECT_EQ(layers.MaskBits(-1), 0);
}

// A falling group of two bodies with three colliders between them enters, stays and leaves the
// sensor exactly once; a second group gets its own reports.
TEST(Triggers, ReportOncePerOtherGroup) {
    PhysicsWorld w;
    // Only the pair 0 with 0 is switched off. The zone is on layer 11, so its sensor still sees
    // them.
    w.Layers().SetCollides(0, 0, false); // the riders do not knock each other about
    Recorder rec;
    Body* zone = StaticBody(w, {0, 0}, 11);
    Collider* sensor = zone->AddBox({3, 1}, ColliderDef{.sensor = true});
    sensor->listener = &rec;

    int bikeTag = 0, otherTag = 0;
    Body* chassis = Ball(w, {0, 4}, 0.3f, 0, &bikeTag);
    chassis->AddBox({0.4f, 0.1f});
    Ball(w, {0.8f, 4}, 0.3f, 0, &bikeTag);
    // Starts four units higher than the first group and so passes through the zone on its own,
    // giving the second enter and exit.
    Ball(w, {-2, 8}, 0.3f, 0, &otherTag);

    StepFor(w, 200);
    EXPECT_EQ(rec.Count("enter"), 2);
    EXPECT_EQ(rec.Count("exit"), 2);
    // Stays repeat from step to step while a group is inside, so their number depends on the speed
    // of the fall and only a lower bound is checked.
    EXPECT_GT(rec.Count("stay"), 2);
    EXPECT_EQ(rec.log.front(), "enter");
    EXPECT_EQ(rec.log.back(), "exit");
}

TEST(Triggers, DestroyingAnOverlappingBodyReportsItsExit) {
    PhysicsWorld w;
    Recorder rec;
    Collider* sensor = StaticBody(w)->AddBox({3, 3}, ColliderDef{.sensor = true});
    sensor->listener = &rec;
    BodyDef d;
    d.type = BodyType::Dynamic;
    // Without gravity the body stays inside the sensor, so an exit can only come from its
    // destruction.
    d.gravityScale = 0;
    Body* inside = w.CreateBody(d);
    inside->AddCircle(0.5f);
    StepFor(w, 3);
    ASSERT_EQ(rec.Count("enter"), 1);
    w.DestroyBody(inside);
    // The exit for the destroyed body is delivered with the reports of this step.
    StepFor(w, 1);
    EXPECT_EQ(rec.Count("exit"), 1);
    EXPECT_EQ(rec.log.back(), "exit");
}

// Reports arrive after the step, so a listener may build and tear down bodies and joints.
TEST(Triggers, ListenersMayChangeTheWorld) {
    PhysicsWorld w;
    Recorder rec;
    Collider* sensor = StaticBody(w)->AddBox({3, 0.5f}, ColliderDef{.sensor = true});
    sensor->listener = &rec;
    Body* ball = Ball(w, {0, 3});
    // The id is taken now because the pointer must not be used once the callback has destroyed the
    // ball.
    const uint32_t ballId = ball->Id();
    Body* spawned = nullptr;
    rec.onEnter = [&](const TriggerEvent& e) {
        // Box2D refuses to create or destroy bodies while its world is locked inside a step, so
        // this has to be false for the calls below to work.
        EXPECT_FALSE(w.Native().IsLocked());
        EXPECT_EQ(e.otherBody, ball);
        // Placed at x = 5, outside the sensor's half-width of 3, so that the new ball falls past
        // it and does not add a second enter.
        spawned = Ball(w, {5, 5});
        w.DestroyBody(e.otherBody);
    };
    StepFor(w, 100);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(w.FindBody(ballId), nullptr);
    EXPECT_EQ(rec.Count("enter"), 1);
    EXPECT_EQ(rec.Count("exit"), 1);
}

TEST(Contacts, DeliveredAfterTheStepToBothBodies) {
    struct Listener : ContactListener {
        PhysicsWorld* w = nullptr;
        int begins = 0, ends = 0;
        Vec2 normal{0.0f};
        void OnContactBegin(const ContactEvent& e) override {
            EXPECT_FALSE(w->Native().IsLocked());
            ++begins;
            normal = e.normal;
        }
        void OnContactEnd(const ContactEvent&) override { ++ends; }
    };
    PhysicsWorld w;
    Listener floorSide, ballSide;
    // Set before the first step, because OnContactBegin goes through this pointer.
    floorSide.w = ballSide.w = &w;
    Body* floor = StaticBody(w);
    floor->AddBox({5, 0.5f});
    floor->contactListener = &floorSide;
    Body* ball = Ball(w, {0, 2});
    ball->contactListener = &ballSide;
    StepFor(w, 60);
    EXPECT_EQ(floorSide.begins, 1);
    EXPECT_EQ(ballSide.begins, 1);
    // Each side gets the normal seen from its own body, so the two point in opposite directions
    // for the same contact.
    EXPECT_NEAR(floorSide.normal.y, 1.0f, 1e-3f); // from the floor towards the ball
    EXPECT_NEAR(ballSide.normal.y, -1.0f, 1e-3f);
    // Moves the ball out of reach without a collision; the next step notices that the pair has
    // parted and reports the end.
    ball->SetTransform({0, 10}, 0);
    StepFor(w, 1);
    EXPECT_EQ(ballSide.ends, 1);
    EXPECT_TRUE(floor->IsTouching(0xFFFF) == false);
}

TEST(Joints, EveryKindIsMadeAndCanBeDestroyedAtRunTime) {
    PhysicsWorld w;
    Body* anchor = StaticBody(w, {0, 5});
    anchor->AddBox({0.2f, 0.2f});
    // The order matters: it has to match kinds below, and the later checks pick the weld joint as
    // made[3] and the distance joint as made[4].
    std::vector<Joint*> made;
    auto hang = [&](float x) { return Ball(w, {x, 4}); };
    made.push_back(w.CreateJoint(RevoluteJointDef{.a = anchor, .b = hang(0), .anchor = {0, 5}}));
    made.push_back(w.CreateJoint(WheelJointDef{.a = anchor, .b = hang(2), .anchor = {2, 4}}));
    made.push_back(
        w.CreateJoint(PrismaticJointDef{.a = anchor, .b = hang(4), .anchor = {4, 4}, .axis = {1, 0}}));
    made.push_back(w.CreateJoint(WeldJointDef{.a = anchor, .b = hang(6), .anchor = {6, 4}}));
    made.push_back(
        w.CreateJoint(DistanceJointDef{.a = anchor, .b = hang(8), .anchorA = {8, 5}, .anchorB = {8, 4}}));
    const JointType kinds[] = {JointType::Revolute, JointType::Wheel, JointType::Prismatic, JointType::Weld,
                               JointType::Distance};
    for (size_t i = 0; i < made.size(); ++i) {
        ASSERT_NE(made[i], nullptr);
        EXPECT_EQ(made[i]->Type(), kinds[i]);
    }
    EXPECT_EQ(w.JointCount(), 5u);
    StepFor(w, 50);
    // The balls start at y = 4. The bound of 2.5 leaves room for a joint that gives a little, such
    // as the wheel's spring, but not for a ball that has come loose.
    for (Joint* j : made)
        EXPECT_GT(j->BodyB()->Position().y, 2.5f) << static_cast<int>(j->Type()); // held up

    // Fetched before the joint is destroyed, since made[3] cannot be asked for its body
    // afterwards.
    Body* freed = made[3]->BodyB();
    w.DestroyJoint(made[3]);
    EXPECT_EQ(w.JointCount(), 4u);
    StepFor(w, 50);
    EXPECT_LT(freed->Position().y, 0.0f);

    // Destroying a body takes its joints with it.
    uint32_t distanceId = made[4]->Id();
    w.DestroyBody(made[4]->BodyB());
    EXPECT_EQ(w.FindJoint(distanceId), nullptr);
    // Five joints, less the weld destroyed by hand and the distance joint that went with its body.
    EXPECT_EQ(w.JointCount(), 3u);
}

TEST(Joints, RefuseBodiesThatCannotBeJoined) {
    // Opened before any joint is attempted, so that all three warnings are caught: a body joined
    // to itself, a null body, and a body from another world.
    LogCapture log;
    PhysicsWorld w, other;
    Body* a = Ball(w, {0, 0});
    Body* foreign = Ball(other, {0, 0});
    EXPECT_EQ(w.CreateJoint(RevoluteJointDef{.a = a, .b = a}), nullptr);
    EXPECT_EQ(w.CreateJoint(WeldJointDef{.a = a, .b = nullptr}), nullptr);
    EXPECT_EQ(w.CreateJoint(WheelJointDef{.a = a, .b = foreign}), nullptr);
    EXPECT_EQ(log.Count("[Physics]"), 3);
}

TEST(Joints, WheelMotorDrivesAndRevoluteLimitHolds) {
    // With gravity off, the motor and the impulse are what set things turning.
    PhysicsWorld w(PhysicsWorldDef{.gravity = {0, 0}});
    Body* frame = StaticBody(w);
    Body* wheel = Ball(w, {0, 0}, 0.35f);
    Joint* motor = w.CreateJoint(WheelJointDef{.a = frame,
                                               .b = wheel,
                                               .anchor = {0, 0},
                                               .enableMotor = true,
                                               .motorSpeed = -10,
                                               .maxMotorTorque = 100});
    // The arm reaches 0.5 to either side of x = 1, so its left end is on the hinge at 0.5, clear
    // of the wheel's radius of 0.35.
    BodyDef armDef{.type = BodyType::Dynamic, .position = {1, 0}};
    Body* arm = w.CreateBody(armDef);
    arm->AddBox({0.5f, 0.05f});
    arm->ApplyAngularImpulse(5.0f);
    Joint* hinge = w.CreateJoint(RevoluteJointDef{.a = frame,
                                                  .b = arm,
                                                  .anchor = {0.5f, 0},
                                                  .enableLimit = true,
                                                  .lowerAngle = -0.5f,
                                                  .upperAngle = 0.5f});
    StepFor(w, 100);
    EXPECT_NEAR(wheel->AngularVelocity(), -10.0f, 0.1f);
    // The frame is static, so the joint's speed is the wheel's own.
    EXPECT_NEAR(motor->JointSpeed(), -10.0f, 0.1f);
    // The impulse turns the arm towards the upper limit of 0.5; the extra 0.02 allows for the
    // small overshoot a solver leaves.
    EXPECT_LE(hinge->JointValue(), 0.52f);
}

TEST(RayCast, FindsTheClosestMatchingCollider) {
    PhysicsWorld w;
    int mine = 0;
    // Boxes are given by half-size. Down the line x = 0 the ray meets the ball around y = 6, the
    // sensor's top at 4.5, a box top at 2.5 and the floor top at 0.5. Each cast below filters some
    // of these out and expects the nearest one left.
    StaticBody(w, {0, 0}, 8)->AddBox({10, 0.5f});
    StaticBody(w, {0, 2}, 12)->AddBox({0.5f, 0.5f});
    StaticBody(w, {0, 4}, 11)->AddBox({1, 0.5f}, ColliderDef{.sensor = true});
    Body* self = Ball(w, {0, 6}, 0.3f, 9, &mine);

    auto hit = w.RayCast({0, 10}, {0, -10});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, self);
    // With the ball ignored, the sensor at 4.5 would be next, but sensors are passed over unless
    // asked for, so the hit is at 2.5.
    hit = w.RayCast({0, 10}, {0, -10}, RayCastDef{.ignoreGroup = &mine});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 2.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
    hit = w.RayCast({0, 10}, {0, -10}, RayCastDef{.layerMask = PhysicsLayers::Bit(8)});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-4f);
    hit =
        w.RayCast({0, 10}, {0, -10}, RayCastDef{.layerMask = PhysicsLayers::Bit(11), .includeSensors = true});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 4.5f, 1e-4f);
    // These find nothing: a ray beside the floor, which ends at x = 10, then a ray of no length
    // and one with a coordinate that is not a number.
    EXPECT_FALSE(w.RayCast({20, 10}, {20, -10}));
    EXPECT_FALSE(w.RayCast({0, 0}, {0, 0}));
    EXPECT_FALSE(w.RayCast({0, NAN}, {0, 0}));
}

TEST(PhysicsWorld, PausedWorldHoldsStillAndReportsNothing) {
    PhysicsWorld w;
    Recorder rec;
    StaticBody(w)->AddBox({3, 0.5f}, ColliderDef{.sensor = true})->listener = &rec;
    // The ball's lower edge is at 0.75, just above the sensor's top at 0.5, so nothing overlaps
    // until the world really moves.
    Body* ball = Ball(w, {0, 1.0f});
    w.SetPaused(true);
    StepFor(w, 50);
    EXPECT_EQ(ball->Position(), Vec2(0, 1.0f));
    EXPECT_TRUE(rec.log.empty());
    EXPECT_EQ(w.StepCount(), 0u);
    w.SetPaused(false);
    StepFor(w, 50);
    EXPECT_EQ(rec.Count("enter"), 1);
}

TEST(PhysicsWorld, TeleportMovesAJointedSetAsOneWithoutSmear) {
    PhysicsWorld w;
    StaticBody(w)->AddBox({50, 0.5f});
    Body* a = Ball(w, {0, 2});
    Body* b = Ball(w, {1, 2});
    w.CreateJoint(WeldJointDef{.a = a, .b = b, .anchor = {0.5f, 2}});
    StepFor(w, 30);
    Vec2 offset = b->Position() - a->Position();
    // The pivot is mapped onto the target and the other bodies keep their place relative to it.
    // Using a's position as the pivot puts a exactly at {20, 5}.
    w.Teleport({a, b}, TeleportDef{.pivot = a->Position(), .target = {20, 5}});
    EXPECT_NEAR(a->Position().x, 20, 1e-4f);
    EXPECT_NEAR(a->Position().y, 5, 1e-4f);
    EXPECT_NEAR(glm::distance(b->Position() - a->Position(), offset), 0, 1e-4f);
    // Alpha 0 asks for the previous step's position. It has to match the current one, or the jump
    // would be drawn as a streak across the world.
    EXPECT_EQ(a->InterpolatedPosition(0.0f), a->Position());
    EXPECT_EQ(a->LinearVelocity(), Vec2(0.0f));
    StepFor(w, 1);
    // One step later the weld must still be at rest in its new place; the tolerance is wider
    // because the solver has run.
    EXPECT_NEAR(glm::distance(b->Position() - a->Position(), offset), 0, 1e-3f);
}

TEST(PhysicsWorld, InterpolatesBetweenTheLastTwoSteps) {
    PhysicsWorld w(PhysicsWorldDef{.gravity = {0, 0}});
    Body* ball = Ball(w, {0, 0});
    ball->SetLinearVelocity({10, 0});
    StepFor(w, 1);
    // One step at speed 10 covers 10 * 0.02 = 0.2, so alpha 0, 0.5 and 1 give 0, 0.1 and 0.2. With
    // interpolation off, alpha is ignored and the current 0.2 comes back.
    EXPECT_NEAR(ball->InterpolatedPosition(0.0f).x, 0.0f, 1e-5f);
    EXPECT_NEAR(ball->InterpolatedPosition(0.5f).x, 0.1f, 1e-5f);
    EXPECT_NEAR(ball->InterpolatedPosition(1.0f).x, 0.2f, 1e-5f);
    ball->SetInterpolates(false);
    EXPECT_NEAR(ball->InterpolatedPosition(0.0f).x, 0.2f, 1e-5f);
}

TEST(PhysicsWorld, DegenerateShapesAreRefusedWithAWarning) {
    LogCapture log;
    PhysicsWorld w;
    Body* b = StaticBody(w);
    EXPECT_EQ(b->AddBox({0, 1}), nullptr);
    EXPECT_EQ(b->AddCircle(-1), nullptr);
    EXPECT_EQ(b->AddPolygon({{0, 0}, {1, 0}, {2, 0}}), nullptr);            // no area
    EXPECT_EQ(b->AddPolygon({{0, 0}, {2, 0}, {1, 0.2f}, {1, 2}}), nullptr); // not convex
    EXPECT_EQ(b->AddEdge({1, 1}, {1, 1}), nullptr);
    EXPECT_EQ(b->AddChain({{0, 0}, {0.001f, 0}, {NAN, 1}}, false, ChainSurface::Ground), nullptr);
    EXPECT_EQ(b->AddChain({{0, 0}, {1, 0}}, true, ChainSurface::Outline), nullptr);
    // One warning for each of the seven refusals above, counted before the shapes that are
    // accepted.
    EXPECT_EQ(log.Count("[Physics]"), 7);
    // A refused shape must leave nothing behind on the body.
    EXPECT_TRUE(b->Colliders().empty());
    // Near-duplicate points are dropped rather than handed to Box2D.
    EXPECT_NE(b->AddChain({{0, 0}, {1, 0}, {1.0001f, 0}, {2, 0}}, false, ChainSurface::Ground), nullptr);
    EXPECT_NE(b->AddPolygon({{0, 0}, {1, 0}, {0, 1}}), nullptr);
}

TEST(PhysicsWorld, ColliderCanBeSwitchedOff) {
    PhysicsWorld w;
    Collider* floor = StaticBody(w)->AddBox({5, 0.5f});
    floor->SetCollisionEnabled(false);
    Body* ball = Ball(w, {0, 2});
    StepFor(w, 60);
    // An enabled floor would hold the ball at 0.75; -1 is clear of the floor's underside at -0.5,
    // so the ball has gone right through.
    EXPECT_LT(ball->Position().y, -1.0f);
}

TEST(PhysicsWorld, SameInputsGiveTheSameHash) {
    // Each call builds and discards its own world, so a result that hung on memory addresses or on
    // state left by the first run could show up as a different hash. Ten balls of different sizes
    // on a bent floor give the solver plenty of contacts to order.
    auto run = [] {
        PhysicsWorld w;
        StaticBody(w)->AddChain({{-20, 0}, {0, -1}, {20, 2}}, false, ChainSurface::Ground);
        for (int i = 0; i < 10; ++i)
            Ball(w, {-5.0f + i, 3.0f + 0.5f * i}, 0.2f + 0.02f * i);
        StepFor(w, 300);
        return w.StateHash();
    };
    EXPECT_EQ(run(), run());
}
