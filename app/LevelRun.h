#pragma once

#include "level/LevelAddress.h"

#include <iosfwd>
#include <string>

namespace game {

struct RunLevelOptions {
    LevelAddress level;
    bool autopilot = false;
    bool offscreen = true; // false: a desktop window
    double seconds = 20.0;
    std::string screenshot;
    int width = 1280;
    int height = 720;
    int carId = 1;
    // Rides this course file instead of a catalogue level (see LoadPlayableCourse).
    std::string courseFile;
    std::string theme = "AUTUMN";
};
// Plays one level in its own world, drawn offscreen or in a window; returns an exit code.
int RunLevel(const RunLevelOptions& options, std::ostream& out, std::ostream& err);

} // namespace game
