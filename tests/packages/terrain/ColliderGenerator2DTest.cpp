/*
 * Feeds hand-made outlines to the collider generator and checks the chains it returns, first as
 * plain geometry and then with dynamic balls in a stepped physics world. The geometry tests call
 * Generate, which needs no world; the last test calls Build, which puts the bodies into the world
 * it is given. Direction ties them together: a chain collides on one side only, so outer loops
 * must run counter-clockwise and holes clockwise for anything to rest on them.
 */
#include "packages/terrain/ColliderGenerator2D.h"

#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

namespace packages::terrain {
namespace {

// Normal on the right of the chain direction, the side a one-sided chain collides on.
Vec2 RightNormal(Vec2 a, Vec2 b) {
    // The direction (dx, dy) turned a quarter clockwise is (dy, -dx): the edge from (10, 10) to
    // (0, 10) gives (0, 10), straight up once normalized. The points must differ, since a zero
    // vector has no direction.
    return glm::normalize(Vec2(b.y - a.y, a.x - b.x));
}

struct WindingCase {
    const char* name;
    bool reverseOuter;
    bool reverseHole;
};

class Winding : public ::testing::TestWithParam<WindingCase> {};

TEST_P(Winding, ChainsAreSolidFromAboveWhateverTheAuthoredWinding) {
    // Ground 0..10 with a cave 3..7 x 2..5: its floor at y = 2 must push riders up like the top at y = 10.
    GroundPolygon p{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{{3, 2}, {3, 5}, {7, 5}, {7, 2}}}};
    if (GetParam().reverseOuter) {
        std::reverse(p.outer.begin(), p.outer.end());
    }
    if (GetParam().reverseHole) {
        std::reverse(p.holes[0].begin(), p.holes[0].end());
    }
    Outline outline;
    outline.polygons.push_back(p);
    std::vector<ChainLoop> chains = ColliderGenerator2D{}.Generate(outline);
    ASSERT_EQ(chains.size(), 2u);
    int upward = 0;
    for (const ChainLoop& chain : chains) {
        EXPECT_EQ(SignedArea(chain.vertices) > 0.0f, !chain.hole);
        for (size_t i = 0; i < chain.vertices.size(); ++i) {
            Vec2 a = chain.vertices[i], b = chain.vertices[(i + 1) % chain.vertices.size()];
            Vec2 n = RightNormal(a, b);
            // Only the two level surfaces that carry riders count. The cave roof at y = 5 and the
            // underside at y = 0 rightly face down.
            if (a.y == b.y && (a.y == 10.0f || a.y == 2.0f)) {
                EXPECT_GT(n.y, 0.99f) << "surface at y " << a.y;
                ++upward;
            }
        }
    }
    // Guards against a vacuous pass: without a matching edge the check in the loop would never
    // run.
    EXPECT_EQ(upward, 2);
}

INSTANTIATE_TEST_SUITE_P(ColliderGenerator2D, Winding,
                         ::testing::Values(WindingCase{"AsCombined", false, false},
                                           WindingCase{"OuterClockwise", true, false},
                                           WindingCase{"HoleCounterClockwise", false, true},
                                           WindingCase{"BothReversed", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The 0.01 edge at (5, 0) collapses, leaving four of five corners, and the hole has no edge longer
// than about 0.014.
TEST(ColliderGenerator2D, DropsEdgesTooShortForThePhysicsAndDegenerateLoops) {
    Outline outline;
    outline.polygons.push_back(
        {{{0, 0}, {5, 0}, {5, 0.01f}, {5, 3}, {0, 3}}, {{{1, 1}, {1.01f, 1}, {1, 1.01f}}}});
    std::vector<ChainLoop> chains = ColliderGenerator2D{}.Generate(outline);
    ASSERT_EQ(chains.size(), 1u) << "the sliver hole is no chain";
    EXPECT_EQ(chains[0].vertices.size(), 4u);
}

TEST(ColliderGenerator2D, RealBallsRestOnTheGroundAndOnACaveFloor) {
    Outline outline;
    outline.polygons.push_back({{{0, 10}, {0, 0}, {20, 0}, {20, 10}}, {{{5, 2}, {15, 2}, {15, 6}, {5, 6}}}});
    engine::PhysicsWorld world;
    ColliderGenerator2D generator;
    std::vector<engine::Body*> ground = generator.Build(world, outline);
    ASSERT_EQ(ground.size(), 2u);
    EXPECT_EQ(ground[0]->Layer(), 8);
    auto drop = [&](Vec2 at) {
        engine::BodyDef def;
        def.type = engine::BodyType::Dynamic;
        def.position = at;
        engine::Body* ball = world.CreateBody(def);
        ball->AddCircle(0.5f);
        return ball;
    };
    engine::Body* onTop = drop({10, 12});
    engine::Body* inCave = drop({10, 4});
    // 200 steps of 0.02 make 4 seconds, ample for falls of 1.5 units. Each ball then rests one
    // radius, 0.5, above its surface.
    for (int i = 0; i < 200; ++i) {
        world.Step(0.02f);
    }
    EXPECT_NEAR(onTop->Position().y, 10.5f, 0.05f);
    EXPECT_NEAR(inCave->Position().y, 2.5f, 0.05f);
}

} // namespace
} // namespace packages::terrain
