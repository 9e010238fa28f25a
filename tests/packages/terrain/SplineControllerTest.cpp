/*
 * Checks how curves are combined into the ground outline and how that outline is sampled and
 * queried. Curves are applied in the order they are added, each one uniting with the result so far
 * or cutting from it, so the same shapes in another order can give different ground. Most tests
 * read the combined outline back and compare its polygons, holes and area; the others look at
 * rotation, short edges, the sample limit and surface height.
 */
#include "packages/terrain/SplineController.h"

#include "Shapes.h"

#include <gtest/gtest.h>

namespace packages::terrain {
namespace {

using testing::Box;

struct Step {
    BooleanOp op;
    std::vector<SplinePoint> points;
    // Added to the points, so a step that gives no position has its points in world coordinates.
    Vec3 position{0.0f};
};

struct CombineCase {
    const char* name;
    std::vector<Step> steps;
    size_t polygons;
    size_t holes;
    float area;
};

class Combine : public ::testing::TestWithParam<CombineCase> {};

TEST_P(Combine, BuildsTheExpectedGround) {
    const CombineCase& c = GetParam();
    SplineController controller;
    for (const Step& s : c.steps) {
        controller.AddCurve(s.position, s.op, s.points, true);
    }
    Outline outline = controller.CombinedOutline();
    ASSERT_EQ(outline.polygons.size(), c.polygons);
    size_t holes = 0;
    for (const GroundPolygon& p : outline.polygons) {
        EXPECT_GT(SignedArea(p.outer), 0.0f) << "outer contours run counter-clockwise";
        for (const Contour& h : p.holes) {
            EXPECT_LT(SignedArea(h), 0.0f) << "holes run clockwise";
        }
        // Holes are summed over all polygons, because the case does not say which polygon owns
        // them.
        holes += p.holes.size();
    }
    EXPECT_EQ(holes, c.holes);
    EXPECT_NEAR(outline.Area(), c.area, 1e-2f);
}

constexpr BooleanOp Add = BooleanOp::Add;
constexpr BooleanOp Sub = BooleanOp::Subtract;

// The areas are written as sums to show their parts. Two boxes of 40 share 5 by 2, which leaves
// 70. The gap's cut, moved by 50, covers x 46 to 54 over the full depth of 20 and takes 160 from
// 2000. Filling a cut of 16 with a box of 4 leaves an island inside the hole, hence two polygons,
// one hole and 88.
INSTANTIATE_TEST_SUITE_P(
    SplineController, Combine,
    ::testing::Values(
        CombineCase{
            "OverlappingAddsUnite", {{Add, Box(0, 0, 10, 4)}, {Add, Box(5, 2, 15, 6)}}, 1, 0, 40 + 40 - 10},
        CombineCase{"ApartAddsStayApart", {{Add, Box(0, 0, 1, 1)}, {Add, Box(5, 0, 6, 1)}}, 2, 0, 2},
        CombineCase{"InnerSubtractCutsAHole", {{Add, Box(0, 0, 10, 10)}, {Sub, Box(3, 3, 5, 5)}}, 1, 1, 96},
        CombineCase{"GapSplitsTheGround",
                    {{Add, Box(0, -20, 100, 0)}, {Sub, Box(-4, -30, 4, 1), {50, 0, 0}}},
                    2,
                    0,
                    2000 - 160},
        CombineCase{
            "SubtractBeforeAnyAddCutsNothing", {{Sub, Box(0, 0, 5, 5)}, {Add, Box(0, 0, 10, 10)}}, 1, 0, 100},
        CombineCase{"SubtractOnlyGivesNoGround", {{Sub, Box(0, 0, 5, 5)}}, 0, 0, 0},
        CombineCase{"AddAfterSubtractFillsTheCutAgain",
                    {{Add, Box(0, 0, 10, 10)}, {Sub, Box(3, 3, 7, 7)}, {Add, Box(4, 4, 6, 6)}},
                    2,
                    1,
                    100 - 16 + 4},
        CombineCase{"ClockwiseAuthoredShapeStillAdds",
                    {{Add, testing::Corners({{0, 0}, {0, 3}, {3, 3}, {3, 0}})}},
                    1,
                    0,
                    9}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplineController, CourseShapesTakeTheirRotation) {
    TerrainLevelData data;
    SplineShape shape;
    shape.Points = Box(-5, -1, 5, 1);
    // A quarter turn swaps the box's extents: 10 wide and 2 high becomes 2 wide and 10 high.
    shape.Rotation = {0, 0, 90};
    data.Shapes.push_back(shape);
    SplineController controller;
    AddCourseShapes(controller, data);
    Outline outline = controller.CombinedOutline();
    EXPECT_NEAR(outline.Max().y - outline.Min().y, 10.0f, 1e-3f);
    EXPECT_NEAR(outline.Max().x - outline.Min().x, 2.0f, 1e-3f);
}

TEST(SplineController, ShortEdgesAreMergedAway) {
    SplineController controller;
    controller.AddCurve({0, 0, 0}, Add,
                        testing::Corners({{0, 0}, {10, 0}, {10, 5}, {5.01f, 5}, {5, 5}, {0, 5}}), true);
    Outline outline = controller.CombinedOutline();
    ASSERT_EQ(outline.polygons.size(), 1u);
    const Contour& c = outline.polygons[0].outer;
    for (size_t i = 0; i < c.size(); ++i) {
        // The corners at x = 5.01 and x = 5 are only 0.01 apart, below the 0.05 asked for here.
        // The modulo includes the closing edge from the last point to the first.
        EXPECT_GE(glm::length(c[(i + 1) % c.size()] - c[i]), 0.05f);
    }
}

TEST(SplineController, AHugeCurveIsSampledCoarserNotEndlessly) {
    // Within the file limits, yet at the usual step this would be millions of points.
    std::vector<SplinePoint> points = testing::Corners({{-90000, -90000}, {90000, -90000}, {0, 90000}});
    for (SplinePoint& p : points) {
        p.HandleType = static_cast<int>(HandleType::Mirrored);
        p.Handle2Pos = {30000, 30000, 0};
    }
    SplineCurve curve({0, 0, 0}, BooleanOp::Add, points, true);
    SamplingSettings settings;
    settings.tolerance = 0.0f;
    // The bound must hold however long the curve is; the slack of 3 equals the number of its
    // control points.
    EXPECT_LE(curve.SampleWorld(settings).size(), settings.maxSamplesPerCurve + 3);
}

TEST(Outline, SurfaceHeightFindsTheTopAndTheFloorBelowAnOverhang) {
    SplineController controller;
    controller.AddCurve({0, 0, 0}, Add, Box(0, -10, 20, 0), true);
    controller.AddCurve({0, 0, 0}, Sub, Box(5, -6, 15, -3), true); // a tunnel
    Outline outline = controller.CombinedOutline();
    float h = 0.0f;
    // Without a height limit the search starts from the top, so the tunnel below is ignored.
    ASSERT_TRUE(SurfaceHeightAt(outline, 10.0f, h));
    EXPECT_NEAR(h, 0.0f, 1e-4f);
    // Limited to y = -1 and below, it passes over the top at 0 and finds the tunnel floor at -6.
    // The tunnel roof at -3 is nearer but faces down, so it is no surface.
    ASSERT_TRUE(SurfaceHeightAt(outline, 10.0f, h, -1.0f));
    EXPECT_NEAR(h, -6.0f, 1e-4f);
    // The ground ends at x = 20, so there is nothing to stand on at 30 and the call reports it
    // through its return value.
    EXPECT_FALSE(SurfaceHeightAt(outline, 30.0f, h));
}

} // namespace
} // namespace packages::terrain
