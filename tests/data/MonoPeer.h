#pragma once

// Builds the C# profile peer once per test run with mcs and runs it with mono, so save files are
// checked against the runtime's own formatter. Tests skip when either tool is missing.

#include "engine/core/Resources.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace game::testing {

inline std::string FindOnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir =
            dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / tool;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return {};
}

inline std::string SourceRoot() {
    return engine::Resources::ContentRoot().parent_path().string();
}

// Runs a shell command with a time-out; returns its exit code and fills `out` with its stdout.
inline int RunCommand(const std::string& command, std::string& out) {
    out.clear();
    FILE* pipe = ::popen(("timeout 60 " + command).c_str(), "r");
    if (!pipe)
        return -1;
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class MonoPeer {
public:
    static MonoPeer& Get() {
        static MonoPeer peer;
        return peer;
    }

    bool Available() const { return !exe.empty(); }
    const std::string& Why() const { return why; }

    // Runs the peer with the given arguments; returns its exit code.
    int Run(const std::string& args, std::string& out) const {
        return RunCommand(mono + " " + exe + " " + args + " 2>/dev/null", out);
    }

private:
    // The peer is built once per source version and shared by every test process (CTest runs each
    // test on its own), in a cache folder named after a hash of the source.
    MonoPeer() {
        const std::string mcs = FindOnPath("mcs");
        mono = FindOnPath("mono");
        if (mcs.empty() || mono.empty()) {
            why = "mcs or mono not installed (scripts/install-deps installs mono-mcs and mono-runtime)";
            return;
        }
        const std::string source = SourceRoot() + "/tests/data/mono/ProfilePeer.cs";
        std::ifstream in(source, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        if (text.empty()) {
            why = "cannot read " + source;
            return;
        }
        char hash[32];
        std::snprintf(hash, sizeof hash, "%016zx", std::hash<std::string>{}(text));
        const std::filesystem::path cache =
            std::filesystem::temp_directory_path() / ("crestline-mono-" + std::string(hash));
        const std::filesystem::path target = cache / "GameData.exe";
        if (std::filesystem::exists(target)) {
            exe = target.string();
            return;
        }
        // The assembly name comes from the output file name, so each process builds in a folder of
        // its own and moves the result into place.
        const std::filesystem::path scratch = cache / ("build-" + std::to_string(::getpid()));
        std::error_code ec;
        std::filesystem::create_directories(scratch, ec);
        std::string out;
        if (RunCommand(mcs + " -nologo -out:" + (scratch / "GameData.exe").string() + " " + source + " 2>&1",
                       out) != 0) {
            why = "mcs failed: " + out;
            std::filesystem::remove_all(scratch, ec);
            return;
        }
        std::filesystem::rename(scratch / "GameData.exe", target, ec);
        std::filesystem::remove_all(scratch, ec);
        if (!std::filesystem::exists(target)) {
            why = "cannot place the peer in " + cache.string();
            return;
        }
        exe = target.string();
    }

    std::string mono;
    std::string exe;
    std::string why;
};

} // namespace game::testing
