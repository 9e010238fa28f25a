#pragma once

#include "packages/bike/Autopilot.h"
#include "packages/terrain/CourseFile.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Scene;
class World;
} // namespace engine

namespace game {

struct LevelData;
struct LevelModel;
struct LevelSelection;

inline constexpr const char* RaceSceneName = "2_RaceScene";

// The race scene's contents: the "Level" course builder with its camera and the HUD; with
// startRun, also a starter that asks the level controller to begin the run once the scene is up
// (in the full game the shell starts it).
void BuildRaceScene(engine::Scene& scene, bool startRun = true);
// Registers "2_RaceScene" and the "GameItem/" templates with the world.
void RegisterLevelContent(engine::World& world);

struct LevelSystemsDef {
    bool physics = true;
    bool tweens = true;
    bool input = true;
    bool audio = false;
};
// The systems a level needs that a bare world lacks (physics, tweens, input, sound), added when
// missing; the physics gets the bike's layer table either way.
void AddLevelSystems(engine::World& world, const LevelSystemsDef& def = {});

// What the garage hands the level for a catalogue record.
LevelSelection SelectionFor(const LevelModel& record, int carId);

// "MODE:ID" with the mode as a number (0..4) or a name (CLASSIC, CANDY, VILLAGE, RACE, HARDCORE).
struct LevelAddress {
    int mode = 0;
    int id = 1;
};
std::optional<LevelAddress> ParseLevelAddress(const std::string& text, std::string* error = nullptr);

// Loads content/catalogues/levels.json; nothing (and the errors in *error) when it cannot.
std::optional<LevelData> LoadLevelCatalogue(std::string* error = nullptr);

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
// A course file as a rider brings it: read with the shipped courses' bounds, then every object
// must name a course template and there must be a start and a finish. Errors name the file and
// the member ("<file>: Objects[3].Name: ...").
packages::terrain::CourseReadResult LoadPlayableCourse(const std::string& path);
// Plays one level in its own world, drawn offscreen or in a window; returns an exit code.
int RunLevel(const RunLevelOptions& options, std::ostream& out, std::ostream& err);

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
