#pragma once

#include "data/Model.h"
#include "engine/core/FileResult.h"

#include <filesystem>
#include <optional>
#include <string>

namespace game {

enum class ProfileLoadOutcome {
    Loaded,
    LoadedFromBackup, // the save was unreadable (moved aside) or gone; its .bak was good
    Missing,          // no save and no backup: a first start
    Unreadable,       // the save could not be read (moved aside) and there was no good backup
};

struct ProfileLoad {
    std::optional<PlayerModel> profile;
    ProfileLoadOutcome outcome = ProfileLoadOutcome::Missing;
    std::string error;
    // Where an unreadable save and an unreadable backup were moved, so nothing is ever destroyed.
    std::filesystem::path movedAside;
    std::filesystem::path backupMovedAside;
};

// Reads, writes and deletes profile files. A save never overwrites in place: the whole file goes to
// "<name>.gd.tmp", is synced and renamed over "<name>.gd", and the previous good file stays as
// "<name>.gd.bak". An unreadable save is renamed "<name>.gd.corrupt-<utc>" before anything else
// is written, and its backup is tried before a new profile is made; an unreadable backup is renamed
// "<name>.gd.bak.corrupt-<utc>" the same way.
class FileDataHelper {
public:
    // The boot controller's logDebug switch; gates the "Save Done" and "Load Done" lines.
    static inline bool LogDebug = false;

    static std::filesystem::path PathFor(const std::filesystem::path& folder, const std::string& saveName) {
        return folder / (saveName + ".gd");
    }

    static engine::FileResult Save(const std::filesystem::path& file, const PlayerModel& data);
    static ProfileLoad Load(const std::filesystem::path& file, DateTime now);
    // Deletes the save and its backup (a reset must not come back from the .bak).
    static void Delete(const std::filesystem::path& file);

    static std::filesystem::path BackupPath(const std::filesystem::path& file);
    // ".corrupt-2026-12-23T06-40-00Z": what an unreadable file's name gets.
    static std::string CorruptSuffix(DateTime now);

private:
    static std::filesystem::path MoveAside(const std::filesystem::path& file, DateTime now);
};

} // namespace game
