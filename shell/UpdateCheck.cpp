/*
 * Decides from two version texts whether the app must be updated, and formats a parsed version for
 * the debug line.
 */
#include "shell/UpdateCheck.h"

namespace game {

bool ForceUpdateNeeded(std::string_view appVersion, std::string_view minimumVersion) {
    if (appVersion.size() > MaxVersionText || minimumVersion.size() > MaxVersionText)
        return false;
    auto app = engine::AppVersion::Parse(appVersion);
    auto minimum = engine::AppVersion::Parse(minimumVersion);
    // The chain stops at a version that did not parse, before either one is dereferenced.
    return app && minimum && *app < *minimum;
}

std::string VersionDebugText(const engine::AppVersion& v) {
    return std::to_string(v.major) + " - " + std::to_string(v.minor) + " - " + std::to_string(v.build) +
           " - " + std::to_string(v.revision);
}

} // namespace game
