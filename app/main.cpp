// Crestline: the game executable.
#include "app/AppOptions.h"
#include "shell/GameApp.h"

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
    return game::RunGame(options);
}
