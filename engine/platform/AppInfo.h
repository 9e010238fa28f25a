#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A dotted version of two to four whole numbers. Missing parts rank below any present part,
// so 1.0 < 1.0.0 < 1.0.1.
struct AppVersion {
    int major = 0;
    int minor = 0;
    int build = -1;
    int revision = -1;

    // Strict: 2 to 4 parts of decimal digits, each fitting an int; nothing else, no blanks.
    static std::optional<AppVersion> Parse(std::string_view text);
    std::string ToString() const;

    auto operator<=>(const AppVersion&) const = default;
};

// The application's identity, baked in by the build and overridable (tests, --data-dir runs of
// another install). The identifier names the data folder and the save file, so it must stay a
// plain file name.
class AppInfo {
public:
    static std::string Identifier();
    static std::string VersionText();

    // Returns false (and keeps the old value) for an identifier that is not a safe file name.
    static bool SetIdentifier(std::string_view identifier);
    // Returns false (and keeps the old value) for text that is not a version AppVersion accepts.
    static bool SetVersion(std::string_view version);
    static void ResetToBuild();

    static bool IsValidIdentifier(std::string_view identifier);
};

} // namespace engine
