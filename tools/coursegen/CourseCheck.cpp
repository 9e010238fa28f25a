// Checks course files the way the shipped ones are checked, then rides them with the game:
//   coursecheck [--no-ride] [--bike N] [--theme NAME] course.json...
// A course is refused when it does not read, has no start or finish, climbs too steeply, leaves the
// bike without ground, or stands props or plants where they would cover the rider. One line per
// course, then "N passed, M failed".
#include "app/LevelCheck.h"
#include "app/LevelRun.h"
#include "level/LevelAddress.h"
#include "level/LevelController.h"
#include "packages/terrain/ThemeFile.h"
#include "tools/coursegen/CourseGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    bool riding = true;
    int bike = 1;
    std::string theme = "AUTUMN";
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--no-ride") {
            riding = false;
        } else if (arg == "--bike" && i + 1 < argc) {
            bike = std::atoi(argv[++i]);
        } else if (arg == "--theme" && i + 1 < argc) {
            theme = argv[++i];
        } else if (arg.rfind("--", 0) == 0) {
            std::puts("coursecheck [--no-ride] [--bike N] [--theme NAME] course.json...");
            return arg == "--help" ? 0 : 2;
        } else {
            files.push_back(arg);
        }
    }
    packages::terrain::ThemeReadResult themes =
        packages::terrain::LoadThemeFile("content/themes/themes.json");
    if (!themes.Ok()) {
        std::fprintf(stderr, "coursecheck: %s\n", themes.error.c_str());
        return 1;
    }
    int passed = 0, failed = 0;
    for (const std::string& file : files) {
        packages::terrain::CourseReadResult read = game::LoadPlayableCourse(file);
        std::string problem = read.Ok() ? std::string() : read.error;
        float steepest = 0.0f;
        if (problem.empty())
            problem = game::coursegen::CheckRideable(*read.data,
                                                     game::coursegen::CourseTuning{}.maxClimbSlope, steepest);
        if (problem.empty())
            problem = game::coursegen::CheckRiderInView(*read.data, themes.themes);
        float time = 0.0f;
        if (problem.empty() && riding) {
            game::LevelSelection selection;
            selection.Theme = theme;
            selection.data = read.data;
            game::RideOptions options;
            options.carId = bike;
            game::CheckResult ride = game::RideCourse(selection, options);
            time = ride.time;
            problem = ride.finished ? std::string() : ride.problem;
        }
        if (problem.empty()) {
            ++passed;
            if (riding)
                std::printf("%s  %.2f s  passed\n", file.c_str(), static_cast<double>(time));
            else
                std::printf("%s  passed\n", file.c_str());
        } else {
            ++failed;
            std::printf("%s  REFUSED: %s\n", file.c_str(), problem.c_str());
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
