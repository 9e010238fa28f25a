// Crestline: the game executable.
#include "app/AppOptions.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    game::ParsedOptions parsed = game::ParseAppOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "crestline: %s\n\n%s", parsed.error.c_str(), game::AppUsage().c_str());
        return 2;
    }
    const game::AppOptions& options = parsed.options;
    if (options.help) {
        std::printf("%s", game::AppUsage().c_str());
        return 0;
    }
    engine::Log::SetVerbose(options.verbose);
    if (!options.logFile.empty() && !engine::Log::SetFile(options.logFile)) {
        std::fprintf(stderr, "crestline: cannot open log file %s\n", options.logFile.c_str());
        return 2;
    }
    bool haveDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!options.headless && !options.offscreen && !haveDisplay) {
        std::fprintf(stderr, "crestline: no display found.\n"
                             "  Run offscreen:  crestline --offscreen --seconds 10 --screenshot shot.png\n"
                             "  Run headless:   crestline --headless --seconds 60\n");
        return 2;
    }

    engine::World world("0_MainScene");
    const double frame = 1.0 / 60.0;
    double played = 0;
    while (!world.QuitRequested() && (options.seconds < 0 || played < options.seconds)) {
        world.Step(frame);
        played += frame;
    }
    return 0;
}
