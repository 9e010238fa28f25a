#pragma once

// Builds the C# profile peer once per test run with mcs and runs it with mono, so save files are
// checked against the runtime's own formatter. Tests skip when either tool is missing.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
    const char* root = std::getenv("CRESTLINE_SOURCE_ROOT");
    return root ? root : std::filesystem::current_path().string();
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
    MonoPeer() {
        const std::string mcs = FindOnPath("mcs");
        mono = FindOnPath("mono");
        if (mcs.empty() || mono.empty()) {
            why = "mcs or mono not installed (scripts/install-deps installs mono-mcs and mono-runtime)";
            return;
        }
        char pattern[] = "/tmp/crestline-mono-XXXXXX";
        if (!::mkdtemp(pattern)) {
            why = "cannot create a temp folder for the peer";
            return;
        }
        folder = pattern;
        const std::string target = folder + "/GameData.exe";
        const std::string source = SourceRoot() + "/tests/data/mono/ProfilePeer.cs";
        std::string out;
        if (RunCommand(mcs + " -nologo -out:" + target + " " + source + " 2>&1", out) != 0) {
            why = "mcs failed: " + out;
            return;
        }
        exe = target;
    }
    ~MonoPeer() {
        if (!folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }

    std::string mono;
    std::string exe;
    std::string folder;
    std::string why;
};

} // namespace game::testing
