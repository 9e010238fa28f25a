/*
 * Checks how scene loads requested through SceneHelper run and report, in a world stepped by hand
 * at 60 frames a second. Each test asks for a load whose callback writes the outcome into an
 * optional, empty until then. RunUntil steps the world until that optional is filled and keeps the
 * highest scene count seen after a step. The tests then compare the outcome, and where it matters
 * the time taken and the scenes held.
 */
#include "shell/SceneHelper.h"

#include <gtest/gtest.h>
#include <optional>

using namespace engine;
using game::SceneHelper;

namespace {
class SceneHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.RegisterScene("1_GarageScene", [](Scene& s) { s.CreateObject("Garage"); });
        world.RegisterScene("2_RaceScene", [](Scene& s) { s.CreateObject("Race"); });
        world.CreateObject("SceneHelper")->AddComponent<SceneHelper>();
    }
    // Steps until the flag is set or the limit passes; returns the seconds of game time it took.
    double RunUntil(const std::optional<bool>& done, double limit = 20) {
        double t = 0;
        // Tests whether a value is present, not what it is, so a load that reports false ends the
        // loop too.
        while (!done && t < limit) {
            world.Step(1.0 / 60);
            t += 1.0 / 60;
            maxScenes = std::max(maxScenes, world.SceneCount());
        }
        return t;
    }
    World world{"0_MainScene"};
    int maxScenes = 0;
};
} // namespace

TEST_F(SceneHelperTest, BootLoadOfTheGarageReportsTrueAfterItsPauses) {
    std::optional<bool> result;
    SceneHelper::LoadScene("1_GarageScene", [&](bool ok) { result = ok; });
    double took = RunUntil(result);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(*result);
    // Three pauses of 0.25 s give the lower bound; the upper one leaves 0.45 s for the rest of the
    // load.
    EXPECT_GE(took, 0.75);
    EXPECT_LT(took, 1.2);
    EXPECT_EQ(world.ActiveScene()->Name(), "1_GarageScene");
}

TEST_F(SceneHelperTest, ReplacingTheGarageNeverHoldsThreeScenes) {
    std::optional<bool> first, second;
    SceneHelper::LoadScene("1_GarageScene", [&](bool ok) { first = ok; });
    RunUntil(first);
    SceneHelper::LoadScene("2_RaceScene", [&](bool ok) { second = ok; });
    double took = RunUntil(second);
    ASSERT_TRUE(second && *second);
    EXPECT_GE(took, 1.0); // four pauses of 0.25 s at least
    EXPECT_EQ(maxScenes, 2);
    EXPECT_EQ(world.GetSceneAt(1)->Name(), "2_RaceScene");
    EXPECT_TRUE(SceneHelper::isLoaded());
}

TEST_F(SceneHelperTest, LoadsAskedTogetherRunOneAfterTheOther) {
    std::optional<bool> a, b;
    SceneHelper::LoadScene("1_GarageScene", [&](bool ok) { a = ok; });
    SceneHelper::LoadScene("2_RaceScene", [&](bool ok) { b = ok; });
    RunUntil(b);
    EXPECT_TRUE(a && *a);
    EXPECT_TRUE(b && *b);
    EXPECT_EQ(maxScenes, 2);
    EXPECT_EQ(world.SceneCount(), 2);
}

TEST_F(SceneHelperTest, FailuresAreReportedAsFailures) {
    std::optional<bool> unknown;
    SceneHelper::LoadScene("9_Nowhere", [&](bool ok) { unknown = ok; });
    RunUntil(unknown);
    // An empty optional does not equal false, so a load that never answers within the limit fails
    // here too.
    EXPECT_EQ(unknown, false);

    World::Destroy(&SceneHelper::Instance()->GetObject());
    world.Step(1.0 / 60);
    std::optional<bool> orphan;
    SceneHelper::LoadScene("1_GarageScene", [&](bool ok) { orphan = ok; });
    EXPECT_EQ(orphan, false); // no loader: answered at once rather than never
}

TEST_F(SceneHelperTest, StoppedGameClockHoldsTheLoad) {
    std::optional<bool> result;
    world.Time().SetTimeScale(0);
    SceneHelper::LoadScene("1_GarageScene", [&](bool ok) { result = ok; });
    // The limit counts steps, not the game clock, so the loop ends after about 300 steps although
    // that clock stands still.
    RunUntil(result, 5);
    EXPECT_FALSE(result.has_value());
    world.Time().SetTimeScale(1);
    RunUntil(result);
    EXPECT_EQ(result, true);
}
