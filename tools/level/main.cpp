// crestline-level: plays one level directly or rides every shipped course with the autopilot.
//   crestline-level --check-levels [--mode N] [--id N] [--bike N] [--write-base-times]
//   crestline-level --course FILE [--theme NAME] [--autopilot] [--seconds S] [--screenshot file.png]
//   crestline-level --level MODE:ID [--autopilot] [--seconds S] [--screenshot file.png] [--window]
#include "app/LevelCheck.h"
#include "app/LevelRun.h"
#include "engine/core/Log.h"

#include <cstdio>
#include <iostream>
#include <string>

// Parsing finishes before any work starts, so options may come in any order, and a bad argument
// stops the run with exit code 2 before a level is touched. Otherwise the exit code is whatever
// CheckLevels or RunLevel returns.
int main(int argc, char** argv) {
    game::RunLevelOptions run;
    game::CheckLevelsOptions check;
    bool checking = false, playing = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the value after an option and moves i past it, so the loop doesn't read it as an
        // option. At the end of the line it gives an empty string, which atoi and atof turn into
        // 0.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--check-levels") {
            checking = true;
        } else if (a == "--write-base-times") {
            check.writeBaseTimes = true;
        } else if (a == "--mode") {
            // Adds to a list, so --mode 1 --mode 2 asks for both modes.
            check.modes.push_back(std::atoi(next().c_str()));
        } else if (a == "--bike") {
            // One option fills both option sets, because it isn't known yet whether this run
            // checks or plays.
            check.carId = run.carId = std::atoi(next().c_str());
        } else if (a == "--course") {
            run.courseFile = next();
            playing = true;
        } else if (a == "--theme") {
            run.theme = next();
        } else if (a == "--id") {
            check.onlyId = std::atoi(next().c_str());
        } else if (a == "--level") {
            std::string error;
            auto address = game::ParseLevelAddress(next(), &error);
            if (!address) {
                std::cerr << "crestline-level: --level: " << error << "\n";
                return 2;
            }
            run.level = *address;
            playing = true;
        } else if (a == "--autopilot") {
            run.autopilot = true;
        } else if (a == "--seconds") {
            run.seconds = std::atof(next().c_str());
        } else if (a == "--screenshot") {
            run.screenshot = next();
        } else if (a == "--window") {
            run.offscreen = false;
        } else if (a == "--verbose") {
            engine::Log::SetVerbose(true);
        } else {
            std::cerr << "crestline-level: unknown argument " << a << "\n";
            return 2;
        }
    }
    // Checking wins when a level or course was named as well.
    if (checking)
        return game::CheckLevels(check, std::cout);
    if (playing)
        return game::RunLevel(run, std::cout, std::cerr);
    std::cerr << "crestline-level: give --check-levels or --level MODE:ID\n";
    return 2;
}
