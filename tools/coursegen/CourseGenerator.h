#pragma once

#include "packages/terrain/TerrainLevelData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace packages::terrain {
struct TerrainTheme;
}

namespace game::coursegen {

using packages::terrain::TerrainLevelData;

// What a course is made of. Every course is a string of these, laid out in a rhythm: a warm-up,
// a build of growing features, a climax and a run-out to the finish.
enum class Feature {
    Hills,      // filler: smooth rises and dips
    Rollers,    // a row of round bumps the bike can pump
    Whoops,     // short, tight bumps taken skimming at speed
    Climb,      // a long steep climb: full throttle tips the bike over backwards without lean
    StepUp,     // a steep riser onto a higher shelf
    Drop,       // a cliff down onto a landing slope
    Overhang,   // a drop whose lip is undercut, so the rock hangs over the line below
    Tunnel,     // a hill with a passage cut through it at riding height
    Jump,       // an open gap (no bridge) with a take-off and a landing ramp
    Kicker,     // a steep kicker for flips with a long landing slope
    Pit,        // a hazard pit (DeadZone) jumped from a small kicker
    Bridge,     // a long bridge over a chasm
    Loop,       // one looping
    DoubleLoop, // two loopings one after the other
};
const char* FeatureName(Feature feature);

// The character of a mode: how long its courses are, what they are made of and how hard they get.
struct ModeStyle {
    float lengthEasy = 320.0f, lengthHard = 700.0f; // metres from start to finish
    float hillAmplitude = 1.0f;                     // scales the filler hills
    float featureSpacing = 1.0f;                    // scales the filler between features
    // Features the build and climax draw from, with weights (hardest features appear only with
    // difficulty: see the generator).
    std::vector<std::pair<Feature, float>> build;
    std::vector<std::pair<Feature, float>> climax;
    float featuresEasy = 2.0f, featuresHard = 6.0f; // features in the build
};

// Knobs of the generator; difficulty (0 easy .. 1 hardest) scales most of them between their ends.
struct CourseTuning {
    float difficulty = 0.3f;
    ModeStyle style;
    // The speed the slowest bike rides at with the throttle held (m/s): gaps are sized for it to
    // clear, landings long enough for the fastest bike.
    float slowSpeed = 12.0f;
    float fastSpeed = 19.0f;
    float maxClimbSlope = 1.0f;   // steepest climb over any 3 m
    float groundDepth = 25.0f;    // ground reaches this far below its lowest surface point
    std::string theme = "AUTUMN"; // props follow the theme
    uint64_t seed = 1;
};

struct GeneratedCourse {
    TerrainLevelData data;
    std::vector<Feature> features; // in course order
    float length = 0.0f;
    int coins = 0;
    int checkpoints = 0;
    float steepestClimb = 0.0f;
    int Count(Feature f) const;
};

GeneratedCourse GenerateCourse(const CourseTuning& tuning);

// The checks a layout must pass before it is ridden: a start and a finish, no sustained climb
// steeper than maxClimbSlope, ground, a bridge or a hazard under the whole ride, level ground under
// every looping. Empty when rideable, else what is wrong.
std::string CheckRideable(const TerrainLevelData& data, float maxClimbSlope, float& steepestClimb);

// The camera sits in front of the riding plane (at -z): props and plants that could hide the bike
// must stand behind it, far enough that their widest part stays behind (z > 0). Only low grass may
// grow in front. Checked against the largest plants of every theme, so a course reads in any theme.
// Empty when nothing covers the rider, else the first offender.
std::string CheckRiderInView(const TerrainLevelData& data,
                             const std::vector<packages::terrain::TerrainTheme>& themes);

struct ModePlan {
    std::string mode;
    int count = 0;
    float difficultyFrom = 0.0f, difficultyTo = 1.0f;
    ModeStyle style;
    std::vector<std::string> themes; // by course: course i takes themes[i * size / count]
    std::string Theme(int id) const;
    float Difficulty(int id) const;
};

// The shipped courses, one plan per mode; the one place their themes are decided.
std::vector<ModePlan> DefaultPlan();

} // namespace game::coursegen
