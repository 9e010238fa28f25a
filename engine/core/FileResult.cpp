/*
 * Classifies errno values into the few errors the game reacts to and builds the failed FileResult
 * that callers pass around. FromErrno ties the pieces together: it takes the error from
 * FileErrorFromErrno and the wording from ToString, and keeps the raw errno beside them.
 */
#include "engine/core/FileResult.h"

#include <cerrno>
#include <cstring>

namespace engine {

const char* ToString(FileError error) {
    switch (error) {
    case FileError::None:
        return "none";
    case FileError::DiskFull:
        return "disk full";
    case FileError::NotFound:
        return "not found";
    case FileError::PermissionDenied:
        return "permission denied";
    case FileError::TooLarge:
        return "too large";
    case FileError::Io:
        return "i/o error";
    }
    // Reached only by a value outside the enum. Without a default case, compilers can warn when a
    // new enumerator is left out.
    return "unknown";
}

const char* ToString(FileStage stage) {
    switch (stage) {
    case FileStage::None:
        return "none";
    case FileStage::Open:
        return "open";
    case FileStage::Write:
        return "write";
    case FileStage::Sync:
        return "fsync";
    case FileStage::Close:
        return "close";
    case FileStage::Backup:
        return "backup";
    case FileStage::Rename:
        return "rename";
    case FileStage::SyncFolder:
        return "fsync folder";
    case FileStage::Read:
        return "read";
    case FileStage::Delete:
        return "delete";
    }
    return "unknown";
}

FileError FileErrorFromErrno(int errnoValue) {
    switch (errnoValue) {
    case 0:
        return FileError::None;
    case ENOSPC:
    case EDQUOT:
        return FileError::DiskFull;
    case ENOENT:
    // ENOTDIR: a parent in the path is not a folder, so the file cannot exist there.
    case ENOTDIR:
        return FileError::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileError::PermissionDenied;
    default:
        return FileError::Io;
    }
}

FileResult FileResult::FromErrno(FileStage stage, int sysErrno, const std::string& path) {
    FileResult result;
    result.error = FileErrorFromErrno(sysErrno);
    // Ok() looks at error alone, so a failure reported with errno 0 becomes Io; otherwise it would
    // pass as success.
    if (result.error == FileError::None)
        result.error = FileError::Io;
    result.stage = stage;
    result.sysErrno = sysErrno;
    result.message = std::string(ToString(stage)) + " failed for " + path + ": " + std::strerror(sysErrno);
    return result;
}

} // namespace engine
