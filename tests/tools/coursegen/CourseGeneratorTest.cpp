#include "tools/coursegen/CourseGenerator.h"

#include "packages/terrain/CourseFile.h"

#include <gtest/gtest.h>

namespace game::coursegen {
namespace {

using packages::terrain::SplinePoint;
using packages::terrain::WriteCourse;

TEST(CourseGenerator, SameTuningGivesTheSameCourseAndAnotherSeedAnother) {
    CourseTuning tuning;
    tuning.difficulty = 0.5f;
    tuning.seed = 42;
    std::string first = WriteCourse(GenerateCourse(tuning).data);
    EXPECT_EQ(WriteCourse(GenerateCourse(tuning).data), first);
    tuning.seed = 43;
    EXPECT_NE(WriteCourse(GenerateCourse(tuning).data), first);
}

TEST(CourseGenerator, HarderCoursesAreLongerAndHoldMoreTricks) {
    int easyTricks = 0, hardTricks = 0;
    float easyLength = 0.0f, hardLength = 0.0f, easyClimb = 0.0f, hardClimb = 0.0f;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        CourseTuning tuning;
        tuning.seed = seed;
        tuning.difficulty = 0.0f;
        GeneratedCourse easy = GenerateCourse(tuning);
        tuning.difficulty = 1.0f;
        GeneratedCourse hard = GenerateCourse(tuning);
        easyTricks += easy.jumps + easy.gaps + easy.loops;
        hardTricks += hard.jumps + hard.gaps + hard.loops;
        easyLength += easy.length;
        hardLength += hard.length;
        easyClimb = std::max(easyClimb, easy.steepestClimb);
        hardClimb = std::max(hardClimb, hard.steepestClimb);
        EXPECT_EQ(easy.loops, 0) << "no loopings on the first courses";
        EXPECT_EQ(easy.data.Bridges.size(), static_cast<size_t>(easy.gaps));
    }
    EXPECT_GT(hardTricks, 2 * easyTricks);
    EXPECT_GT(hardLength, 1.5f * easyLength);
    EXPECT_GT(hardClimb, easyClimb);
    EXPECT_LE(hardClimb, CourseTuning{}.maxClimbSlope);
}

// Small hand-made course: 200 m of flat ground, start and finish.
TerrainLevelData Flat() {
    TerrainLevelData d;
    packages::terrain::SplineShape ground;
    int id = 0;
    for (packages::terrain::Vec2 c : {packages::terrain::Vec2{-10, 0}, {200, 0}, {200, -20}, {-10, -20}}) {
        SplinePoint p;
        p.ID = id++;
        p.Position = {c.x, c.y, 0};
        p.HandleType = 2;
        ground.Points.push_back(p);
    }
    d.Shapes.push_back(ground);
    SplinePoint start, finish;
    start.Name = "StartPoint";
    start.Position = {2, 0.5f, 0};
    finish.Name = "FinishPoint";
    finish.Position = {150, 0, 0};
    d.Objects = {start, finish};
    return d;
}

struct FaultCase {
    const char* name;
    void (*spoil)(TerrainLevelData&);
    const char* problem;
};

class Faults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Faults, AreFoundByTheRideCheck) {
    TerrainLevelData d = Flat();
    float steepest = 0.0f;
    ASSERT_EQ(CheckRideable(d, 0.75f, steepest), "");
    GetParam().spoil(d);
    EXPECT_NE(CheckRideable(d, 0.75f, steepest).find(GetParam().problem), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    CourseGenerator, Faults,
    ::testing::Values(
        FaultCase{"NoFinish", [](TerrainLevelData& d) { d.Objects.pop_back(); },
                  "no StartPoint or no FinishPoint"},
        FaultCase{"FinishBehindStart", [](TerrainLevelData& d) { d.Objects[1].Position.x = -5; },
                  "not well to the right"},
        FaultCase{"WallTooSteep",
                  [](TerrainLevelData& d) {
                      packages::terrain::SplineShape wall = d.Shapes[0];
                      for (auto& p : wall.Points) {
                          p.Position = {p.Position.x * 0.01f + 60.0f,
                                        p.Position.y + (p.Position.y == 0 ? 3.0f : 0.0f), 0};
                      }
                      d.Shapes.push_back(wall);
                  },
                  "climb of slope"},
        FaultCase{
            "GapWithoutBridge",
            [](TerrainLevelData& d) {
                packages::terrain::SplineShape cut = d.Shapes[0];
                cut.CombinationType = 1;
                for (auto& p : cut.Points) {
                    p.Position = {p.Position.x < 0 ? 80.0f : 86.0f, p.Position.y == 0 ? 2.0f : -30.0f, 0};
                }
                d.Shapes.push_back(cut);
            },
            "no ground and no bridge"},
        FaultCase{"LoopingOnAHill",
                  [](TerrainLevelData& d) {
                      SplinePoint loop;
                      loop.Name = "Looping";
                      loop.Position = {60, 0, 0};
                      d.Objects.push_back(loop);
                      d.Shapes[0].Points[1].Position.y = 3.0f; // the whole top now slopes
                  },
                  "uneven ground under the looping"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace game::coursegen
