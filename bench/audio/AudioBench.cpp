// The cost of sound: making the built-in sounds at start-up, and mixing a busy scene.
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace engine;

namespace {

// Milliseconds to synthesise one resource (the game makes each once, on first use).
void BuildSound(benchmark::State& state, std::string name) {
    double seconds = 0;
    for (auto _ : state) {
        auto pcm = SoundLibrary::Build(name);
        seconds = pcm->Duration();
        benchmark::DoNotOptimize(pcm->samples.data());
    }
    state.counters["sound_s"] = seconds;
}

// One 10 ms block of real OpenAL mixing with this many voices playing at once (engine loops at
// different pitches, like several bikes on screen), rendered through the loopback device.
void MixVoices(benchmark::State& state) {
    AudioDeviceDef def;
    def.kind = AudioDeviceDef::Kind::Loopback;
    AudioDevice device(def);
    auto clip = device.CreateClip(*SoundLibrary::Get("sfx/engine"), "sfx/engine");
    std::vector<std::unique_ptr<AudioSource>> sources;
    for (int i = 0; i < state.range(0); ++i) {
        auto s = std::make_unique<AudioSource>(device);
        s->SetLoop(true);
        s->SetPitch(0.75f + 0.05f * static_cast<float>(i % 25));
        s->SetSpatial(true);
        s->SetPosition(Vec3(static_cast<float>(i % 7) - 3.0f, 0, 4));
        s->Play(clip);
        sources.push_back(std::move(s));
    }
    for (auto _ : state) {
        auto block = device.Render(441);
        benchmark::DoNotOptimize(block.data());
    }
}

const bool registered = [] {
    Log::SetConsole(false);
    for (const std::string& name : SoundLibrary::Names())
        benchmark::RegisterBenchmark(("BuildSound/" + name).c_str(), BuildSound, name)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

BENCHMARK(MixVoices)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
