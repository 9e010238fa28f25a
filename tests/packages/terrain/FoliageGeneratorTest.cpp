/*
 * Checks how stored plant positions become plant instances and then meshes. A set passes its
 * positions through a start and end range and a distribution curve, both measured along the course
 * range, and GenerateAll collects what is left; BuildMeshes then turns the collected plants into
 * one batch per set. The tests use a course range of 0 to 100, so a plant's x is also its
 * percentage. Curves and single plant shapes are tested apart from the generator.
 */
#include "packages/terrain/FoliageGenerator.h"

#include <gtest/gtest.h>

namespace packages::terrain {
namespace {

TEST(FloatCurve, InterpolatesBetweenKeysAndHoldsBeyondThem) {
    // Sorted by time the keys are (0, 1), (0.5, 3), (1, 0). So t = 0.25 lies halfway from 1 to 3
    // and gives 2, t = 0.75 gives 1.5, and t = -1 and t = 2 hold the end values 1 and 0.
    FloatCurve curve({{1.0f, 0.0f}, {0.0f, 1.0f}, {0.5f, 3.0f}}); // keys out of order on purpose
    struct Row {
        float t, value;
    };
    for (Row r : {Row{-1.0f, 1.0f}, Row{0.0f, 1.0f}, Row{0.25f, 2.0f}, Row{0.5f, 3.0f}, Row{0.75f, 1.5f},
                  Row{2.0f, 0.0f}}) {
        EXPECT_FLOAT_EQ(curve.Evaluate(r.t), r.value) << "t " << r.t;
    }
    // A curve without keys is neutral: it gives 1, which leaves a plant's scale as it was.
    EXPECT_FLOAT_EQ(FloatCurve().Evaluate(0.3f), 1.0f);
}

// Equal minimum and maximum scales take the random part out of the size, so a test sees only what
// the curve does.
FoliageSet Trees(std::vector<Vec3> positions) {
    FoliageSet set;
    set.name = "Trees";
    set.settings.shape = PlantShape::Cone;
    set.settings.minScale = 1.0f;
    set.settings.maxScale = 1.0f;
    set.positions = std::move(positions);
    return set;
}

TEST(FoliageGenerator, PlantsStandAtStoredPositionsWithinTheStartEndRange) {
    FoliageGenerator generator;
    generator.SetCourseRange(0.0f, 100.0f);
    FoliageSet set = Trees({{5, 1, 1}, {30, 2, 1}, {60, 3, 1}, {95, 4, 1}});
    set.start = 20.0f;
    set.end = 70.0f;
    generator.sets.push_back(set);
    const std::vector<PlantInstance>& plants = generator.GenerateAll(true);
    ASSERT_EQ(plants.size(), 2u);
    EXPECT_EQ(plants[0].position, Vec3(30, 2, 1));
    EXPECT_EQ(plants[1].position, Vec3(60, 3, 1));
}

TEST(FoliageGenerator, DistributionCurveScalesPlantsAndZeroLeavesThemOut) {
    FoliageGenerator generator;
    generator.SetCourseRange(0.0f, 100.0f);
    FoliageSet set = Trees({{10, 0, 0}, {50, 0, 0}, {90, 0, 0}});
    // At x = 10, t is 0.1, a fifth of the way from 2 to 1, hence 1.8. At x = 50 the key gives 1.
    // At x = 90 the last key's 0 holds, and the plant is dropped instead of being kept at scale
    // zero.
    set.curve = FloatCurve({{0.0f, 2.0f}, {0.5f, 1.0f}, {0.8f, 0.0f}});
    generator.sets.push_back(set);
    const std::vector<PlantInstance>& plants = generator.GenerateAll(true);
    ASSERT_EQ(plants.size(), 2u);
    EXPECT_FLOAT_EQ(plants[0].scale, 1.8f);
    EXPECT_FLOAT_EQ(plants[1].scale, 1.0f);
}

TEST(FoliageGenerator, ReplaceClearsEarlierPlantsAndTheLookIsRepeatable) {
    FoliageGenerator generator;
    generator.SetCourseRange(0.0f, 100.0f);
    FoliageSet set = Trees({{10, 0, 0}, {20, 0, 0}});
    set.settings.minScale = 0.5f;
    set.settings.maxScale = 1.5f;
    generator.sets.push_back(set);
    // Taken as a copy so that the later calls cannot change what they are compared with.
    std::vector<PlantInstance> first = generator.GenerateAll(true);
    // Passing false keeps the two earlier plants and adds two more.
    EXPECT_EQ(generator.GenerateAll(false).size(), 4u);
    const std::vector<PlantInstance>& again = generator.GenerateAll(true);
    ASSERT_EQ(again.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(again[i].scale, first[i].scale);
        EXPECT_EQ(again[i].yRotationDegrees, first[i].yRotationDegrees);
    }
    // Repeatable must not mean uniform: two plants of one set still differ in size.
    EXPECT_NE(first[0].scale, first[1].scale);
}

TEST(FoliageGenerator, DisabledSetsGrowNothingAndBatchesAreNamedAfterTheirSet) {
    FoliageGenerator generator;
    generator.SetCourseRange(0.0f, 100.0f);
    generator.sets.push_back(Trees({{10, 0, 0}}));
    FoliageSet off = Trees({{20, 0, 0}});
    off.name = "Bushes";
    off.enabled = false;
    generator.sets.push_back(off);
    generator.GenerateAll(true);
    std::vector<MeshData> meshes = generator.BuildMeshes();
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].name, "Trees");
    EXPECT_GT(meshes[0].TriangleCount(), 10u);
}

class PlantShapes : public ::testing::TestWithParam<PlantShape> {};

TEST_P(PlantShapes, BuildStandingMeshesWithOutwardWinding) {
    FoliageSettings s;
    s.shape = GetParam();
    MeshData m = BuildPlantMesh(s);
    ASSERT_GT(m.TriangleCount(), 3u);
    float lowest = 1e9f, highest = -1e9f;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
             c = m.positions[m.indices[i + 2]];
        // Compares the face normal from the corner order with the stored normal. There is no guard
        // for zero-area triangles: normalizing one gives NaN, which fails the check, so a shape
        // may not contain any.
        EXPECT_GT(glm::dot(glm::normalize(glm::cross(b - a, c - a)), m.normals[m.indices[i]]), 0.99f);
    }
    for (const Vec3& p : m.positions) {
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
    }
    // The tolerance of 0.6 leaves room for shapes whose lowest point is a little above or below
    // the ground.
    EXPECT_NEAR(lowest, 0.0f, 0.6f) << "plants stand on their position";
    EXPECT_GT(highest, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(FoliageGenerator, PlantShapes,
                         ::testing::Values(PlantShape::Cone, PlantShape::Sphere, PlantShape::Blades,
                                           PlantShape::Crystal, PlantShape::Lollipop, PlantShape::Palm));

} // namespace
} // namespace packages::terrain
