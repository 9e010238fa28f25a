// Writes the shipped courses: content/courses/<MODE>/<ID>.json, content/courses/index.json, the
// table in content/courses/README.md, and each level's Theme, BaseTime and course file in
// content/catalogues/levels.json. Every course is ridden with the game's own templates before it
// is kept.
#include "app/LevelCheck.h"
#include "app/LevelRun.h"
#include "data/Model.h"
#include "engine/core/Log.h"
#include "level/LevelAddress.h"
#include "level/LevelController.h"
#include "packages/terrain/CourseFile.h"
#include "packages/terrain/ThemeFile.h"
#include "tools/coursegen/CourseGenerator.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

using namespace game::coursegen;

// The defaults and the course counts quoted here are plain text, typed again from main and
// DefaultPlan, so a change there has to be repeated here.
void Usage() {
    std::puts("coursegen [--out DIR] [--catalogue FILE] [--seed N] [--mode MODE] [--no-ride]\n"
              "  Generates every course of the default plan (CLASSIC 20, CANDY 15, VILLAGE 15, RACE 10,\n"
              "  HARDCORE 10) into DIR (default content/courses), rides each with the autopilot on the\n"
              "  slowest and the fastest bike and with the throttle alone, and keeps the first layout that\n"
              "  passes. Writes index.json and the table in README.md there, and each level's Theme,\n"
              "  BaseTime and course into FILE (default content/catalogues/levels.json).\n"
              "  --seed N     base seed (default 2026); the same seed always gives the same courses\n"
              "  --mode MODE  only that mode (index, table and catalogue are not rewritten)\n"
              "  --no-ride    skip the rides (BaseTime is left as it is)");
}

// The bikes a course must carry: the slowest and the fastest of the catalogue.
constexpr int SlowBike = 1;
constexpr int FastBike = 8;
// The first levels of CLASSIC teach the controls: the throttle alone may earn three stars there.
constexpr int ThrottleFriendlyLevels = 3;
// Upper bound on layouts tried for one course. When all of them fail, the last one is still
// written but marked REFUSED, and the run exits with 1.
constexpr int Attempts = 24;

// Outcome of riding one layout. An empty problem means the layout passed. With --no-ride the
// struct keeps its defaults: zero times and a throttle of -1.
struct Rides {
    float best = 0.0f;       // the autopilot's best time over its settings, slow bike
    float slow = 0.0f;       // default autopilot, slow bike (what --check-levels rides)
    float fast = 0.0f;       // default autopilot, fast bike
    float throttle = -1.0f;  // throttle only, slow bike; < 0 when it did not finish
    std::string throttleEnd; // how the throttle-only ride ended when it did not finish
    int baseTime = 0;
    std::string problem;
};

// Rides one layout up to five times and turns the times into a BaseTime. The two default autopilot
// rides must finish; the other rides only refine the best time or test whether the course can be
// won without leaning. The first failed requirement goes into problem, which main treats as a
// reason to try another seed.
Rides Ride(const TerrainLevelData& data, int mode, int id, const std::string& theme, bool needsLean) {
    Rides r;
    game::LevelSelection selection;
    selection.ID = id;
    selection.Mode = mode;
    selection.Theme = theme;
    selection.data = data;
    game::RideOptions options;
    options.limit = 400.0f;
    // Each call resets the autopilot settings before setting the speed, so nothing carries over
    // from the ride before. Selection and time limit are shared by all rides.
    auto ride = [&](int bike, game::RideStyle style, float speed) {
        options.carId = bike;
        options.style = style;
        options.autopilot = {};
        options.autopilot.targetSpeedFraction = speed;
        return game::RideCourse(selection, options);
    };
    // The slow bike goes first and a failure returns at once, which saves the remaining rides on a
    // layout that is already rejected. The 0.9 speed fraction is the default ride that slow and
    // fast record.
    game::CheckResult slow = ride(SlowBike, game::RideStyle::Autopilot, 0.9f);
    if (!slow.finished) {
        r.problem = "bike " + std::to_string(SlowBike) + ": " + slow.problem;
        return r;
    }
    game::CheckResult fast = ride(FastBike, game::RideStyle::Autopilot, 0.9f);
    if (!fast.finished) {
        r.problem = "bike " + std::to_string(FastBike) + ": " + fast.problem;
        return r;
    }
    r.slow = slow.time;
    r.fast = fast.time;
    // The best time starts from the default ride and can only go down. The extra rides at 0.8 and
    // 1.0 count when they finish and are ignored when they don't, so a crash at full speed doesn't
    // reject the layout.
    r.best = slow.time;
    for (float speed : {0.8f, 1.0f}) {
        game::CheckResult other = ride(SlowBike, game::RideStyle::Autopilot, speed);
        if (other.finished)
            r.best = std::min(r.best, other.time);
    }
    // Three stars for a clean quick run: a couple of seconds over the autopilot's best.
    r.baseTime = std::max(1, static_cast<int>(std::ceil(r.best)) - 3);
    // Not finishing is an acceptable result here: throttle stays at -1, and throttleEnd keeps the
    // reason for the report.
    game::CheckResult throttle = ride(SlowBike, game::RideStyle::ThrottleOnly, 0.9f);
    if (throttle.finished)
        r.throttle = throttle.time;
    else
        r.throttleEnd = throttle.problem;
    // Worked example: a best of 31.2 s rounds up to 32 and gives a BaseTime of 29, so three stars
    // reach to 34 s. A throttle-only finish in 33 s then rejects a course that needs leaning, and
    // a default ride slower than 48 s rejects any course. The 19 used below stays one second
    // inside the 20 that --check-levels allows.
    const float threeStars = static_cast<float>(r.baseTime) + 5.0f;
    if (needsLean && r.throttle >= 0.0f && r.throttle <= threeStars) {
        std::ostringstream s;
        s << "the throttle alone earns three stars (" << r.throttle << " s)";
        r.problem = s.str();
    }
    // --check-levels passes a ride within BaseTime + 20 s.
    if (r.problem.empty() && std::max(r.slow, r.fast) > static_cast<float>(r.baseTime) + 19.0f)
        r.problem = "the default autopilot is far slower than its best";
    return r;
}

// Joins the names with commas for both the console report and the index. The std::string
// conversion is needed because two C strings can't be added with +.
std::string FeatureList(const GeneratedCourse& course) {
    std::string list;
    for (Feature f : course.features)
        list += (list.empty() ? "" : ", ") + std::string(FeatureName(f));
    return list;
}

// Rewrites only the part of the README between the two markers and keeps the text around it. The
// whole file is read into memory before it is opened for writing, and a README that can't be read
// counts as empty, so it ends up holding just the table.
void WriteTable(const std::filesystem::path& readme, const nlohmann::json& index) {
    std::ifstream in(readme);
    std::stringstream text;
    text << in.rdbuf();
    std::string doc = text.str();
    // The markers are found by exact text. If one is reworded, the table already in the README is
    // no longer recognised and a second one is appended.
    const std::string begin = "<!-- course table: written by coursegen -->";
    const std::string end = "<!-- end of course table -->";
    std::ostringstream table;
    table << begin << "\n\n"
          << "| Course | Theme | Length | Features (in course order) | Coins | Checkpoints | BaseTime | "
             "Autopilot bike 1 / 8 | Throttle only |\n"
          << "|---|---|---|---|---|---|---|---|---|\n";
    for (const nlohmann::json& e : index) {
        char times[64], throttle[64];
        std::snprintf(times, sizeof times, "%.1f / %.1f s", e["AutopilotSeconds"].get<double>(),
                      e["AutopilotSecondsFastBike"].get<double>());
        // A negative time is the mark for no finish, carried over from Rides::throttle through the
        // index.
        if (e["ThrottleOnlySeconds"].get<double>() < 0)
            std::snprintf(throttle, sizeof throttle, "does not finish");
        else
            std::snprintf(throttle, sizeof throttle, "%.1f s", e["ThrottleOnlySeconds"].get<double>());
        table << "| " << e["Mode"].get<std::string>() << " " << e["ID"].get<int>() << " | "
              << e["Theme"].get<std::string>() << " | " << e["Length"].get<double>() << " m | "
              << e["Features"].get<std::string>() << " | " << e["Coins"].get<int>() << " | "
              << e["Checkpoints"].get<int>() << " | " << e["BaseTime"].get<int>() << " s | " << times << " | "
              << throttle << " |\n";
    }
    table << "\n" << end;
    // The replaced span includes both markers, and the new table brings its own, so repeated runs
    // replace the table in place. With begin at 100 and the 28-character end marker at 500, 428
    // characters are replaced. Missing or swapped markers lead to appending instead.
    size_t a = doc.find(begin), b = doc.find(end);
    if (a != std::string::npos && b != std::string::npos && b > a)
        doc.replace(a, b + end.size() - a, table.str());
    else
        doc += "\n" + table.str() + "\n";
    std::ofstream(readme) << doc;
}

// Copies the results into the catalogue levels that match an index entry by mode and ID; other
// levels and other keys stay as they were. Returns false, with the file untouched, when it doesn't
// parse or has no Modes.
bool UpdateCatalogue(const std::filesystem::path& file, const nlohmann::json& index, bool baseTimes) {
    std::ifstream in(file);
    // ordered_json keeps the keys in file order, so the rewritten catalogue differs only where
    // values or layout change. The last argument turns parse exceptions off; a bad file then comes
    // back as a discarded value, tested below.
    nlohmann::ordered_json root = nlohmann::ordered_json::parse(in, nullptr, false);
    if (root.is_discarded() || !root.contains("Modes")) {
        std::fprintf(stderr, "coursegen: %s is not a level catalogue\n", file.string().c_str());
        return false;
    }
    for (auto& mode : root["Modes"]) {
        for (auto& level : mode["levels"]) {
            for (const nlohmann::json& e : index) {
                if (e["Mode"] != mode["Mode"] || e["ID"] != level["ID"])
                    continue;
                level["Theme"] = e["Theme"];
                // File is relative to the courses folder: CLASSIC/3.json becomes
                // courses/CLASSIC/3.json.
                level["TerrainData"] = "courses/" + e["File"].get<std::string>();
                if (baseTimes)
                    level["BaseTime"] = e["BaseTime"];
            }
        }
    }
    std::ofstream(file) << root.dump(2) << "\n";
    return true;
}

} // namespace

// Generates, checks, rides and writes each course in plan order, collecting one index entry per
// course, then writes the files that cover all modes. Exits with 2 for bad arguments, and with 1
// when the themes or the catalogue can't be read or any course was refused.
int main(int argc, char** argv) {
    std::filesystem::path out = "content/courses";
    std::filesystem::path catalogue = "content/catalogues/levels.json";
    uint64_t seed = 2026;
    std::string only;
    bool riding = true;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // The i + 1 < argc test sends an option without its value to the last branch, which prints
        // the usage and exits with 2.
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--catalogue" && i + 1 < argc) {
            catalogue = argv[++i];
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--mode" && i + 1 < argc) {
            only = argv[++i];
        } else if (arg == "--no-ride") {
            riding = false;
        } else {
            Usage();
            return arg == "--help" ? 0 : 2;
        }
    }
    engine::Log::SetConsole(false); // the rides' run logs would drown the report
    // Loaded before any course is made because CheckRiderInView tests each layout against the
    // plants of every theme, not just its own. The path is relative to the working folder.
    packages::terrain::ThemeReadResult themes =
        packages::terrain::LoadThemeFile("content/themes/themes.json");
    if (!themes.Ok()) {
        std::fprintf(stderr, "coursegen: %s\n", themes.error.c_str());
        return 1;
    }

    nlohmann::json index = nlohmann::json::array();
    int failures = 0;
    int modeNumber = 0;
    for (const ModePlan& plan : DefaultPlan()) {
        // Counted before the --mode filter, so a mode has the same number, and therefore the same
        // seeds, whether it is generated alone or with the others.
        ++modeNumber;
        if (!only.empty() && plan.mode != only)
            continue;
        game::LEVEL_MODE mode{};
        game::Parse(plan.mode, mode);
        std::filesystem::create_directories(out / plan.mode);
        for (int id = 1; id <= plan.count; ++id) {
            CourseTuning tuning;
            tuning.difficulty = plan.Difficulty(id);
            tuning.style = plan.style;
            tuning.theme = plan.Theme(id);
            bool needsLean = !(plan.mode == "CLASSIC" && id <= ThrottleFriendlyLevels);
            GeneratedCourse course;
            Rides rides;
            std::string problem;
            int attempt = 0;
            for (; attempt < Attempts; ++attempt) {
                // Mode, course and attempt each shift the seed, so a retry gives a new layout that
                // can be repeated. With seed 2026, mode 1, course 1, the first try uses 2026101
                // and the second 3026104.
                tuning.seed = seed * 1000u + static_cast<uint64_t>(modeNumber) * 100u +
                              static_cast<uint64_t>(id) + static_cast<uint64_t>(attempt) * 1000003ull;
                course = GenerateCourse(tuning);
                // The geometry checks run before the rides, which are simulated and cost far more.
                // This call also fills in course.steepestClimb.
                problem = CheckRideable(course.data, tuning.maxClimbSlope, course.steepestClimb);
                if (problem.empty())
                    problem = CheckRiderInView(course.data, themes.themes);
                if (problem.empty() && riding) {
                    rides = Ride(course.data, static_cast<int>(mode), id, tuning.theme, needsLean);
                    problem = rides.problem;
                }
                if (problem.empty())
                    break;
                std::printf("%-8s %2d  try %d: %s\n", plan.mode.c_str(), id, attempt + 1, problem.c_str());
            }
            std::filesystem::path file = out / plan.mode / (std::to_string(id) + ".json");
            std::ofstream(file) << packages::terrain::WriteCourse(course.data);
            std::printf("%-8s %2d  d %.2f  %-6s  %4.0f m  %s  | coins %d  best %.1f s, bikes %.1f / %.1f s, "
                        "throttle %s  BaseTime %d%s%s\n",
                        plan.mode.c_str(), id, tuning.difficulty, tuning.theme.c_str(), course.length,
                        FeatureList(course).c_str(), course.coins, rides.best, rides.slow, rides.fast,
                        rides.throttle < 0 ? rides.throttleEnd.c_str()
                                           : std::to_string(rides.throttle).c_str(),
                        rides.baseTime, problem.empty() ? "" : "  REFUSED: ", problem.c_str());
            failures += problem.empty() ? 0 : 1;
            // Widened to double before rounding, so the JSON shows 31.2 and not the long tail of a
            // float.
            auto round1 = [](float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; };
            // WriteTable and UpdateCatalogue read these keys by name, so a renamed key must change
            // there too.
            index.push_back(
                {{"Mode", plan.mode},
                 {"ID", id},
                 {"File", plan.mode + "/" + std::to_string(id) + ".json"},
                 {"Theme", tuning.theme},
                 {"Difficulty", std::round(static_cast<double>(tuning.difficulty) * 100.0) / 100.0},
                 {"Length", std::round(course.length)},
                 {"Features", FeatureList(course)},
                 {"Coins", course.coins},
                 {"Checkpoints", course.checkpoints},
                 {"BaseTime", rides.baseTime},
                 {"AutopilotSeconds", round1(rides.slow)},
                 {"AutopilotSecondsFastBike", round1(rides.fast)},
                 {"AutopilotBestSeconds", round1(rides.best)},
                 {"ThrottleOnlySeconds", rides.throttle < 0 ? -1.0 : round1(rides.throttle)}});
        }
    }
    // With --mode the index holds a single mode, and writing it would drop the other modes from
    // the index and the table.
    if (only.empty()) {
        std::ofstream(out / "index.json") << index.dump(1) << "\n";
        WriteTable(out / "README.md", index);
        // Passing riding as baseTimes keeps the catalogue's BaseTime values when no ride has
        // measured new ones.
        if (!UpdateCatalogue(catalogue, index, riding))
            return 1;
    }
    std::printf("%zu courses written to %s, %d refused\n", index.size(), out.string().c_str(), failures);
    return failures == 0 ? 0 : 1;
}
