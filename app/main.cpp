// Crestline: the game executable.
#include "analytics/AnalyticsReport.h"
#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/LevelCheck.h"
#include "app/LevelRun.h"
#include "data/Catalogues.h"
#include "data/SaveDump.h"
#include "engine/platform/DataFolder.h"
#include "level/GhostFile.h"
#include "level/LevelAddress.h"
#include "level/LevelPlay.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {
// Prints the save as JSON on standard output and errors on standard error, so the output can be
// piped to another program. Returns 1 when the save cannot be dumped.
int DumpSave(const std::string& path) {
    const game::SaveDumpResult dump = game::DumpSaveAsJson(path);
    if (!dump.Ok()) {
        std::fprintf(stderr, "crestline: %s\n", dump.error.c_str());
        return 1;
    }
    // Written by its length, not as a C string, and closed with a newline.
    std::fwrite(dump.json->data(), 1, dump.json->size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

// --level names a level of the shipped catalogue, or the run is refused like a mistyped option.
std::optional<game::LevelAddress> CheckedLevel(const std::string& text) {
    // One error string serves both the parser and the catalogue loader; each failure is printed
    // before the next call can reuse it.
    std::string error;
    std::optional<game::LevelAddress> address = game::ParseLevelAddress(text, &error);
    if (!address) {
        std::fprintf(stderr, "crestline: --level: %s\n", error.c_str());
        return std::nullopt;
    }
    // The text may be well formed and still name no level, so the catalogue has the last word.
    // That needs the catalogue to load, and a failure there is reported apart from a wrong
    // address.
    std::optional<game::LevelData> catalogue = game::LoadLevelCatalogue(&error);
    if (!catalogue) {
        std::fprintf(stderr, "crestline: --level: the level catalogue cannot be read: %s\n", error.c_str());
        return std::nullopt;
    }
    if (!catalogue->GetLevel(address->id, address->mode)) {
        std::fprintf(stderr, "crestline: --level: mode %s has no level %d\n",
                     game::ToString(static_cast<game::LEVEL_MODE>(address->mode)), address->id);
        return std::nullopt;
    }
    return address;
}
} // namespace

// The order of the tests below decides which job runs when several options are given: the save
// dump, the analytics report, the level check, a replay, a course file, and otherwise the full
// game. Options that cannot be met end the program with 2, before any of these starts.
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
    game::LevelPlayDef play;
    // A benchmark has nobody at the controls, so it turns the autopilot on by itself.
    play.autopilot = options.autopilot || options.benchmark;
    play.benchmark = options.benchmark;
    play.headless = options.headless;
    // Checked ahead of every job, so a wrong level is refused even when the job chosen later does
    // not use it.
    if (!options.level.empty()) {
        auto address = CheckedLevel(options.level);
        if (!address)
            return 2;
        play.directLevel = address;
    }
    // Asked before anything tries to open a window, so the player gets the help lines instead of a
    // video error.
    if (game::NeedsDisplay(options) && !game::HaveDisplay()) {
        std::fprintf(stderr, "%s", game::NoDisplayHelp());
        return 2;
    }
    if (!options.dumpSave.empty())
        return DumpSave(options.dumpSave);
    if (!options.analyticsReport.empty())
        return game::PrintAnalyticsReport(options.analyticsReport);
    if (options.checkLevels) {
        game::CheckLevelsOptions check;
        // Bike 0 stands for no choice, and bike 1 is ridden then. The replay and course branches
        // follow the same rule.
        check.carId = options.bike ? options.bike : 1;
        return game::CheckLevels(check, std::cout);
    }
    if (!options.replay.empty() || !options.replayFile.empty()) {
        // The level: the one asked for, else the one the ghost file's name gives.
        std::string text = !options.replay.empty() ? options.replay : options.level;
        // Empty only when a ghost file was given without either level option. A file called
        // Level2_7.txt then gives "2:7", the form CheckedLevel reads.
        if (text.empty()) {
            std::optional<game::GhostLevel> named =
                game::LevelOfGhostFile(std::filesystem::path(options.replayFile).filename().string());
            if (!named) {
                std::fprintf(stderr,
                             "crestline: --replay-file: the name of %s gives no level "
                             "(Level<mode>_<id>.txt); name it with --level MODE:ID\n",
                             options.replayFile.c_str());
                return 2;
            }
            text = std::to_string(named->mode) + ":" + std::to_string(named->id);
        }
        // The address goes through the same check whether it was typed or built from a file name,
        // so a ghost of a level outside the catalogue is refused too.
        auto address = CheckedLevel(text);
        if (!address)
            return 2;
        // Set before RunLevel, which looks for the kept run in the data folder.
        if (!options.dataDir.empty())
            engine::DataFolder::SetOverride(options.dataDir);
        game::RunLevelOptions run;
        run.level = *address;
        run.replay = true;
        run.replayFile = options.replayFile;
        // A headless run needs no window either, so it also counts as offscreen.
        run.offscreen = options.offscreen || options.headless;
        run.headless = options.headless;
        run.seconds = options.seconds;
        run.screenshot = options.screenshot;
        run.carId = options.bike ? options.bike : 1;
        return game::RunLevel(run, std::cout, std::cerr);
    }
    // A course file is ridden for the given time, by the autopilot if asked. It has no catalogue
    // address, so none is checked here.
    if (!options.course.empty()) {
        game::RunLevelOptions run;
        run.courseFile = options.course;
        run.autopilot = options.autopilot;
        run.offscreen = options.offscreen || options.headless;
        run.seconds = options.seconds;
        run.screenshot = options.screenshot;
        run.carId = options.bike ? options.bike : 1;
        // Without a theme the default in RunLevelOptions stays; passing on an empty text would
        // replace it with a name RunLevel has to look up.
        if (!options.theme.empty())
            run.theme = options.theme;
        return game::RunLevel(run, std::cout, std::cerr);
    }

    // No single job was asked for, so the whole game starts, with the level play settings gathered
    // above.
    return game::RunGame(options, play);
}
