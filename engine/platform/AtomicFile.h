#pragma once

#include "engine/core/FileResult.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace engine {

struct AtomicFileOptions {
    // Keep the file being replaced as "<name>.bak" so a later load can fall back to it.
    bool keepBackup = false;
    // fsync the folder after the rename so the new name itself survives a power cut.
    bool syncFolder = true;
};

// Replaces a file so that a reader only ever sees the old or the new bytes, never a torn mix:
// the bytes go to "<name>.tmp" in the same folder (created 0600, truncated), are fsynced, and the
// temp file is renamed over the target. Any failure leaves the target untouched and the temp removed.
// Running out of space is reported as FileError::DiskFull whichever step it hits.
class AtomicFile {
public:
    static FileResult Write(const std::filesystem::path& path, std::string_view bytes,
                            const AtomicFileOptions& options = {});
    static FileResult Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                            const AtomicFileOptions& options = {});

    static std::filesystem::path TempPath(const std::filesystem::path& path);
    static std::filesystem::path BackupPath(const std::filesystem::path& path);
};

} // namespace engine
