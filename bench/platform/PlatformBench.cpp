/*
 * Times four small platform services separately: replacing a file atomically, reading the network
 * state, looking up a setting and drawing a random number. The two that need files work in a fresh
 * temporary folder and remove it after the timed loop. The benchmarks share no state, so each can
 * be run alone or in any order.
 */
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Random.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Settings.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path MakeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "crestline-bench-XXXXXX").string();
    // The folder's real name is in pattern only once mkdtemp has filled it in; failure yields an
    // empty path.
    return ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

// One profile save: the bytes of a typical save file replaced atomically, fsyncs included.
void BM_AtomicSave(benchmark::State& state) {
    auto folder = MakeTempFolder();
    std::string payload(static_cast<std::size_t>(state.range(0)), 'p');
    engine::AtomicFileOptions options;
    // Only the first write finds no earlier game.gd; the rest replace one.
    options.keepBackup = true;
    for (auto _ : state) {
        auto result = engine::AtomicFile::Write(folder / "game.gd", payload, options);
        // Marks the run as failed, so a quick error can't pass for a fast save.
        if (!result.Ok())
            state.SkipWithError(result.message.c_str());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AtomicSave)->Arg(16 * 1024)->Arg(256 * 1024)->Unit(benchmark::kMillisecond);

// Read every frame by the boot controller's network check.
void BM_ReachabilityCurrent(benchmark::State& state) {
    engine::Reachability monitor;
    for (auto _ : state)
        benchmark::DoNotOptimize(monitor.Current());
}
BENCHMARK(BM_ReachabilityCurrent);

void BM_SettingsGetInt(benchmark::State& state) {
    auto folder = MakeTempFolder();
    engine::Settings settings(folder / "settings.json");
    // Fills the store so that key42 is looked up among 64 entries.
    for (int i = 0; i < 64; ++i)
        settings.SetInt("key" + std::to_string(i), i);
    for (auto _ : state)
        benchmark::DoNotOptimize(settings.GetInt("key42"));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SettingsGetInt);

void BM_RandomRange(benchmark::State& state) {
    // Built once, so only the draws are timed.
    engine::Random random(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(random.Range(0, 1000));
}
BENCHMARK(BM_RandomRange);

} // namespace

BENCHMARK_MAIN();
