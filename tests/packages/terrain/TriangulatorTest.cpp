/*
 * Checks the triangulation of ground polygons by measure, not by comparing exact triangles: the
 * signed areas of the output must add up to the expected area, and no single triangle may turn
 * clockwise. An overlap or a covered hole raises the sum and a gap lowers it, while the
 * triangulator stays free to choose its own cuts.
 */
#include "packages/terrain/Triangulator.h"

#include <gtest/gtest.h>

namespace packages::terrain {
namespace {

float Area(const Triangulation& t, float& smallestSigned) {
    float total = 0.0f;
    smallestSigned = 1e30f;
    for (size_t i = 0; i + 2 < t.indices.size(); i += 3) {
        Vec2 a = t.vertices[t.indices[i]], b = t.vertices[t.indices[i + 1]], c = t.vertices[t.indices[i + 2]];
        // Half the cross product of two edges, positive when counter-clockwise: (0,0), (4,0),
        // (4,4) give 0.5 * (4 * 4 - 4 * 0) = 8, half of the Square case.
        float s = 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
        smallestSigned = std::min(smallestSigned, s);
        total += s;
    }
    return total;
}

struct FillCase {
    const char* name;
    GroundPolygon polygon;
    float area;
};

class Fill : public ::testing::TestWithParam<FillCase> {};

TEST_P(Fill, CoversExactlyThePolygonMinusItsHoles) {
    const FillCase& c = GetParam();
    Triangulation t = Triangulate(c.polygon);
    ASSERT_EQ(t.indices.size() % 3, 0u);
    ASSERT_FALSE(t.indices.empty());
    float smallest = 0.0f;
    // Area fills in smallest, so this line has to come before the check below.
    EXPECT_NEAR(Area(t, smallest), c.area, 1e-3f * c.area);
    EXPECT_GE(smallest, 0.0f) << "every triangle counter-clockwise";
}

INSTANTIATE_TEST_SUITE_P(
    Triangulator, Fill,
    ::testing::Values(
        FillCase{"Square", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {}}, 16},
        FillCase{
            "ConcaveComb",
            {{{0, 0}, {9, 0}, {9, 3}, {8, 3}, {8, 1}, {5, 1}, {5, 3}, {4, 3}, {4, 1}, {1, 1}, {1, 3}, {0, 3}},
             {}},
            27 - 2 * 6},
        FillCase{
            "SquareWithHole", {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{{3, 3}, {3, 6}, {6, 6}, {6, 3}}}}, 91},
        FillCase{"TwoHoles",
                 {{{0, 0}, {20, 0}, {20, 5}, {0, 5}},
                  {{{2, 1}, {2, 4}, {5, 4}, {5, 1}}, {{12, 1}, {12, 2}, {18, 2}, {18, 1}}}},
                 100 - 9 - 6},
        FillCase{"HoleTouchingTheOuterCorner",
                 {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{{0, 0}, {0, 2}, {2, 2}, {2, 0}}}},
                 96}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace packages::terrain
