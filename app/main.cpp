// Crestline: the game executable.
#include "app/AppOptions.h"
#include "data/SaveDump.h"
#include "level/GameSetting.h"
#include "level/LevelApp.h"
#include "level/LevelBenchmark.h"
#include "level/LevelPlay.h"
#include "shell/GameApp.h"
#include "ui/level/LevelScreens.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {
int DumpSave(const std::string& path) {
    const game::SaveDumpResult dump = game::DumpSaveAsJson(path);
    if (!dump.Ok()) {
        std::fprintf(stderr, "crestline: %s\n", dump.error.c_str());
        return 1;
    }
    std::fwrite(dump.json->data(), 1, dump.json->size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
} // namespace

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
    if (!options.dumpSave.empty())
        return DumpSave(options.dumpSave);
    if (options.checkLevels)
        return game::CheckLevels({}, std::cout);

    game::LevelPlayDef play;
    play.autopilot = options.autopilot || options.benchmark;
    play.benchmark = options.benchmark;
    play.headless = options.headless;
    if (options.quality > 0)
        game::GameSetting::SetSessionQuality(options.quality - 1);
    // The first start on a machine measures which quality holds 60 fps and stores it.
    game::GameSetting::autoChooseQuality = true;
    if (!options.level.empty()) {
        std::string error;
        auto address = game::ParseLevelAddress(options.level, &error);
        if (!address) {
            std::fprintf(stderr, "crestline: --level: %s\n", error.c_str());
            return 2;
        }
        play.directLevel = address;
    }
    game::InstallLevelPlay(play);
    game::RegisterLevelScreens({play.autopilot});
    const int code = game::RunGame(options);
    return options.benchmark && game::BenchmarkRun::failed ? 1 : code;
}
