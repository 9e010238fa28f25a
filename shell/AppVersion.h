#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// A dotted version "major.minor[.build[.revision]]"; an absent component is -1 and ranks
// below any present one, so 1.0 < 1.0.0 < 1.0.1.
struct AppVersion {
    std::array<int, 4> parts{-1, -1, -1, -1};

    static constexpr size_t MaxTextLength = 32;
    // Nothing for empty, over-long or malformed text (never throws).
    static std::optional<AppVersion> Parse(std::string_view text);

    auto operator<=>(const AppVersion&) const = default;
    // "1 - 0 - -1 - -1"
    std::string DebugText() const;
};

// True only when both versions parse and the app is older than the minimum; anything
// unparsable (junk from the remote side or the save file) means no forced update.
bool ForceUpdateNeeded(std::string_view appVersion, std::string_view minimumVersion);

} // namespace game
