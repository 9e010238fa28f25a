#pragma once

#include <string>

namespace engine {

// What went wrong with a file operation, coarse enough for the game to act on (disk full gets its own toast).
enum class FileError { None, DiskFull, NotFound, PermissionDenied, TooLarge, Io };

// Where in a file operation the failure happened; an atomic write can run out of space at any of these.
enum class FileStage { None, Open, Write, Sync, Close, Backup, Rename, SyncFolder, Read, Delete };

const char* ToString(FileError error);
const char* ToString(FileStage stage);

// Maps an errno value to the error the game distinguishes (ENOSPC and EDQUOT are both "disk full").
FileError FileErrorFromErrno(int errnoValue);

struct FileResult {
    FileError error = FileError::None;
    FileStage stage = FileStage::None;
    int sysErrno = 0;
    // Human-readable, names the path and the failing step; empty on success.
    std::string message;

    bool Ok() const { return error == FileError::None; }
    explicit operator bool() const { return Ok(); }
    bool IsDiskFull() const { return error == FileError::DiskFull; }

    static FileResult Success() { return {}; }
    static FileResult FromErrno(FileStage stage, int sysErrno, const std::string& path);
};

} // namespace engine
