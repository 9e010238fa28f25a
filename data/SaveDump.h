#pragma once

#include "data/Model.h"

#include <filesystem>
#include <optional>
#include <string>

namespace game {

struct SaveDumpResult {
    std::optional<std::string> json;
    // Names the file and what is wrong with it when there is no json.
    std::string error;
    bool Ok() const { return json.has_value(); }
};

// Every field of a profile as JSON (lists included); dates as ticks, kind and a UTC text.
std::string ProfileToJson(const PlayerModel& profile);

// Reads a save file and prints it as JSON, for players, support staff and tests (--dump-save).
SaveDumpResult DumpSaveAsJson(const std::filesystem::path& path);

} // namespace game
