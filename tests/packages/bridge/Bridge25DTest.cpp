/*
 * Checks a bridge in its three forms: the parts laid along a curve, the mesh, and the bodies and
 * joints that make the deck physical. Each test gives the bridge two points, rebuilds it and then
 * reads the parts. A bridge used on its own has its bodies built, synced back and destroyed by
 * explicit calls. One that sits on an object in a world with physics gets its bodies from the
 * rebuild and follows them as the world steps.
 */
#include "packages/bridge/Bridge25D.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

namespace packages::bridge {
namespace {

// The way a course builds a bridge: Handle2 is the outgoing handle of the first point, Handle1 the
// incoming handle of the second.
void Span(Bridge25D& bridge, Vec3 pos1, Vec3 handle2, Vec3 pos2, Vec3 handle1) {
    bridge.spline.SetMode2D(true);
    BezierPoint& p1 = bridge.spline.AddPoint(pos1);
    // Broken keeps the two handles of a point independent, so a test can bend one end alone.
    // Handles are offsets from their point: (-3, -1) on a point at (10, 0) puts the control point
    // at (7, -1).
    p1.handleType = HandleType::Broken;
    p1.handle2LocalPos = handle2;
    BezierPoint& p2 = bridge.spline.AddPoint(pos2);
    p2.handleType = HandleType::Broken;
    p2.handle1LocalPos = handle1;
}

// The control points are (0, 0), (3, -1), (7, -1) and (10, 0), so the curve is lowest in the
// middle, at y = -0.75.
TEST(Bridge25D, PlanksRunBetweenTheEndPiecesAlongTheCurve) {
    Bridge25D bridge;
    Span(bridge, {0, 0, 0}, {3, -1, 0}, {10, 0, 0}, {-3, -1, 0});
    bridge.Rebuild();
    const std::vector<BridgePart>& parts = bridge.Parts();
    ASSERT_GE(parts.size(), 3u);
    EXPECT_TRUE(parts.front().edge);
    EXPECT_TRUE(parts.back().edge);
    // The curve is the top of the deck: the end piece hangs half a plank below its end point.
    float half = bridge.partTemplate.size.y * 0.5f;
    // The part's own up direction, which is (0, 1) turned by its angle. Half a plank along it from
    // the centre must arrive at the curve's start.
    Vec2 up(-std::sin(parts.front().angle), std::cos(parts.front().angle));
    EXPECT_NEAR(glm::length(Vec2(parts.front().position) + up * half), 0.0f, 1e-4f);
    EXPECT_NEAR(parts.back().position.x, 10.0f, 0.05f);
    float plank = bridge.partTemplate.size.x;
    // Starts at 2 and stops before the last part so that only gaps between two planks are
    // measured; the end pieces may sit at another distance.
    for (size_t i = 2; i + 1 < parts.size(); ++i) {
        float pitch = glm::length(parts[i].position - parts[i - 1].position);
        EXPECT_GT(pitch, plank) << "planks never overlap";
        EXPECT_LT(pitch, plank * 1.15f) << "nor leave holes";
    }
    for (size_t i = 1; i + 1 < parts.size(); ++i) {
        EXPECT_FALSE(parts[i].edge);
        EXPECT_GT(parts[i].position.x, parts[i - 1].position.x);
        EXPECT_LT(parts[i].position.y, 0.0f) << "the handles make the deck sag";
    }
    EXPECT_LT(parts[1].angle, 0.0f) << "planks follow the downward tangent at the start";
    EXPECT_GT(parts[parts.size() - 2].angle, 0.0f);
    EXPECT_EQ(parts[1].size, bridge.partTemplate.size);
}

TEST(Bridge25D, HandlesAreAppliedCrosswise) {
    // Only the first point's outgoing handle bends the deck: the dip sits in the first half.
    Bridge25D bridge;
    // With the second handle at zero the curve is lowest a third of the way through its parameter,
    // at about (3.5, -1.33), well inside the first half.
    Span(bridge, {0, 0, 0}, {2, -3, 0}, {10, 0, 0}, {0, 0, 0});
    bridge.Rebuild();
    const BridgePart* lowest = &bridge.Parts().front();
    for (const BridgePart& p : bridge.Parts()) {
        lowest = p.position.y < lowest->position.y ? &p : lowest;
    }
    EXPECT_LT(lowest->position.x, 5.0f);
}

TEST(Bridge25D, TransformPlacesTheCurveAndScaleMovesPointsNotPlanks) {
    Bridge25D bridge;
    Span(bridge, {0, 0, 0}, {0, 0, 0}, {5, 0, 0}, {0, 0, 0});
    bridge.localPosition = {100, 7, 0};
    bridge.localScale = {2, 1, 1};
    bridge.Rebuild();
    // The point at 5 is scaled to 10 and then moved by 100. Planks keep their size, so a stretched
    // bridge needs more of them.
    EXPECT_NEAR(bridge.Parts().back().position.x, 110.0f, 1e-3f);
    EXPECT_NEAR(bridge.Parts().back().position.y, 7.0f - bridge.partTemplate.size.y * 0.5f, 1e-4f)
        << "a level deck lies flush with ground at the curve's height";
    EXPECT_EQ(bridge.Parts()[1].size, bridge.partTemplate.size);
}

TEST(Bridge25D, RebuildingReplacesTheParts) {
    Bridge25D bridge;
    Span(bridge, {0, 0, 0}, {0, 0, 0}, {6, 0, 0}, {0, 0, 0});
    bridge.Rebuild();
    size_t first = bridge.Parts().size();
    bridge.Rebuild();
    // Appending to the old parts instead of replacing them would double the count.
    EXPECT_EQ(bridge.Parts().size(), first);
    Bridge25D tooShort;
    // A span of 0.6 has no room for a deck, and the result must be empty rather than a pair of
    // lone end pieces.
    Span(tooShort, {0, 0, 0}, {0, 0, 0}, {0.6f, 0, 0}, {0, 0, 0});
    tooShort.Rebuild();
    EXPECT_TRUE(tooShort.Parts().empty());
}

TEST(Bridge25D, PhysicalDeckHoldsTogetherSagsUnderALoadAndCarriesIt) {
    engine::PhysicsWorld world;
    Bridge25D bridge;
    Span(bridge, {0, 0, 0}, {2.7f, -0.4f, 0}, {8, 0, 0}, {-2.7f, -0.4f, 0});
    bridge.Rebuild();
    bridge.BuildBodies(world);
    const size_t parts = bridge.Parts().size();
    ASSERT_EQ(bridge.Bodies().size(), parts);
    // One joint for each pair of neighbours, end pieces included.
    ASSERT_EQ(bridge.Joints().size(), parts - 1);
    EXPECT_EQ(bridge.Bodies().front()->Type(), engine::BodyType::Static);
    EXPECT_EQ(bridge.Bodies()[1]->Type(), engine::BodyType::Dynamic);

    // One hanger for each plank, none for the two end pieces.
    EXPECT_EQ(bridge.Hangers().size(), parts - 2);

    const size_t middle = parts / 2;
    // Must be read before the first sync, which overwrites the laid positions with simulated ones.
    float rest = bridge.Parts()[middle].position.y;
    // Three simulated seconds for the deck to settle under its own weight, so that later sagging
    // can be put down to the load.
    for (int i = 0; i < 150; ++i) {
        world.Step(0.02f);
    }
    bridge.SyncFromBodies();
    EXPECT_NEAR(bridge.Parts()[middle].position.y, rest, 0.1f) << "unloaded, the deck keeps its line";
    engine::BodyDef loadDef;
    loadDef.type = engine::BodyType::Dynamic;
    // Above the middle of the 8 unit span, where the height of the middle part is compared.
    loadDef.position = {4.0f, 1.0f};
    engine::Body* load = world.CreateBody(loadDef);
    load->AddBox({0.5f, 0.3f}, engine::ColliderDef{60.0f / 0.6f}); // about a bike and rider
    for (int i = 0; i < 150; ++i) {
        world.Step(0.02f);
    }
    bridge.SyncFromBodies();
    float loaded = bridge.Parts()[middle].position.y;
    EXPECT_LT(loaded, rest - 0.02f) << "the deck gives under the load";
    EXPECT_GT(loaded, rest - 1.5f) << "but does not tear";
    EXPECT_GT(load->Position().y, loaded) << "the load rests on the deck";
    // Distances between centres, from one end piece to the other. The limit is wider than the 1.15
    // allowed for a freshly laid deck because the loaded joints may give a little.
    for (size_t i = 0; i + 1 < parts; ++i) {
        float gap = glm::length(bridge.Bodies()[i + 1]->Position() - bridge.Bodies()[i]->Position());
        EXPECT_LT(gap, bridge.partTemplate.size.x * 1.3f)
            << "planks " << i << " and " << i + 1 << " stay joined";
    }
    bridge.DestroyBodies();
    // The one body left is the load, so the bridge may remove only what it built itself.
    EXPECT_EQ(world.BodyCount(), 1u);
    EXPECT_EQ(world.JointCount(), 0u);
}

TEST(Bridge25D, MeshHasAPlankBoxPerPlankAndPostsAtTheEnds) {
    Bridge25D bridge;
    Span(bridge, {0, 0, 0}, {0, 0, 0}, {6, 0, 0}, {0, 0, 0});
    bridge.Rebuild();
    MeshData mesh = bridge.BuildMesh();
    size_t planks = bridge.Parts().size() - 2;
    // A box has 6 faces of 2 triangles, hence 12. The boxes are the planks, the 2 end pieces and 4
    // posts: 10 planks would make 16 boxes and 192 triangles.
    EXPECT_EQ(mesh.TriangleCount(), (planks + 2 + 4) * 12);
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Vec3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
             c = mesh.positions[mesh.indices[i + 2]];
        // The winding of each triangle has to agree with its stored normal. A triangle without
        // area fails as well, since normalizing its zero cross product gives no number that
        // compares greater.
        ASSERT_GT(glm::dot(glm::normalize(glm::cross(b - a, c - a)), mesh.normals[mesh.indices[i]]), 0.99f);
    }
}

TEST(Bridge25D, OnAnObjectItFollowsTheTransformGetsBodiesAndLosesThemWithTheObject) {
    engine::World world;
    engine::PhysicsWorld& physics = world.AddSystem<engine::PhysicsSystem>()->Physics();
    engine::Object* bridges = world.CreateObject("Bridges");
    engine::Object* object = world.CreateObject("2.5D Bridge", bridges);
    object->SetLocalPosition({50, 2, 0});
    object->SetLocalScale({1.5f, 1, 1});
    Bridge25D* bridge = object->AddComponent<Bridge25D>();
    Span(*bridge, {0, 0, 0}, {2, -0.5f, 0}, {6, 0, 0}, {-2, -0.5f, 0});
    bridge->Rebuild();
    ASSERT_FALSE(bridge->Parts().empty());
    // The end point at 6 is scaled by 1.5 to 9 and moved by 50, which gives 59.
    EXPECT_NEAR(bridge->Parts().back().position.x, 59.0f, 0.05f);
    EXPECT_EQ(physics.BodyCount(), bridge->Parts().size());

    const size_t middle = bridge->Parts().size() / 2;
    // Nothing calls SyncFromBodies in this test, so the parts can only move if the component
    // updates them during the world's steps.
    float rest = bridge->Parts()[middle].position.y;
    for (int i = 0; i < 60; ++i) {
        world.Step(1.0 / 60.0);
    }
    EXPECT_LT(bridge->Parts()[middle].position.y, rest) << "the drawn planks follow their sagging bodies";

    bridge->Rebuild();
    EXPECT_EQ(physics.BodyCount(), bridge->Parts().size()) << "a rebuild replaces the bodies";
    world.Destroy(object);
    // The counts are read after one more step, so the bodies need not be gone the moment Destroy
    // returns.
    world.Step(1.0 / 60.0);
    EXPECT_EQ(physics.BodyCount(), 0u);
    EXPECT_EQ(physics.JointCount(), 0u);
}

TEST(Bridge25D, AWorldTornDownWithItsBridgeStandingLetsGoCleanly) {
    // Run under the address sanitizer, this catches a bridge reaching into physics that is already gone.
    auto world = std::make_unique<engine::World>();
    world->AddSystem<engine::PhysicsSystem>();
    Bridge25D* bridge = world->CreateObject("2.5D Bridge")->AddComponent<Bridge25D>();
    Span(*bridge, {0, 0, 0}, {0, 0, 0}, {6, 0, 0}, {0, 0, 0});
    bridge->Rebuild();
    world->Step(1.0 / 60.0);
    // Without standing bodies the teardown below would prove nothing.
    ASSERT_FALSE(bridge->Bodies().empty());
    // The bridge pointer dangles from here on and must not be used again.
    world.reset();
    SUCCEED();
}

} // namespace
} // namespace packages::bridge
