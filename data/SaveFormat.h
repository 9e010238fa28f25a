#pragma once

#include "data/Model.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace game {

// The save file is one binary object graph (the record format of the runtime our save files were
// first made with), rooted at PlayerModel. These names are written into every file and must never
// change: the library record and the namespace prefix of each class name.
inline constexpr const char* SaveLibraryName =
    "GameData, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr const char* SaveNamespace = "Crestline.Data";

// Largest save file the loader reads at all.
inline constexpr std::size_t MaxSaveFileBytes = 1u << 20;

struct ProfileReadResult {
    // Present on success. Absent with an empty error when the root is null (an empty graph).
    std::optional<PlayerModel> profile;
    std::string error;
    // Members the file did not have (they keep their defaults) and values the sanitiser replaced.
    std::vector<std::string> notes;

    bool Ok() const { return profile.has_value(); }
};

// Strict reader for exactly the profile graph: bounded counts and lengths, an allow-list of class
// names, references checked, cycles refused. Unknown members are skipped, missing ones keep their
// defaults, and the result is sanitised. Never throws; bytes after the end record are ignored.
ProfileReadResult ReadProfile(std::span<const std::uint8_t> bytes);

// The deterministic layout: header, one library, the root with every member, then the remote
// settings, the eight lists, their arrays (capacity = size) and the save records.
std::vector<std::uint8_t> WriteProfile(const PlayerModel& profile);

// Forces loaded values into the ranges the game relies on; appends a note per value replaced.
void SanitiseProfile(PlayerModel& profile, std::vector<std::string>* notes = nullptr);

} // namespace game
