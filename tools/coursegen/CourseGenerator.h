#pragma once

#include "packages/terrain/TerrainLevelData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game::coursegen {

using packages::terrain::TerrainLevelData;

// Knobs of the generator; difficulty (0 easy .. 1 hardest) scales most of them between their ends.
struct CourseTuning {
    float difficulty = 0.3f;
    float lengthEasy = 320.0f, lengthHard = 820.0f; // metres from start to finish
    float hillAmplitudeEasy = 1.5f, hillAmplitudeHard = 7.0f;
    float maxChordSlopeEasy = 0.16f, maxChordSlopeHard = 0.5f; // steepest hill between two knots
    float maxClimbSlope = 0.75f;                               // never steeper than this anywhere uphill
    float jumpsEasy = 1.0f, jumpsHard = 4.0f;
    float gapsEasy = 0.0f, gapsHard = 3.0f;
    float loopsEasy = 0.0f, loopsHard = 2.0f;
    float gapWidthEasy = 4.0f, gapWidthHard = 11.0f;
    float loopRadius = 4.5f;   // the "Looping" template's ring radius; the course keeps flat ground under it
    float groundDepth = 25.0f; // ground reaches this far below its lowest surface point
    bool race = false;         // longer and faster: more hills, fewer tricks
    uint64_t seed = 1;
};

struct GeneratedCourse {
    TerrainLevelData data;
    float length = 0.0f;
    int coins = 0;
    int checkpoints = 0;
    int jumps = 0;
    int gaps = 0;
    int loops = 0;
    float steepestClimb = 0.0f;
    int attempts = 0; // layouts tried until one passed the ride checks
};

GeneratedCourse GenerateCourse(const CourseTuning& tuning);

// The checks a layout must pass: a start and a finish, every uphill at most maxClimbSlope, ground or a
// bridge under the whole ride. Empty when rideable, else what is wrong.
std::string CheckRideable(const TerrainLevelData& data, float maxClimbSlope, float& steepestClimb);

struct ModePlan {
    std::string mode;
    int count = 0;
    float difficultyFrom = 0.0f, difficultyTo = 1.0f;
    bool race = false;
    std::vector<std::string> themes; // cycled through the mode's courses
};

std::vector<ModePlan> DefaultPlan();

} // namespace game::coursegen
