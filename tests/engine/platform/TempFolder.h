#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/mount.h>

namespace test {

// A fresh folder under the system temp dir, removed with everything in it at the end of the test.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "crestline-platform-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data()))
            path = made;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::string& name) const { return path / name; }

private:
    std::filesystem::path path;
};

// A tiny tmpfs mounted on a temp folder, to run out of space for real. Needs root and a kernel
// that lets this process mount; Mounted() says whether it worked.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& options) {
        mounted = ::mount("tmpfs", folder.Path().c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted)
            ::umount2(folder.Path().c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted; }
    const std::filesystem::path& Path() const { return folder.Path(); }
    std::filesystem::path operator/(const std::string& name) const { return folder / name; }

private:
    TempFolder folder;
    bool mounted = false;
};

inline std::string ReadAll(const std::filesystem::path& path) {
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, got);
        std::fclose(f);
    }
    return text;
}

inline void WriteRaw(const std::filesystem::path& path, const std::string& text) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

} // namespace test
