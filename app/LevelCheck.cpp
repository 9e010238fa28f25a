/*
 * Rides catalogue courses in headless level worlds and judges each ride against the BaseTime of
 * its course. CheckLevels walks the catalogue and hands each chosen course to CheckLevel, which
 * turns the record into a selection and a time limit for RideCourse. That builds a fresh world per
 * ride, steps it at a fixed 0.02 s and reads the level controller's flags after each step until
 * one settles the result. The results are printed as they come and, when asked for, written back
 * into the catalogue once the last ride is over.
 */
#include "app/LevelCheck.h"

#include "app/GameWorld.h"
#include "data/Catalogues.h"
#include "data/Model.h"
#include "engine/core/FileRead.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "level/LevelController.h"
#include "packages/bike/BikeAndCharacter.h"
#include "shell/SceneNames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

namespace game {

namespace {

// The results carry the mode as a plain number, so it is cast back to the enum to print its name.
const char* ModeName(int mode) {
    return ToString(static_cast<LEVEL_MODE>(mode));
}

} // namespace

namespace {

// Throttle held from start to finish, no lean and no brake.
class ThrottleOnly : public packages::bike::IBikeInput {
public:
    bool SpeedUpPressed() override { return true; }
    bool BrakePressed() override { return false; }
    bool RotateClockwisePressed() override { return false; }
    bool RotateCounterClockwisePressed() override { return false; }
};

} // namespace

// The ride is driven through the controller's public flags alone, without input, web, sound or UI
// systems, since nobody plays or watches. Physics and tweens stay on as LevelWorldDef leaves them.
// Every way out returns the same result: finished with a time, or unfinished with a problem text.
CheckResult RideCourse(const LevelSelection& selection, const RideOptions& options) {
    CheckResult result;
    result.mode = selection.Mode;
    result.id = selection.ID;
    GameWorldDef worldDef = LevelWorldDef();
    worldDef.input = false;
    worldDef.web = false;
    worldDef.sound = false;
    worldDef.ui = false;
    std::unique_ptr<engine::World> built = BuildGameWorld(worldDef);
    engine::World& world = *built;
    engine::Object* main = world.CreateObject("LevelController");
    auto* controller = main->AddComponent<LevelController>();
    ThrottleOnly throttle;
    if (options.style == RideStyle::ThrottleOnly) {
        // The controller is given the address of a local, so the throttle object has to stay alive
        // for as long as the world is stepped.
        controller->inputOverride = &throttle;
    } else {
        controller->autopilot = true;
        controller->autopilotSettings = options.autopilot;
    }
    std::string ended;
    // In this world there is no garage to return to, so the request only leaves its message here,
    // and the loop below ends the ride when it finds one.
    controller->screens.backToGarage = [&ended](const std::string& message) { ended = message; };
    LevelSelection s = selection;
    // The bike in the options replaces whichever one the selection came with.
    s.CarID = options.carId;
    controller->SetLevel(s);
    world.LoadSceneAsync(scenes::Race);

    const float limit = options.limit;
    // Loading takes well under a second of game time; the clock runs only while riding.
    const int maxFrames = static_cast<int>((limit + 10.0f) / 0.02f);
    // Gives the bike's x with one decimal for the problem texts, or 0.0 while there is no bike
    // yet.
    auto where = [controller] {
        auto* bike = controller->bikeAndCharacter;
        std::ostringstream s;
        s << std::fixed << std::setprecision(1) << (bike ? bike->Position().x : 0.0f);
        return s.str();
    };
    for (int i = 0; i < maxFrames; ++i) {
        world.Step(0.02);
        // Taken after every step and before the tests, so a ride that crashes or gets stuck still
        // reports the coins it picked up.
        result.coins = controller->CoinCollected;
        if (!controller->AbortReason().empty()) {
            result.problem = controller->AbortReason();
            return result;
        }
        // Tested ahead of the limit: a ride that crosses the finish on the very step that passes
        // the limit counts as finished, and the caller decides whether it was too slow.
        if (controller->isComplete) {
            result.finished = true;
            result.time = controller->timeLevel;
            return result;
        }
        if (controller->isFail) {
            result.problem =
                (controller->failType == FailType::CRASH ? "crashed at x " : "failed at x ") + where();
            return result;
        }
        // The run clock counts only once the level has started, so slow loading is not reported as
        // being stuck.
        if (controller->isStart && controller->timeLevel > limit) {
            std::ostringstream s;
            s << "not finished within " << limit << " s (stuck at x " << where() << ")";
            result.problem = s.str();
            return result;
        }
        if (!ended.empty()) {
            result.problem = ended;
            return result;
        }
    }
    // Reached when the steps are used up without any of the outcomes above.
    result.problem = "the run never started";
    return result;
}

CheckResult CheckLevel(const LevelModel& record, int mode, const CheckLevelsOptions& options) {
    RideOptions ride;
    ride.carId = options.carId;
    // When measuring new times the old BaseTime must not cut the ride short, so a flat 600 s
    // applies. Otherwise the ride stops once it can no longer pass: BaseTime 40 with a slack of 20
    // gives a limit of 60 s.
    ride.limit = options.writeBaseTimes ? 600.0f : static_cast<float>(record.BaseTime) + options.slack;
    CheckResult result = RideCourse(SelectionFor(record, options.carId), ride);
    // WriteBaseTimes matches results to the catalogue by this number, so it is the catalogue's
    // mode whatever the selection held.
    result.mode = mode;
    return result;
}

namespace {

// Changes only the levels that have a finished ride among the results; the others keep their
// BaseTime. Returns false with a message when the catalogue cannot be read or has no "Modes".
bool WriteBaseTimes(const std::vector<CheckResult>& results, std::ostream& out) {
    auto path = engine::Resources::Resolve("catalogues/levels.json");
    const auto text =
        engine::ReadFileText(path ? *path : std::filesystem::path(), engine::ReadCap::Catalogue);
    if (!path || !text.Ok()) {
        out << "cannot read catalogues/levels.json\n";
        return false;
    }
    // The ordered variant keeps the keys in the order of the file, so a rewrite does not shuffle
    // them. With exceptions switched off, bad JSON comes back as a discarded value, tested next.
    nlohmann::ordered_json root = nlohmann::ordered_json::parse(text.value, nullptr, false);
    if (root.is_discarded() || !root.contains("Modes")) {
        out << "catalogues/levels.json is not a level catalogue\n";
        return false;
    }
    int written = 0;
    for (auto& modeJson : root["Modes"]) {
        LEVEL_MODE mode;
        // A mode entry without a readable name is passed over and stays in the file as it was.
        if (!modeJson.contains("Mode") || !modeJson["Mode"].is_string() ||
            !Parse(modeJson["Mode"].get<std::string>(), mode))
            continue;
        for (auto& level : modeJson["levels"]) {
            for (const CheckResult& r : results)
                if (r.finished && r.mode == static_cast<int>(mode) && level.value("ID", -1) == r.id) {
                    // Rounded up so that the stored time is not shorter than the measured one:
                    // 41.2 s becomes 42.
                    level["BaseTime"] = static_cast<int>(std::ceil(r.time));
                    ++written;
                }
        }
    }
    std::ofstream file(*path, std::ios::trunc);
    file << root.dump(2) << "\n";
    out << "wrote " << written << " BaseTime values to " << path->string() << "\n";
    return static_cast<bool>(file);
}

} // namespace

int CheckLevels(const CheckLevelsOptions& options, std::ostream& out) {
    std::string error;
    std::optional<LevelData> catalogue = LoadLevelCatalogue(&error);
    if (!catalogue) {
        out << error << "\n0 passed, 1 failed\n";
        return 1;
    }
    out << "riding with bike " << options.carId << std::endl;
    int passed = 0, failed = 0;
    std::vector<CheckResult> results;
    for (const LevelMode& mode : catalogue->Modes) {
        int m = static_cast<int>(mode.Mode);
        // An empty list of modes lets every mode through.
        if (!options.modes.empty() &&
            std::find(options.modes.begin(), options.modes.end(), m) == options.modes.end())
            continue;
        for (const LevelModel& level : mode.levels) {
            if (options.onlyId && level.ID != options.onlyId)
                continue;
            CheckResult r = CheckLevel(level, m, options);
            // While base times are being measured, any finish passes, because the old BaseTime is
            // the very value being replaced.
            bool ok = r.finished && (options.writeBaseTimes || r.time <= level.BaseTime + options.slack);
            // A problem text too long for the buffer is cut by snprintf rather than written past
            // its end.
            char line[256];
            if (r.finished)
                std::snprintf(line, sizeof line, "%-8s %2d  %6.2f s  (BaseTime %d)  %s", ModeName(m),
                              level.ID, r.time, level.BaseTime, ok ? "passed" : "FAILED: too slow");
            else
                std::snprintf(line, sizeof line, "%-8s %2d     --     (BaseTime %d)  FAILED: %s", ModeName(m),
                              level.ID, level.BaseTime, r.problem.c_str());
            // Flushed line by line, so progress shows during a long check.
            out << line << std::endl;
            (ok ? passed : failed)++;
            results.push_back(r);
        }
    }
    // Done after the last ride, so the file is read and written once and the rides are judged by
    // the old values.
    if (options.writeBaseTimes)
        WriteBaseTimes(results, out);
    out << passed << " passed, " << failed << " failed" << std::endl;
    return failed == 0 ? 0 : 1;
}

} // namespace game
