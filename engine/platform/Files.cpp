#include "engine/platform/Files.h"

#include "engine/platform/AtomicFile.h"

#include <cerrno>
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

bool Files::Exists(const std::filesystem::path& path) {
    struct stat st {};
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
