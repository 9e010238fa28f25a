/*
 * Tests the course generator and the two checks that judge its courses. The first tests generate
 * courses from a tuning and look at the outcome: repeatable text, each feature's traces, a tunnel
 * with room to ride, and growth with difficulty. The later ones turn to CheckRideable and
 * CheckRiderInView themselves, starting from a small flat course that passes and spoiling one
 * thing at a time. Both checks return an empty text for a good course and otherwise a description
 * of the problem, which the tests match by a part of it.
 */
#include "tools/coursegen/CourseGenerator.h"

#include "level/CourseConstants.h"
#include "packages/terrain/CourseFile.h"
#include "packages/terrain/SplineController.h"
#include "packages/terrain/ThemeFile.h"

#include <gtest/gtest.h>

namespace game::coursegen {
namespace {

using packages::terrain::SplinePoint;
using packages::terrain::WriteCourse;

int CountObjects(const TerrainLevelData& d, const std::string& name) {
    int n = 0;
    for (const SplinePoint& o : d.Objects)
        n += o.Name == name ? 1 : 0;
    return n;
}

TEST(CourseGenerator, SameTuningGivesTheSameCourseAndAnotherSeedAnother) {
    CourseTuning tuning;
    tuning.difficulty = 0.5f;
    tuning.style = DefaultPlan()[0].style;
    tuning.seed = 42;
    // Comparing the written text covers everything that goes into a course file in one step, with
    // no field-by-field comparison to keep up to date.
    std::string first = WriteCourse(GenerateCourse(tuning).data);
    EXPECT_EQ(WriteCourse(GenerateCourse(tuning).data), first);
    tuning.seed = 43;
    EXPECT_NE(WriteCourse(GenerateCourse(tuning).data), first);
}

// Each feature on its own, at a middling difficulty: it passes the checks and leaves its mark.
TEST(CourseGenerator, EveryFeatureBuildsRideableGround) {
    // The path is relative, so the tests must run from the folder that holds content.
    packages::terrain::ThemeReadResult themes =
        packages::terrain::LoadThemeFile("content/themes/themes.json");
    ASSERT_TRUE(themes.Ok()) << themes.error;
    // The numbers are lower bounds because one course can hold a feature more than once. A row of
    // zeros still demands that the feature occurs and that both checks pass.
    struct Case {
        Feature feature;
        int loopings, hazards, bridges, cuts; // at least this many
    };
    for (const Case& c :
         {Case{Feature::Jump, 0, 1, 0, 1}, Case{Feature::Pit, 0, 1, 0, 1}, Case{Feature::Bridge, 0, 0, 1, 1},
          Case{Feature::Tunnel, 0, 0, 0, 1}, Case{Feature::Overhang, 0, 0, 0, 1},
          Case{Feature::Loop, 1, 0, 0, 0}, Case{Feature::DoubleLoop, 2, 0, 0, 0},
          Case{Feature::Climb, 0, 0, 0, 0}, Case{Feature::StepUp, 0, 0, 0, 0},
          Case{Feature::Drop, 0, 0, 0, 0}, Case{Feature::Kicker, 0, 0, 0, 0},
          Case{Feature::Rollers, 0, 0, 0, 0}, Case{Feature::Whoops, 0, 0, 0, 0}}) {
        SCOPED_TRACE(FeatureName(c.feature));
        CourseTuning tuning;
        tuning.difficulty = 0.7f;
        // Build and climax can draw only the feature under test, so the marks counted below can't
        // come from a different one in those phases.
        tuning.style.build = tuning.style.climax = {{c.feature, 1.0f}};
        tuning.style.featuresEasy = tuning.style.featuresHard = 1.0f;
        // Three seeds, so that one lucky layout can't pass for the feature.
        for (uint64_t seed = 1; seed <= 3; ++seed) {
            tuning.seed = seed;
            GeneratedCourse course = GenerateCourse(tuning);
            EXPECT_GE(course.Count(c.feature), 1);
            float steepest = 0.0f;
            EXPECT_EQ(CheckRideable(course.data, tuning.maxClimbSlope, steepest), "");
            EXPECT_EQ(CheckRiderInView(course.data, themes.themes), "");
            EXPECT_GE(CountObjects(course.data, "Looping"), c.loopings);
            EXPECT_GE(CountObjects(course.data, "DeadZone"), c.hazards);
            EXPECT_GE(course.data.Bridges.size(), static_cast<size_t>(c.bridges));
            // The 1 is the ground shape itself; each cut is a further shape. A jump therefore
            // needs at least two shapes.
            EXPECT_GE(course.data.Shapes.size(), static_cast<size_t>(1 + c.cuts));
            ASSERT_TRUE(packages::terrain::IsSafeTemplateName(course.data.Objects.front().Name));
        }
    }
}

TEST(CourseGenerator, ATunnelIsRiddenUnderItsRoof) {
    CourseTuning tuning;
    tuning.difficulty = 0.5f;
    tuning.style.build = tuning.style.climax = {{Feature::Tunnel, 1.0f}};
    tuning.style.featuresEasy = tuning.style.featuresHard = 1.0f;
    GeneratedCourse course = GenerateCourse(tuning);
    packages::terrain::SplineController controller;
    packages::terrain::AddCourseShapes(controller, course.data);
    packages::terrain::Outline outline = controller.CombinedOutline();
    // Somewhere the highest ground stands well above a lower surface the bike rides on, with room
    // for bike and rider between them.
    bool passage = false;
    for (float x = 0.0f; x < course.length && !passage; x += 0.5f) {
        float top = 0.0f, floor = 0.0f;
        // Where there is no ground at all there is no roof either, so the column is skipped.
        if (!packages::terrain::SurfaceHeightAt(outline, x, top))
            continue;
        // The last argument caps the search half a metre below the top surface, so the roof is not
        // found again as its own floor. With the roof at 12 and the next surface at 4 the gap is
        // 8, more than the 6 required.
        if (packages::terrain::SurfaceHeightAt(outline, x, floor, top - 0.5f))
            passage = top - floor > 6.0f;
    }
    EXPECT_TRUE(passage);
    int coinsUnderRoof = 0;
    for (const SplinePoint& o : course.data.Objects) {
        float top = 0.0f;
        if (o.Name == "Coin" && packages::terrain::SurfaceHeightAt(outline, o.Position.x, top))
            coinsUnderRoof += top > o.Position.y + 2.0f ? 1 : 0;
    }
    EXPECT_GE(coinsUnderRoof, 4) << "a line of coins runs through the tunnel";
}

TEST(CourseGenerator, HarderCoursesHoldMoreAndHarderFeatures) {
    const ModePlan classic = DefaultPlan()[0];
    int easyFeatures = 0, hardFeatures = 0, easyLoops = 0;
    float easyClimb = 0.0f, hardClimb = 0.0f;
    // Sums and maxima over six seeds are compared, so a single unusual course does not decide the
    // result.
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        CourseTuning tuning;
        tuning.style = classic.style;
        tuning.seed = seed;
        tuning.difficulty = 0.0f;
        GeneratedCourse easy = GenerateCourse(tuning);
        tuning.difficulty = 1.0f;
        GeneratedCourse hard = GenerateCourse(tuning);
        easyFeatures += static_cast<int>(easy.features.size());
        hardFeatures += static_cast<int>(hard.features.size());
        easyLoops += easy.Count(Feature::Loop) + easy.Count(Feature::DoubleLoop);
        float steepest = 0.0f;
        // Called for the slope it writes to its last argument; the returned text is not needed
        // here.
        CheckRideable(easy.data, tuning.maxClimbSlope, steepest);
        easyClimb = std::max(easyClimb, steepest);
        CheckRideable(hard.data, tuning.maxClimbSlope, steepest);
        hardClimb = std::max(hardClimb, steepest);
    }
    // Half as many again is not enough, it must be more: 20 easy features call for at least 31
    // hard ones.
    EXPECT_GT(hardFeatures, easyFeatures * 3 / 2);
    EXPECT_EQ(easyLoops, 0) << "no loopings on the first courses";
    EXPECT_GT(hardClimb, easyClimb);
}

// Small hand-made course: 200 m of flat ground, start and finish.
TerrainLevelData Flat() {
    TerrainLevelData d;
    packages::terrain::SplineShape ground;
    int id = 0;
    // The corners run from top left over top right to the bottom. Points 0 and 1 thus form the
    // riding surface at y 0, and the fault cases below rely on these positions when they edit or
    // insert points.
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
    // The order matters to the tests: the finish is Objects[1] and the last entry, and whatever a
    // case adds first becomes Objects[2], the index expected in the messages.
    d.Objects = {start, finish};
    return d;
}

// Makes a rectangle that is taken out of the ground. Its top at y 2 is above the surface at 0, so
// the hole is open upwards. The bottom decides what is left: -30 goes right through the 20 m of
// ground and leaves a gap, while -3 leaves a pit with a floor.
packages::terrain::SplineShape Cut(float from, float to, float bottom) {
    packages::terrain::SplineShape cut;
    cut.CombinationType = 1;
    int id = 0;
    for (packages::terrain::Vec2 c :
         {packages::terrain::Vec2{from, bottom}, {to, bottom}, {to, 2}, {from, 2}}) {
        SplinePoint p;
        p.ID = id++;
        p.Position = {c.x, c.y, 0};
        p.HandleType = 2;
        cut.Points.push_back(p);
    }
    return cut;
}

struct FaultCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits without
    // spaces.
    const char* name;
    // A plain function pointer, so the lambdas given here can't capture anything; all they change
    // is the course passed in.
    void (*spoil)(TerrainLevelData&);
    const char* problem; // empty: still rideable
};

class Faults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Faults, AreFoundByTheRideCheck) {
    TerrainLevelData d = Flat();
    float steepest = 0.0f;
    // The untouched course has to pass first, otherwise a problem found later could not be put
    // down to the spoiling. The limit of 1.0 is the slope the climb case has to exceed.
    ASSERT_EQ(CheckRideable(d, 1.0f, steepest), "");
    GetParam().spoil(d);
    std::string problem = CheckRideable(d, 1.0f, steepest);
    if (std::string(GetParam().problem).empty())
        EXPECT_EQ(problem, "");
    else
        EXPECT_NE(problem.find(GetParam().problem), std::string::npos) << problem;
}

INSTANTIATE_TEST_SUITE_P(
    CourseGenerator, Faults,
    ::testing::Values(FaultCase{"NoFinish", [](TerrainLevelData& d) { d.Objects.pop_back(); },
                                "no StartPoint or no FinishPoint"},
                      FaultCase{"FinishBehindStart",
                                [](TerrainLevelData& d) { d.Objects[1].Position.x = -5; },
                                "not well to the right"},
                      FaultCase{"WallTooSteep",
                                [](TerrainLevelData& d) {
                                    packages::terrain::SplineShape wall = d.Shapes[0];
                                    for (auto& p : wall.Points) {
                                        // Squeezes a copy of the ground to a hundredth of its
                                        // length and moves it, so x -10 to 200 becomes 59.9 to 62.
                                        // The top corners rise from 0 to 3 and the bottom ones
                                        // stay, which makes a block standing 3 m out of the track.
                                        p.Position = {p.Position.x * 0.01f + 60.0f,
                                                      p.Position.y + (p.Position.y == 0 ? 3.0f : 0.0f), 0};
                                    }
                                    d.Shapes.push_back(wall);
                                },
                                "a wall of 3"},
                      FaultCase{"ClimbTooSteep",
                                [](TerrainLevelData& d) {
                                    // 4 m up over 3 m along, then a shelf.
                                    d.Shapes[0].Points.insert(d.Shapes[0].Points.begin() + 1,
                                                              {d.Shapes[0].Points[0], d.Shapes[0].Points[0],
                                                               d.Shapes[0].Points[0]});
                                    // The three inserted copies get their real places here. From
                                    // (60, 0) to (63, 4) the slope is 4 / 3, about 1.33, above the
                                    // limit of 1.0; the way down from the shelf to (200, 0) is
                                    // gentle.
                                    d.Shapes[0].Points[1].Position = {60, 0, 0};
                                    d.Shapes[0].Points[2].Position = {63, 4, 0};
                                    d.Shapes[0].Points[3].Position = {100, 4, 0};
                                    // Inserting shifted the later points, so the IDs are numbered
                                    // again to match their positions as in Flat.
                                    for (size_t i = 0; i < d.Shapes[0].Points.size(); ++i)
                                        d.Shapes[0].Points[i].ID = static_cast<int>(i);
                                },
                                "climb of slope"},
                      FaultCase{"GapWithoutBridgeOrHazard",
                                [](TerrainLevelData& d) { d.Shapes.push_back(Cut(80, 86, -30)); },
                                "no ground, no bridge and no hazard"},
                      FaultCase{"PitWithAHazard",
                                [](TerrainLevelData& d) {
                                    d.Shapes.push_back(Cut(80, 85, -3));
                                    SplinePoint hazard;
                                    hazard.Name = "DeadZone";
                                    // The position is the centre of the hazard, so half its height
                                    // is added to the pit floor at -3 for it to stand on the
                                    // floor. 82.5 is the middle of the pit from 80 to 85.
                                    hazard.Position = {82.5f, -3.0f + DeadZoneHalfHeight, 0};
                                    d.Objects.push_back(hazard);
                                },
                                ""},
                      FaultCase{"LoopingOnAHill",
                                [](TerrainLevelData& d) {
                                    SplinePoint loop;
                                    loop.Name = "Looping";
                                    loop.Position = {60, 0, 0};
                                    d.Objects.push_back(loop);
                                    // Raising the right end by 3 m over 210 m gives a slope of
                                    // about 0.014, far below the limit, so only the check of the
                                    // ground under the looping can object.
                                    d.Shapes[0].Points[1].Position.y = 3.0f; // the whole top now slopes
                                },
                                "uneven ground under the looping"}),
    [](const auto& info) { return std::string(info.param.name); });

// Puts an object at x 30, between start and finish. Only its depth and turn vary: negative z is in
// front of the riding plane, towards the camera, and positive z is behind it.
void Place(TerrainLevelData& d, const char* name, float z, engine::Vec3 rotation = engine::Vec3(0.0f)) {
    SplinePoint p;
    p.Name = name;
    p.Position = {30, 0, z};
    p.Rotation = rotation;
    d.Objects.push_back(p);
}

// Props and plants that would stand between the camera and the bike are refused, by name.
TEST(CourseGenerator, PropsAndPlantsThatCouldCoverTheRiderAreRefused) {
    packages::terrain::ThemeReadResult themes =
        packages::terrain::LoadThemeFile("content/themes/themes.json");
    ASSERT_TRUE(themes.Ok()) << themes.error;
    struct Case {
        const char* name;
        void (*place)(TerrainLevelData&);
        const char* problem; // empty: fine
    };
    // The two windmill cases at 1.16 and 1.14 enclose a reach of about 1.15 beyond the clearance.
    // A change to the model's size or to the clearance rule moves that border and shows up here.
    for (const Case& c :
         {Case{"tree in front", [](TerrainLevelData& d) { Place(d, "Tree", -2.0f); },
               "Objects[2]: a Tree at x 30.0"},
          Case{"tree trunk just behind", [](TerrainLevelData& d) { Place(d, "Tree", 1.0f); },
               "Objects[2]: a Tree"},
          Case{"tree well behind", [](TerrainLevelData& d) { Place(d, "Tree", 2.5f); }, ""},
          Case{"sign just behind", [](TerrainLevelData& d) { Place(d, "Sign", 1.0f); }, ""},
          Case{"windmill on the plane", [](TerrainLevelData& d) { Place(d, "Windmill", 0.5f); },
               "Objects[2]: a Windmill"},
          // The game's own reach and clearance decide, to the centimetre, turn included.
          Case{"windmill just clear",
               [](TerrainLevelData& d) { Place(d, "Windmill", RiderClearance + 1.16f); }, ""},
          Case{"windmill a hair too near",
               [](TerrainLevelData& d) { Place(d, "Windmill", RiderClearance + 1.14f); },
               "Objects[2]: a Windmill"},
          Case{"windmill turned to show its sails",
               [](TerrainLevelData& d) {
                   Place(d, "Windmill", 2.5f, {0, 90, 0});
               },
               "Objects[2]: a Windmill"},
          Case{"sign turned to face along the track",
               [](TerrainLevelData& d) {
                   // The same sign at the same depth passes when it is not turned. A quarter turn
                   // about the vertical axis points its width along z, into the space kept free
                   // for the rider.
                   Place(d, "Sign", 1.0f, {0, 90, 0});
               },
               "Objects[2]: a Sign"},
          Case{"sign knocked over",
               [](TerrainLevelData& d) {
                   // Tipped about the x axis, the sign's height lies along z instead.
                   Place(d, "Sign", 1.0f, {90, 0, 0});
               },
               "Objects[2]: a Sign"},
          Case{"coins and hazards ride the plane",
               [](TerrainLevelData& d) {
                   Place(d, "Coin", 0.0f);
                   Place(d, "DeadZone", 0.0f);
               },
               ""},
          Case{"plant tree near the plane",
               [](TerrainLevelData& d) {
                   // The groups go by index: 0 holds trees, 1 bushes and 2 grass. The first tree
                   // at z 5 is far enough back, so the message must name Position[1].
                   d.foliagePos.resize(3);
                   d.foliagePos[0].Position = {{10, 0, 5}, {20, 0, 1.3f}};
               },
               "foliagePos[0].Position[1]: trees at x 20.0"},
          Case{"bush in front",
               [](TerrainLevelData& d) {
                   d.foliagePos.resize(3);
                   d.foliagePos[1].Position = {{12, 0, -0.5f}};
               },
               "foliagePos[1].Position[0]: bushes"},
          Case{"grass in front",
               [](TerrainLevelData& d) {
                   // Grass passes at depths where a bush or a tree is refused.
                   d.foliagePos.resize(3);
                   d.foliagePos[2].Position = {{12, 0, -1.0f}, {14, 0, 0.0f}};
               },
               ""}}) {
        SCOPED_TRACE(c.name);
        // Each case gets a new flat course, so an object placed by one can't cause the result of
        // another.
        TerrainLevelData d = Flat();
        c.place(d);
        std::string problem = CheckRiderInView(d, themes.themes);
        // An empty expectation needs its own branch, because every text starts with an empty one.
        // The search from position 0 backwards matches only at the very start, so the message has
        // to begin with the expected words.
        if (std::string(c.problem).empty())
            EXPECT_EQ(problem, "");
        else
            EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
    }
}

} // namespace
} // namespace game::coursegen
