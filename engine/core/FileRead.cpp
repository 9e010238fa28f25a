/*
 * Reads a whole regular file into a string or byte vector, up to a size the caller sets. Both
 * public functions use one template and differ just in the buffer type. On failure the value comes
 * back empty and the result tells the stage and cause.
 */
#include "engine/core/FileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

template <typename Buffer>
FileValue<Buffer> ReadCapped(const std::filesystem::path& path, std::size_t maxBytes) {
    FileValue<Buffer> out;
    const std::string name = path.string();
    int fd;
    do {
        // Non-blocking so a FIFO planted in place of a file cannot stall the game; cleared below.
        fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        out.result = FileResult::FromErrno(FileStage::Open, errno, name);
        return out;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // The error is recorded before close, which may overwrite errno.
        out.result = FileResult::FromErrno(FileStage::Read, errno, name);
        ::close(fd);
        return out;
    }
    // Checks the open descriptor rather than the path, so the answer holds for the very file being
    // read.
    if (!S_ISREG(st.st_mode)) {
        out.result.error = FileError::Io;
        out.result.stage = FileStage::Read;
        out.result.message = "read failed for " + name + ": not a regular file";
        ::close(fd);
        return out;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Shared by the early size check and the read loop, so it also drops data already gathered.
    auto tooLarge = [&] {
        out.value.clear();
        out.result.error = FileError::TooLarge;
        out.result.stage = FileStage::Read;
        out.result.message =
            "read failed for " + name + ": larger than " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        return out;
    };
    // A file of exactly maxBytes is accepted.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return tooLarge();
    // The size is just a hint for the allocation; the loop reads until end of file.
    out.value.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[16384];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            // A signal interrupted the call before any data arrived, so trying again loses
            // nothing.
            if (errno == EINTR)
                continue;
            out.result = FileResult::FromErrno(FileStage::Read, errno, name);
            out.value.clear();
            ::close(fd);
            return out;
        }
        if (got == 0)
            break;
        // The file may have grown since fstat.
        if (out.value.size() + static_cast<std::size_t>(got) > maxBytes)
            return tooLarge();
        out.value.insert(out.value.end(), chunk, chunk + got);
    }
    ::close(fd);
    return out;
}

} // namespace

FileValue<std::string> ReadFileText(const std::filesystem::path& path, std::size_t maxBytes) {
    return ReadCapped<std::string>(path, maxBytes);
}

FileValue<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes) {
    return ReadCapped<std::vector<std::uint8_t>>(path, maxBytes);
}

} // namespace engine
