#include "engine/platform/AtomicFile.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// One temp name per target, so two writers of the same file in this process must not interleave.
std::mutex& WriteMutex() {
    static std::mutex mutex;
    return mutex;
}

int OpenRetry(const char* path, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            // A zero-length write with bytes left means the device took nothing: treat it as full.
            errno = ENOSPC;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool CopyFileContents(const std::string& from, const std::string& to, int& error) {
    int in = OpenRetry(from.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (in < 0) {
        error = errno;
        return false;
    }
    int out = OpenRetry(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) {
        error = errno;
        ::close(in);
        return false;
    }
    std::uint8_t buffer[16384];
    bool ok = true;
    for (;;) {
        ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || (got > 0 && !WriteAll(out, buffer, static_cast<std::size_t>(got)))) {
            error = errno;
            ok = false;
            break;
        }
        if (got == 0)
            break;
    }
    if (ok && ::fsync(out) != 0) {
        error = errno;
        ok = false;
    }
    if (::close(out) != 0 && ok) {
        error = errno;
        ok = false;
    }
    ::close(in);
    if (!ok)
        ::unlink(to.c_str());
    return ok;
}

// A temp or backup name taken by something that is not a regular file (left by a crash, another
// program or a hand) would block every save. A link, FIFO or device node is only a name and goes; a
// folder may hold someone's files and is moved aside instead.
FileResult ClearTheWay(const std::string& name) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return FileResult::Success();
    if (S_ISDIR(st.st_mode)) {
        auto moved = Files::MoveAside(name, ".in-the-way");
        if (!moved.Ok())
            return moved.result;
        Log::Warning("[AtomicFile] A folder stood at " + name + "; moved to " + moved.value.string());
        return FileResult::Success();
    }
    if (::unlink(name.c_str()) != 0 && errno != ENOENT)
        return FileResult::FromErrno(FileStage::Open, errno, name);
    Log::Warning("[AtomicFile] Removed " + name + ", which was not a regular file");
    return FileResult::Success();
}

// Makes "<name>.bak" hold the current target. A hard link costs nothing; filesystems without links get a
// copy.
FileResult MakeBackup(const std::string& target, const std::string& backup) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return FileResult::Success();
        return FileResult::FromErrno(FileStage::Backup, errno, target);
    }
    if (!S_ISREG(st.st_mode))
        return FileResult::Success();
    if (FileResult clear = ClearTheWay(backup); !clear.Ok())
        return clear;
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT)
        return FileResult::FromErrno(FileStage::Backup, errno, backup);
    if (::link(target.c_str(), backup.c_str()) == 0)
        return FileResult::Success();
    int error = errno;
    if (error == EPERM || error == EXDEV || error == ENOTSUP || error == EMLINK) {
        if (CopyFileContents(target, backup, error))
            return FileResult::Success();
    }
    return FileResult::FromErrno(FileStage::Backup, error, backup);
}

FileResult SyncFolder(const std::filesystem::path& folder) {
    const std::string name = folder.empty() ? std::string(".") : folder.string();
    int fd = OpenRetry(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return FileResult::FromErrno(FileStage::SyncFolder, errno, name);
    FileResult result;
    // Some filesystems cannot fsync a folder at all (EINVAL); the rename is as durable as they make it.
    if (::fsync(fd) != 0 && errno != EINVAL)
        result = FileResult::FromErrno(FileStage::SyncFolder, errno, name);
    ::close(fd);
    return result;
}

} // namespace

std::filesystem::path AtomicFile::TempPath(const std::filesystem::path& path) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    return temp;
}

std::filesystem::path AtomicFile::BackupPath(const std::filesystem::path& path) {
    std::filesystem::path backup = path;
    backup += ".bak";
    return backup;
}

FileResult AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes,
                             const AtomicFileOptions& options) {
    return Write(
        path,
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
        options);
}

FileResult AtomicFile::Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                             const AtomicFileOptions& options) {
    if (path.empty() || !path.has_filename()) {
        FileResult result;
        result.error = FileError::NotFound;
        result.stage = FileStage::Open;
        result.sysErrno = EINVAL;
        result.message = "open failed: no file name in \"" + path.string() + "\"";
        return result;
    }

    std::lock_guard lock(WriteMutex());
    const std::string target = path.string();
    const std::string temp = TempPath(path).string();

    if (FileResult clear = ClearTheWay(temp); !clear.Ok())
        return clear;
    int fd = OpenRetry(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return FileResult::FromErrno(FileStage::Open, errno, temp);
    // A temp left over from a crash may carry other permissions; the save is private either way.
    ::fchmod(fd, 0600);

    auto fail = [&](FileStage stage, int error, const std::string& name) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        return FileResult::FromErrno(stage, error, name);
    };

    if (!WriteAll(fd, bytes.data(), bytes.size()))
        return fail(FileStage::Write, errno, temp);
    if (::fsync(fd) != 0)
        return fail(FileStage::Sync, errno, temp);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0 && errno != EINTR)
        return fail(FileStage::Close, errno, temp);

    if (options.keepBackup) {
        FileResult backup = MakeBackup(target, BackupPath(path).string());
        if (!backup.Ok()) {
            ::unlink(temp.c_str());
            return backup;
        }
    }

    if (::rename(temp.c_str(), target.c_str()) != 0)
        return fail(FileStage::Rename, errno, target);

    if (options.syncFolder)
        return SyncFolder(path.parent_path());
    return FileResult::Success();
}

} // namespace engine
