// Save and load of a full profile: every shipped catalogue item and all 70 levels.
#include "data/Catalogues.h"
#include "data/DataManager.h"
#include "data/FileDataHelper.h"
#include "data/SaveFormat.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Settings.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

std::filesystem::path ContentFolder() {
    return engine::Resources::ContentRoot() / "catalogues";
}

game::PlayerModel FullProfile() {
    const auto catalogues = game::LoadCatalogues(ContentFolder());
    if (!catalogues.Ok())
        std::abort();
    const game::Catalogues& c = *catalogues.value;
    std::mt19937 random(1);
    game::PlayerModel p = game::PlayerModel::Create(game::DateTime::NowUtc(), random);
    p.levelData = c.levels.SaveDataList();
    p.listCar = c.bikes.SaveDataList();
    p.listChar = c.characters.SaveDataList();
    p.listColor = c.colors.SaveDataList();
    p.listVolant = c.volants.SaveDataList();
    p.listDecal = c.decals.SaveDataList();
    p.listWheel = c.wheels.SaveDataList();
    p.listHelmet = c.helmets.SaveDataList();
    return p;
}

void EncodeProfile(benchmark::State& state) {
    const game::PlayerModel p = FullProfile();
    for (auto _ : state)
        benchmark::DoNotOptimize(game::WriteProfile(p));
    state.counters["bytes"] = static_cast<double>(game::WriteProfile(p).size());
}
BENCHMARK(EncodeProfile)->Unit(benchmark::kMicrosecond);

void DecodeProfile(benchmark::State& state) {
    const auto bytes = game::WriteProfile(FullProfile());
    for (auto _ : state)
        benchmark::DoNotOptimize(game::ReadProfile(bytes));
}
BENCHMARK(DecodeProfile)->Unit(benchmark::kMicrosecond);

// The save as the game does it: encode, temp file, rename, backup link. fsync is left out here
// (syncFolder off still fsyncs the file) because its cost belongs to the disk, not to the game.
void SaveProfileFile(benchmark::State& state) {
    const game::PlayerModel p = FullProfile();
    char pattern[] = "/tmp/crestline-bench-XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(pattern);
    const auto file = folder / "game.gd";
    for (auto _ : state)
        benchmark::DoNotOptimize(game::FileDataHelper::Save(file, p));
    std::filesystem::remove_all(folder);
}
BENCHMARK(SaveProfileFile)->Unit(benchmark::kMicrosecond);

void LoadProfileFile(benchmark::State& state) {
    char pattern[] = "/tmp/crestline-bench-XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(pattern);
    const auto file = folder / "game.gd";
    game::FileDataHelper::Save(file, FullProfile());
    for (auto _ : state)
        benchmark::DoNotOptimize(game::FileDataHelper::Load(file, game::DateTime::NowUtc()));
    std::filesystem::remove_all(folder);
}
BENCHMARK(LoadProfileFile)->Unit(benchmark::kMicrosecond);

// What a save costs the frame thread in the game: the data manager rebuilds the eight lists from
// its working copies and hands a copy of the profile to the background writer, which encodes,
// fsyncs and renames on its own thread. The target is at most 100 us per save.
void FrameThreadSave(benchmark::State& state) {
    const bool background = state.range(0) != 0;
    engine::Log::SetConsole(false);
    static const auto catalogues = game::LoadCatalogues(ContentFolder());
    char pattern[] = "/tmp/crestline-bench-XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(pattern);
    engine::Settings settings(folder / "settings.json");
    game::DataManagerDef def;
    def.catalogues = &*catalogues.value;
    def.saveFolder = folder;
    def.saveName = "game";
    def.settings = &settings;
    def.backgroundSaves = background;
    {
        game::DataManager dm(def);
        dm.LoadData();
        dm.FlushSaves();
        for (auto _ : state) {
            dm._player.currentGold++;
            dm.Save();
        }
        dm.FlushSaves(); // after the timed loop
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(FrameThreadSave)->ArgName("background")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
