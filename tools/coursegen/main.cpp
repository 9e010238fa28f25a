// Writes the shipped courses: content/courses/<MODE>/<ID>.json and content/courses/index.json.
#include "packages/terrain/CourseFile.h"
#include "tools/coursegen/CourseGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

void Usage() {
    std::puts("coursegen [--out DIR] [--seed N] [--mode MODE]\n"
              "  Generates every course of the default plan (CLASSIC 20, CANDY 15, VILLAGE 15, RACE 10,\n"
              "  HARDCORE 10) into DIR (default content/courses) and checks each one is rideable.\n"
              "  --seed N     base seed (default 2026); the same seed always gives the same courses\n"
              "  --mode MODE  only that mode (the index is not rewritten)");
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path out = "content/courses";
    uint64_t seed = 2026;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--mode" && i + 1 < argc) {
            only = argv[++i];
        } else {
            Usage();
            return arg == "--help" ? 0 : 2;
        }
    }

    nlohmann::json index = nlohmann::json::array();
    int failures = 0;
    int modeNumber = 0;
    for (const game::coursegen::ModePlan& plan : game::coursegen::DefaultPlan()) {
        ++modeNumber;
        if (!only.empty() && plan.mode != only) {
            continue;
        }
        std::filesystem::create_directories(out / plan.mode);
        for (int id = 1; id <= plan.count; ++id) {
            game::coursegen::CourseTuning tuning;
            float f = plan.count > 1 ? static_cast<float>(id - 1) / static_cast<float>(plan.count - 1) : 0.0f;
            tuning.difficulty = plan.difficultyFrom + (plan.difficultyTo - plan.difficultyFrom) * f;
            tuning.race = plan.race;
            tuning.seed = seed * 1000u + static_cast<uint64_t>(modeNumber) * 100u + static_cast<uint64_t>(id);
            game::coursegen::GeneratedCourse course = game::coursegen::GenerateCourse(tuning);
            float steepest = 0.0f;
            std::string problem = game::coursegen::CheckRideable(course.data, tuning.maxClimbSlope, steepest);
            std::filesystem::path file = out / plan.mode / (std::to_string(id) + ".json");
            std::ofstream(file) << packages::terrain::WriteCourse(course.data);
            std::string theme = plan.themes[static_cast<size_t>(id - 1) % plan.themes.size()];
            std::printf(
                "%-8s %2d  d %.2f  %-6s  %5.0f m  jumps %d gaps %d loops %d  coins %2d  checkpoints %d  "
                "climb %.2f  tries %d%s%s\n",
                plan.mode.c_str(), id, tuning.difficulty, theme.c_str(), course.length, course.jumps,
                course.gaps, course.loops, course.coins, course.checkpoints, steepest, course.attempts,
                problem.empty() ? "" : "  NOT RIDEABLE: ", problem.c_str());
            failures += problem.empty() ? 0 : 1;
            index.push_back(
                {{"Mode", plan.mode},
                 {"ID", id},
                 {"File", plan.mode + "/" + std::to_string(id) + ".json"},
                 {"Theme", theme},
                 {"Difficulty", std::round(static_cast<double>(tuning.difficulty) * 100.0) / 100.0},
                 {"Length", std::round(course.length)},
                 {"Coins", course.coins},
                 {"Checkpoints", course.checkpoints},
                 {"Jumps", course.jumps},
                 {"Gaps", course.gaps},
                 {"Loops", course.loops}});
        }
    }
    if (only.empty()) {
        std::ofstream(out / "index.json") << index.dump(1) << "\n";
    }
    std::printf("%zu courses written to %s, %d not rideable\n", index.size(), out.string().c_str(), failures);
    return failures == 0 ? 0 : 1;
}
