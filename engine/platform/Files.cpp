/*
 * Carries out basic file operations through POSIX calls and turns errno into results that callers
 * can check. Writes pass straight to AtomicFile with its default options, which keep no backup.
 * AtomicFile in turn uses MoveAside() to clear a folder out of its way, so MoveAside() must not
 * write through AtomicFile.
 */
#include "engine/platform/Files.h"

#include "engine/platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

FileResult Files::WriteText(const std::filesystem::path& path, std::string_view text) {
    return AtomicFile::Write(path, text);
}

FileResult Files::WriteBinary(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    return AtomicFile::Write(path, bytes);
}

FileValue<std::filesystem::path> Files::MoveAside(const std::filesystem::path& path,
                                                  const std::string& suffix) {
    FileValue<std::filesystem::path> out;
    // With suffix ".old" the names tried are "x.old", "x.old-1" and so on up to "x.old-999".
    for (int n = 0; n < 1000; ++n) {
        std::filesystem::path aside = path;
        aside += suffix;
        if (n > 0)
            aside += "-" + std::to_string(n);
        // The kernel checks the name and renames in one step, so nothing can take the name in
        // between.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            out.value = aside;
            return out;
        }
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS) {
            out.result = FileResult::FromErrno(FileStage::Rename, errno, path.string());
            return out;
        }
        // A filesystem without the no-replace rename: look first, then rename.
        struct stat st {};
        // lstat does not follow links, so a dangling link also counts as a taken name.
        if (::lstat(aside.c_str(), &st) == 0)
            continue;
        if (::rename(path.c_str(), aside.c_str()) != 0) {
            out.result = FileResult::FromErrno(FileStage::Rename, errno, path.string());
            return out;
        }
        out.value = aside;
        return out;
    }
    out.result = FileResult::FromErrno(FileStage::Rename, EEXIST, path.string());
    return out;
}

std::string Files::FileStamp(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    char text[32];
    // Hyphens replace the colons in the time, which keeps it usable in file names; 0 gives
    // "1970-01-01T00-00-00Z".
    std::strftime(text, sizeof text, "%Y-%m-%dT%H-%M-%SZ", &utc);
    return text;
}

bool Files::Exists(const std::filesystem::path& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file counts. Any stat error reads as false.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FileResult Files::Delete(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return FileResult::FromErrno(FileStage::Delete, errno, path.string());
    return FileResult::Success();
}

FileResult Files::CreateFolder(const std::filesystem::path& path, unsigned mode) {
    if (path.empty())
        return FileResult::Success();
    std::filesystem::path partial;
    // Builds the path up one part at a time: "/a/b" tries "/", "/a", then "/a/b". Folders that
    // already exist keep their mode, and those made before a failure stay.
    for (const auto& part : path) {
        partial /= part;
        const std::string name = partial.string();
        if (::mkdir(name.c_str(), static_cast<mode_t>(mode)) == 0)
            continue;
        if (errno != EEXIST)
            return FileResult::FromErrno(FileStage::Open, errno, name);
        struct stat st {};
        if (::stat(name.c_str(), &st) != 0)
            return FileResult::FromErrno(FileStage::Open, errno, name);
        if (!S_ISDIR(st.st_mode))
            return FileResult::FromErrno(FileStage::Open, ENOTDIR, name);
    }
    return FileResult::Success();
}

} // namespace engine
