#pragma once

#include "engine/core/FileRead.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Plain file helpers for the game's own files. Reads are capped so a damaged or hostile file cannot
// exhaust memory; writes go through AtomicFile so a crash mid-write never leaves a torn file.
class Files {
public:
    static constexpr std::size_t DefaultMaxReadBytes = 64u * 1024u * 1024u;

    // The engine's one bounded reader (engine/core/FileRead.h), for the data folder's files.
    static FileValue<std::string> ReadText(const std::filesystem::path& path,
                                           std::size_t maxBytes = DefaultMaxReadBytes) {
        return ReadFileText(path, maxBytes);
    }
    static FileValue<std::vector<std::uint8_t>> ReadBinary(const std::filesystem::path& path,
                                                           std::size_t maxBytes = DefaultMaxReadBytes) {
        return ReadFileBytes(path, maxBytes);
    }
    static FileResult WriteText(const std::filesystem::path& path, std::string_view text);
    static FileResult WriteBinary(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

    // True for an existing regular file (a folder of that name is not a file).
    static bool Exists(const std::filesystem::path& path);
    // Removing a file that is already gone succeeds: the caller wanted it gone.
    static FileResult Delete(const std::filesystem::path& path);
    // Renames whatever is at path (a file, a folder, a link) to "<path><suffix>", or "<path><suffix>-N"
    // when that name is taken: what was moved aside before is never overwritten. Gives the new name.
    static FileValue<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                                      const std::string& suffix);
    // "2026-12-23T06-40-00Z": a UTC time as it goes into such a name.
    static std::string FileStamp(std::int64_t unixSeconds);
    // Creates the folder and any missing parents with the given mode; an existing folder is fine.
    static FileResult CreateFolder(const std::filesystem::path& path, unsigned mode = 0700);
};

} // namespace engine
