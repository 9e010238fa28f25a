/*
 * Checks the terrain components working together on one object in an engine world. The spline
 * controller holds the curves, the terrain generator turns them into a combined outline, and
 * colliders, meshes and foliage all work from that same ground without being handed it. The first
 * test follows this path from the curves to the object's destruction; the other two cover a world
 * without physics and a course without ground, both of which must end in a log message and empty
 * results.
 */
#include "packages/terrain/TerrainGenerator.h"

#include "Shapes.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "packages/terrain/ColliderGenerator2D.h"
#include "packages/terrain/FoliageGenerator.h"
#include "packages/terrain/MeshGenerator.h"

#include <gtest/gtest.h>

namespace packages::terrain {
namespace {

TEST(TerrainGenerator, TerrainObjectBuildsChainsAndMeshesFromOneOutline) {
    engine::World world;
    engine::PhysicsWorld& physics = world.AddSystem<engine::PhysicsSystem>()->Physics();
    engine::Object* terrain = world.CreateObject("Terrain");
    auto* generator = terrain->AddComponent<TerrainGenerator>();
    // Smoothing alters the outline, so the later height comparison would show it if colliders and
    // meshes did not share the result.
    generator->sampling.smoothingPasses = 1;
    auto* splines = terrain->AddComponent<SplineController>();
    splines->AddCurve({0, 0, 0}, BooleanOp::Add, testing::Box(0, -10, 40, 0), true);
    // Moved by 20, the cut spans x 17 to 23 and reaches past both top and bottom, so it parts the
    // ground instead of denting it.
    splines->AddCurve({20, 0, 0}, BooleanOp::Subtract, testing::Box(-3, -20, 3, 1), true);
    auto* colliders = terrain->AddComponent<ColliderGenerator2D>();
    auto* meshes = terrain->AddComponent<MeshGenerator>();
    // Erosion would move the drawn ground away from the outline that the colliders use.
    meshes->look.erosion = 0.0f;

    EXPECT_EQ(colliders->Generate(), 2u) << "the gap splits the ground in two";
    EXPECT_EQ(physics.BodyCount(), 2u);
    EXPECT_EQ(colliders->Bodies()[0]->Layer(), 8);
    int raised = 0;
    engine::Subscription s =
        meshes->OnMeshesGenerated.Subscribe([&](const std::vector<MeshData*>&) { ++raised; });
    const std::vector<MeshData>& built = meshes->GenerateFull();
    EXPECT_EQ(raised, 1);
    // Smoothing is shared: the drawn surface is exactly the chains' surface.
    float chainTop = -1e9f, meshTop = -1e9f;
    for (const GroundPolygon& p : generator->CombinedOutline().polygons) {
        for (const Vec2& v : p.outer) {
            chainTop = std::max(chainTop, v.y);
        }
    }
    for (const Vec3& v : built[1].positions) {
        meshTop = std::max(meshTop, v.y);
    }
    // Compared to within float rounding, since both heights should come from the same points.
    EXPECT_FLOAT_EQ(meshTop, chainTop);

    // Foliage on the same object measures the course along this ground: 0..40, so 50 % is x = 20.
    auto* foliage = terrain->AddComponent<FoliageGenerator>();
    FoliageSet trees;
    trees.name = "Trees";
    // The tree at x = 10 stands at 25 % and is left out; the one at x = 30 stands at 75 % and
    // stays. No course range is set by hand here.
    trees.start = 50.0f;
    trees.positions = {{10, 0, 1}, {30, 0, 1}};
    foliage->sets.push_back(trees);
    ASSERT_EQ(foliage->GenerateAll(true).size(), 1u);
    EXPECT_EQ(foliage->Plants()[0].position.x, 30.0f);

    world.Destroy(terrain);
    // One step runs between the destruction and the count, so the bodies need only be gone by the
    // end of that step.
    world.Step(1.0 / 60.0);
    EXPECT_EQ(physics.BodyCount(), 0u) << "the ground goes with its object";
}

TEST(TerrainGenerator, WithoutPhysicsTheGroundIsLoggedAndLeftWithoutColliders) {
    engine::World world;
    engine::Object* terrain = world.CreateObject("Terrain");
    terrain->AddComponent<SplineController>()->AddCurve({0, 0, 0}, BooleanOp::Add, testing::Box(0, 0, 5, 5),
                                                        true);
    // Capture begins before Generate runs, because the message is written during that call.
    engine::LogCapture log;
    EXPECT_EQ(terrain->AddComponent<ColliderGenerator2D>()->Generate(), 0u);
    EXPECT_TRUE(log.Contains("[Terrain] no physics in this world"));
}

TEST(TerrainGenerator, ACourseOfCutsOnlyHasNoGroundAndSaysSo) {
    engine::World world;
    // Physics is present here, so the empty result can only come from the missing ground.
    world.AddSystem<engine::PhysicsSystem>();
    engine::Object* terrain = world.CreateObject("Terrain");
    terrain->AddComponent<TerrainGenerator>();
    terrain->AddComponent<SplineController>()->AddCurve({0, 0, 0}, BooleanOp::Subtract,
                                                        testing::Box(0, 0, 5, 5), true);
    engine::LogCapture log;
    EXPECT_EQ(terrain->AddComponent<ColliderGenerator2D>()->Generate(), 0u);
    EXPECT_TRUE(log.Contains("[Terrain] the course has no ground"));
    // The ground mesh is still in the list, only without vertices, so indexing it is fine.
    EXPECT_EQ(terrain->AddComponent<MeshGenerator>()->GenerateFull()[0].VertexCount(), 0u);
}

} // namespace
} // namespace packages::terrain
