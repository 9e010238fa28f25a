#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace game {

// The executable's command line.
struct AppOptions {
    std::string dataDir;
    bool headless = false;
    bool offscreen = false;
    double seconds = -1; // < 0: run until the window closes
    std::string screenshot;
    std::string logFile;
    bool verbose = false;
    bool help = false;
    // The autopilot rides instead of the player.
    bool autopilot = false;
    // "MODE:ID": start that level directly (checked in full by game::ParseLevelAddress).
    std::string level;
    // Headless: ride every shipped course with the autopilot and report.
    bool checkLevels = false;
    // The bike (catalogue ID) --check-levels rides; 0: the first.
    int bike = 0;
    // Ride this course file on its own, outside the career.
    std::string course;
    // The theme a --course run is dressed in (checked when the course starts); empty: AUTUMN.
    std::string theme;
    // Print this save file as JSON and exit.
    std::string dumpSave;
    // Time an autopilot run of a level ("MODE:ID", BenchmarkLevel when none is given), print one line.
    bool benchmark = false;
    // "MODE:ID": play back the kept best run of that level.
    std::string replay;
    // Play back this ghost file; the course is --level's, else the one the file's name gives.
    std::string replayFile;
    // 1 Low .. 4 Ultra for this run only; 0: the stored quality.
    int quality = 0;
    // Print a summary of this analytics events file and exit.
    std::string analyticsReport;
    // Read the remote settings from this JSON file instead of the configured address.
    std::string remoteConfig;
    // --date: the UTC calendar this run lives on (year, month, day, hour, minute, second), for
    // trying the daily rewards over several days; empty: the real clock.
    std::optional<std::array<int, 6>> date;
};

// "2027-01-05" or "2027-01-05T18:30[:15]" (UTC) as year, month, day, hour, minute, second;
// nothing for anything else (a day the month lacks included).
std::optional<std::array<int, 6>> ParseUtcDate(const std::string& text);

// The course --benchmark rides when given no MODE:ID.
inline constexpr const char* BenchmarkLevel = "0:5";

struct ParsedOptions {
    AppOptions options;
    std::string error; // empty on success
};

ParsedOptions ParseAppOptions(const std::vector<std::string>& args);
std::string AppUsage();
// Whether this run opens a window: only then does it need a display.
bool NeedsDisplay(const AppOptions& options);

} // namespace game
