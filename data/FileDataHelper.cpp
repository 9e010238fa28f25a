/*
 * Moves a player profile between memory and disk and keeps unreadable bytes out of the way of
 * later writes. Save serialises the profile and hands it to an atomic write that keeps the
 * previous file as a backup. Load tries the main file, then the backup, and renames whichever
 * cannot be read before returning. Failures are logged and passed back in the results. The shared
 * LogDebug switch affects logging alone.
 */
#include "data/FileDataHelper.h"

#include "data/SaveFormat.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Files.h"

#include <cstdio>
#include <ctime>

namespace game {

namespace {

std::string LocalDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// stem() drops just the last extension: "player.gd" logs as "player", while its backup
// "player.gd.bak" logs as "player.gd".
std::string SaveName(const std::filesystem::path& file) {
    return file.stem().string();
}

struct Attempt {
    std::optional<PlayerModel> profile;
    std::string error;
};

Attempt TryRead(const std::filesystem::path& file) {
    Attempt attempt;
    const auto bytes = engine::Files::ReadBinary(file, MaxSaveFileBytes);
    if (!bytes.Ok()) {
        attempt.error = bytes.result.message;
        return attempt;
    }
    ProfileReadResult read = ReadProfile(bytes.value);
    if (!read.Ok()) {
        attempt.error = read.error.empty() ? "the file holds no profile" : read.error;
        return attempt;
    }
    // Notes do not fail the read: the profile is still returned, and the log records what the
    // reader reported.
    for (const std::string& note : read.notes)
        engine::Log::Warning("[LoadData] " + SaveName(file) + ": " + note);
    attempt.profile = std::move(read.profile);
    return attempt;
}

} // namespace

std::filesystem::path FileDataHelper::BackupPath(const std::filesystem::path& file) {
    return engine::AtomicFile::BackupPath(file);
}

std::string FileDataHelper::CorruptSuffix(DateTime now) {
    std::string stamp = now.ToString(); // "2026-12-23 06:40:00"
    // The colons have to go because Windows does not accept them in file names. The trailing Z
    // marks UTC, so now has to be a UTC moment.
    for (char& c : stamp)
        if (c == ' ')
            c = 'T';
        else if (c == ':')
            c = '-';
    return ".corrupt-" + stamp + "Z";
}

std::filesystem::path FileDataHelper::MoveAside(const std::filesystem::path& file, DateTime now) {
    // Two failures in one second get their own names: nothing moved aside is ever overwritten.
    auto moved = engine::Files::MoveAside(file, CorruptSuffix(now));
    // A failed move is logged and returned as an empty path; Load stores that path and still goes
    // on to its next step.
    if (!moved.Ok()) {
        engine::Log::Error("[LoadData] Cannot move " + file.string() + " aside: " + moved.result.message);
        return {};
    }
    engine::Log::Warning("[LoadData] Unreadable file kept as " + moved.value.string());
    return moved.value;
}

engine::FileResult FileDataHelper::Save(const std::filesystem::path& file, const PlayerModel& data) {
    // Sampled before the write, since a successful write leaves a file there either way; it
    // changes the log line and nothing else.
    const bool existed = engine::Files::Exists(file);
    const std::vector<std::uint8_t> bytes = WriteProfile(data);
    engine::AtomicFileOptions options;
    options.keepBackup = true;
    engine::FileResult result = engine::AtomicFile::Write(file, bytes, options);
    if (!result.Ok()) {
        engine::Log::Error("[FileData] Save failed: " + result.message);
        return result;
    }
    if (LogDebug) {
        if (existed)
            engine::Log::Info("[FileData] Save Done: " + SaveName(file) + " " + LocalDateTime() + "\n" +
                              file.string());
        else
            engine::Log::Info("[FileData] Save Done: " + SaveName(file) + "\n" + file.string());
    }
    return result;
}

ProfileLoad FileDataHelper::Load(const std::filesystem::path& file, DateTime now) {
    ProfileLoad load;
    const std::filesystem::path backup = BackupPath(file);
    if (!engine::Files::Exists(file)) {
        if (LogDebug)
            engine::Log::Warning("[LoadData] Error " + SaveName(file) + " NOT found");
        if (!engine::Files::Exists(backup))
            return load;
    } else {
        Attempt main = TryRead(file);
        if (main.profile) {
            if (LogDebug)
                engine::Log::Info("[LoadData] Done: " + SaveName(file));
            load.profile = std::move(main.profile);
            load.outcome = ProfileLoadOutcome::Loaded;
            return load;
        }
        // Set before the backup is tried: if that succeeds, the outcome becomes LoadedFromBackup,
        // but error still tells why the main file was rejected.
        load.error = main.error;
        load.outcome = ProfileLoadOutcome::Unreadable;
        engine::Log::Error("[LoadData] Error " + SaveName(file) + ": " + main.error);
        // Move it aside now: the next save would otherwise turn it into the backup.
        load.movedAside = MoveAside(file, now);
    }
    if (engine::Files::Exists(backup)) {
        Attempt old = TryRead(backup);
        if (old.profile) {
            engine::Log::Warning("[LoadData] Done: " + SaveName(file) + " from its backup");
            load.profile = std::move(old.profile);
            load.outcome = ProfileLoadOutcome::LoadedFromBackup;
            return load;
        }
        engine::Log::Error("[LoadData] Backup of " + SaveName(file) + " unreadable too: " + old.error);
        // A bad backup without a main file must not count as Missing, which stands for a first
        // start. If the main file failed, the outcome is already Unreadable.
        if (load.outcome == ProfileLoadOutcome::Missing)
            load.outcome = ProfileLoadOutcome::Unreadable;
        // The next save would replace the backup and its bytes with them.
        load.backupMovedAside = MoveAside(backup, now);
    }
    return load;
}

void FileDataHelper::Delete(const std::filesystem::path& file) {
    const bool existed = engine::Files::Exists(file);
    // A failure on one path is logged and the loop goes on to the other. Files moved aside under a
    // corrupt suffix are not touched.
    for (const auto& path : {file, BackupPath(file)}) {
        const engine::FileResult result = engine::Files::Delete(path);
        if (!result.Ok())
            engine::Log::Error("[FileData] Delete failed: " + result.message);
    }
    if (existed)
        engine::Log::Info("ResetData DONE!");
}

} // namespace game
