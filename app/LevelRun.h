#pragma once

#include "level/LevelAddress.h"

#include <iosfwd>
#include <string>

namespace game {

struct RunLevelOptions {
    LevelAddress level;
    bool autopilot = false;
    bool offscreen = true; // false: a desktop window
    bool headless = false; // nothing drawn at all
    double seconds = 20.0;
    std::string screenshot;
    int width = 1280;
    int height = 720;
    int carId = 1;
    // Rides this course file instead of a catalogue level (see LoadPlayableCourse).
    std::string courseFile;
    std::string theme = "AUTUMN";
    // Plays back a kept run of the level instead of riding it: the level's best run from the data
    // folder, or this ghost file when one is named. The run ends with the replay.
    bool replay = false;
    std::string replayFile;
};
// Plays one level in its own world, drawn offscreen or in a window; returns an exit code.
int RunLevel(const RunLevelOptions& options, std::ostream& out, std::ostream& err);

} // namespace game
