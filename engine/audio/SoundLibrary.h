#pragma once

#include "engine/audio/PcmData.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The game's built-in sounds by resource name ("sfx/coin", "music/garage"), synthesised on
// first use and kept for the rest of the run. Safe to call from any thread.
class SoundLibrary {
public:
    static const std::vector<std::string>& Names();
    static bool Has(std::string_view name);
    // Loops (engine, music) are built so their end joins their start without a click.
    static bool IsLoop(std::string_view name);
    // Null for an unknown name.
    static const PcmData* Get(std::string_view name);
    // A fresh build, not kept (benchmarks, exporting the sounds); nothing for an unknown name.
    static std::optional<PcmData> Build(std::string_view name);
    // Whether clips are made from the kept sounds (the default: many worlds in one process, such as
    // the tests, synthesise each sound once) or from a fresh build dropped once the clip holds its
    // copy (the game: one world at a time, and the samples are not kept twice, music above all).
    static void SetKeepForClips(bool keep);
    static bool KeepsForClips();
};

} // namespace engine
