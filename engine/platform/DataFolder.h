#pragma once

#include "engine/core/FileResult.h"

#include <filesystem>

namespace engine {

// The per-user folder holding saves, ghosts and settings. First match wins:
// an explicit folder (the executable's --data-dir), the CRESTLINE_DATA_DIR environment variable,
// $XDG_DATA_HOME/<app id>, then ~/.local/share/<app id>.
class DataFolder {
public:
    static std::filesystem::path Path();
    // Creates the folder (and missing parents) with mode 0700.
    static FileResult Ensure();

    static void SetOverride(const std::filesystem::path& folder);
    static void ClearOverride();

    static constexpr const char* EnvironmentVariable = "CRESTLINE_DATA_DIR";
};

} // namespace engine
