#pragma once

#include "packages/bike/Autopilot.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace game {

struct LevelModel;
struct LevelSelection;

// How a test ride is driven: the autopilot (with its settings), or throttle held and nothing
// else, the way a player who never leans rides.
enum class RideStyle { Autopilot, ThrottleOnly };

struct RideOptions {
    int carId = 1;
    RideStyle style = RideStyle::Autopilot;
    packages::bike::AutopilotSettings autopilot;
    float limit = 600.0f; // seconds of run clock before the ride counts as stuck
};

struct CheckResult {
    int mode = 0;
    int id = 0;
    bool finished = false;
    float time = 0.0f;
    int coins = 0;
    std::string problem;
};
// Rides one course, headless, until it finishes, fails or runs out of time.
CheckResult RideCourse(const LevelSelection& selection, const RideOptions& options);

struct CheckLevelsOptions {
    int carId = 1;
    float slack = 20.0f; // a course passes when finished within BaseTime + slack
    // Only these modes (numbers); empty: all.
    std::vector<int> modes;
    int onlyId = 0; // 0: every level
    // Writes the measured times (rounded up to whole seconds) into the catalogue as BaseTime.
    bool writeBaseTimes = false;
};
// Drives one catalogue course with the autopilot, headless, until it finishes, fails or runs out of time.
CheckResult CheckLevel(const LevelModel& record, int mode, const CheckLevelsOptions& options);
// Every shipped course: a line each, then "N passed, M failed". Returns 0 when all passed.
int CheckLevels(const CheckLevelsOptions& options, std::ostream& out);

} // namespace game
