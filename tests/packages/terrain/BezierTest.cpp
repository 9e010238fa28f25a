/*
 * Covers cubic segments, their sampling by length, the resolving of handles and the spline curve
 * built from them. Sampling a segment yields its start but not its end, so segments can be chained
 * without doubled points. Tests that measure a whole segment therefore add the last point
 * themselves.
 */
#include "packages/terrain/Bezier.h"

#include "packages/terrain/SplineController.h"

#include <gtest/gtest.h>

namespace packages::terrain {
namespace {

TEST(Bezier, EvaluatesEndsAndMidpointOfASymmetricArch) {
    CubicBezier c{{0, 0, 0}, {0, 3, 0}, {4, 3, 0}, {4, 0, 0}};
    EXPECT_EQ(c.Evaluate(0.0f), Vec3(0, 0, 0));
    EXPECT_EQ(c.Evaluate(1.0f), Vec3(4, 0, 0));
    // At the middle the four points weigh 1/8, 3/8, 3/8 and 1/8, so x = 4 * 3/8 + 4 * 1/8 = 2 and
    // y = (3 + 3) * 3/8 = 2.25.
    EXPECT_NEAR(c.Evaluate(0.5f).x, 2.0f, 1e-5f);
    EXPECT_NEAR(c.Evaluate(0.5f).y, 2.25f, 1e-5f);
}

TEST(Bezier, StraightSegmentGivesOnlyItsStartPoint) {
    std::vector<Vec3> out;
    // Ten units at a spacing of 0.25 would make about 40 samples, but a straight line loses
    // nothing without them.
    SampleByLength({{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}}, 0.25f, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], Vec3(0, 0, 0));
}

TEST(Bezier, CurvedSegmentIsSampledAtEvenArcLength) {
    // Handles bunched at one end: even parameter steps would crowd the samples there.
    CubicBezier c{{0, 0, 0}, {0.1f, 2, 0}, {0.2f, 2, 0}, {10, 0, 0}};
    std::vector<Vec3> out;
    // A tolerance of 0 leaves the samples unthinned, so the spacing itself can be measured.
    SampleByLength(c, 0.25f, out, 0.0f);
    out.push_back(c.p3);
    ASSERT_GT(out.size(), 20u);
    float shortest = 1e9f, longest = 0.0f;
    for (size_t i = 1; i < out.size(); ++i) {
        float d = glm::length(out[i] - out[i - 1]);
        shortest = std::min(shortest, d);
        longest = std::max(longest, d);
    }
    EXPECT_LE(longest, 0.27f);
    // Compares the gaps with each other, because evenness matters here more than the exact
    // spacing.
    EXPECT_GT(shortest, 0.7f * longest);
}

TEST(Bezier, ToleranceThinsGentleCurvesButKeepsCloseToThem) {
    CubicBezier gentle{{0, 0, 0}, {10, 1, 0}, {20, 1, 0}, {30, 0, 0}};
    std::vector<Vec3> dense, thin;
    SampleByLength(gentle, 0.25f, dense, 0.0f);
    SampleByLength(gentle, 0.25f, thin, 0.01f);
    EXPECT_LT(thin.size() * 4, dense.size());
    thin.push_back(gentle.p3);
    // Every dense sample lies within the tolerance of the thinned polyline.
    for (const Vec3& p : dense) {
        float best = 1e9f;
        for (size_t i = 1; i < thin.size(); ++i) {
            Vec3 a = thin[i - 1], ab = thin[i] - a;
            // Finds the nearest point on the piece from a to a + ab, clamped so that it can't
            // slide past either end. Two equal neighbours in the thinned line would make this
            // divide by zero.
            float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            best = std::min(best, glm::length(p - (a + ab * t)));
        }
        // Leaves 5 percent above the tolerance of 0.01 for rounding.
        EXPECT_LT(best, 0.0105f);
    }
}

TEST(Bezier, LevelSegmentWithHandlesAlongItIsStraight) {
    EXPECT_TRUE((CubicBezier{{0, 0, 0}, {3, 0, 0}, {6, 0, 0}, {9, 0, 0}}).IsStraight());
    EXPECT_FALSE((CubicBezier{{0, 0, 0}, {3, 0.1f, 0}, {6, 0, 0}, {9, 0, 0}}).IsStraight());
    // All four points are on the line here, so measuring their distance from it is not enough; the
    // direction of the handles counts too.
    EXPECT_FALSE((CubicBezier{{0, 0, 0}, {-3, 0, 0}, {6, 0, 0}, {9, 0, 0}}).IsStraight())
        << "a handle pointing back";
}

struct HandleCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    HandleType type;
    Vec3 handle1, handle2;
    Vec3 expectedIn, expectedOut;
};

class HandleKinds : public ::testing::TestWithParam<HandleCase> {};

TEST_P(HandleKinds, ResolveToIncomingAndOutgoingOffsets) {
    const HandleCase& c = GetParam();
    SplinePoint p;
    p.HandleType = static_cast<int>(c.type);
    p.Handle1Pos = c.handle1;
    p.Handle2Pos = c.handle2;
    Vec3 in, out;
    ResolveHandles(p, in, out);
    EXPECT_EQ(in, c.expectedIn);
    EXPECT_EQ(out, c.expectedOut);
}

// When mirrored, the outgoing handle wins: (2, 1) gives (-2, -1) for the incoming side even though
// (-1, 5) was stored there. Only if the outgoing one is zero is the incoming one mirrored instead,
// as (-3, 0) to (3, 0).
INSTANTIATE_TEST_SUITE_P(
    Bezier, HandleKinds,
    ::testing::Values(
        HandleCase{
            "MirroredFollowsOutgoing", HandleType::Mirrored, {-1, 5, 0}, {2, 1, 0}, {-2, -1, 0}, {2, 1, 0}},
        HandleCase{
            "MirroredWithOnlyIncoming", HandleType::Mirrored, {-3, 0, 0}, {0, 0, 0}, {-3, 0, 0}, {3, 0, 0}},
        HandleCase{"BrokenKeepsBoth", HandleType::Broken, {-1, 5, 0}, {2, 1, 0}, {-1, 5, 0}, {2, 1, 0}},
        HandleCase{"NoneIsASharpCorner", HandleType::None, {-1, 5, 0}, {2, 1, 0}, {0, 0, 0}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplineCurve, UsesPointsInIdOrderAndFlattensIn2DMode) {
    // Stored in the order 2, 0, 1 and with depth in both positions and handles, so sorting and
    // flattening each have something to change.
    std::vector<SplinePoint> points(3);
    points[0].ID = 2;
    points[0].Position = {0, 5, 3};
    points[1].ID = 0;
    points[1].Position = {0, 0, 1};
    points[2].ID = 1;
    points[2].Position = {5, 0, 2};
    for (SplinePoint& p : points) {
        p.HandleType = 1;
        p.Handle2Pos = {0.5f, 0, 4};
    }
    SplineCurve curve({0, 0, 0}, BooleanOp::Add, points, true);
    ASSERT_EQ(curve.Points().size(), 3u);
    EXPECT_EQ(curve.Points()[0].ID, 0);
    EXPECT_EQ(curve.Points()[2].ID, 2);
    for (const CubicBezier& s : curve.Segments()) {
        EXPECT_EQ(s.p0.z, 0.0f);
        // The control point takes its depth from position and handle together, so this fails if
        // only the positions were flattened.
        EXPECT_EQ(s.p1.z, 0.0f);
    }
}

TEST(SplineCurve, WorldSamplesFollowPositionAndRotation) {
    std::vector<SplinePoint> points(3);
    points[0].Position = {0, 0, 0};
    points[1].Position = {2, 0, 0};
    points[2].Position = {0, 1, 0};
    for (int i = 0; i < 3; ++i) {
        points[i].ID = i;
        points[i].HandleType = 2;
    }
    SplineCurve curve({10, 5, 0}, BooleanOp::Add, points, true);
    curve.SetLocalRotationEuler({0, 0, 90}); // counter-clockwise as the camera sees it
    Contour c = curve.SampleWorld();
    ASSERT_EQ(c.size(), 3u);
    // Rotation comes before the move: (2, 0) turned by 90 degrees is (0, 2), and adding (10, 5)
    // gives (10, 7). Straight sides add no samples between corners, so index 1 is still the second
    // corner.
    EXPECT_NEAR(c[1].x, 10.0f, 1e-5f);
    EXPECT_NEAR(c[1].y, 7.0f, 1e-5f);
}

} // namespace
} // namespace packages::terrain
