/*
 * Works out where the per-user data lives by trying each source in turn on every call, so a
 * changed override or variable takes effect at the next Path(). Only the override is kept here,
 * under a mutex. Ensure() creates whatever folder Path() gives at that moment.
 */
#include "engine/platform/DataFolder.h"

#include "engine/core/Log.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Files.h"

#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

namespace engine {

namespace {

struct FolderState {
    std::mutex mutex;
    std::filesystem::path override;
};

FolderState& State() {
    static FolderState state;
    return state;
}

std::filesystem::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset.
    if (value == nullptr || *value == '\0')
        return {};
    return std::filesystem::path(value);
}

std::filesystem::path HomeFolder() {
    std::filesystem::path home = FromEnvironment("HOME");
    if (!home.empty())
        return home;
    // The user database is asked only when HOME gives nothing.
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return std::filesystem::path(pw->pw_dir);
    return {};
}

} // namespace

std::filesystem::path DataFolder::Path() {
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        if (!s.override.empty())
            return s.override;
    }
    // This value is used as it stands, while the choices below append the identifier:
    // XDG_DATA_HOME=/data with identifier "demo" gives /data/demo.
    if (auto fromEnv = FromEnvironment(EnvironmentVariable); !fromEnv.empty())
        return fromEnv;
    const std::string appId = AppInfo::Identifier();
    // The base-directory rules say relative values are to be ignored.
    if (auto xdg = FromEnvironment("XDG_DATA_HOME"); !xdg.empty() && xdg.is_absolute())
        return xdg / appId;
    if (auto home = HomeFolder(); !home.empty())
        return home / ".local" / "share" / appId;
    // Path() may run many times, so the warning is logged once per process.
    static std::once_flag warned;
    std::call_once(warned, [] { Log::Warning("[DataFolder] No home folder found; using ./data-folder"); });
    return std::filesystem::path("data-folder") / appId;
}

FileResult DataFolder::Ensure() {
    return Files::CreateFolder(Path(), 0700);
}

void DataFolder::SetOverride(const std::filesystem::path& folder) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.override = folder;
}

void DataFolder::ClearOverride() {
    // An empty path is what Path() takes to mean no override.
    SetOverride({});
}

} // namespace engine
