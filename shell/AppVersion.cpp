/*
 * Parses dotted version text into four numbers that compare from left to right, and uses that to
 * decide whether an update is forced.
 */
#include "shell/AppVersion.h"

#include <charconv>

namespace game {

std::optional<AppVersion> AppVersion::Parse(std::string_view text) {
    if (text.empty() || text.size() > MaxTextLength)
        return std::nullopt;
    AppVersion v;
    size_t count = 0, start = 0;
    // The bound includes the end of the text so that a trailing dot is caught: in "1.2." the last
    // pass finds an empty part and fails.
    while (start <= text.size()) {
        size_t end = text.find('.', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view part = text.substr(start, end - start);
        if (count == 4 || part.empty())
            return std::nullopt;
        int value = 0;
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The whole part must be a number, so "1a" and overflowing values fail. Negatives are
        // refused because -1 marks an absent component.
        if (ec != std::errc() || ptr != part.data() + part.size() || value < 0)
            return std::nullopt;
        v.parts[count++] = value;
        start = end + 1;
    }
    if (count < 2)
        return std::nullopt;
    return v;
}

std::string AppVersion::DebugText() const {
    return std::to_string(parts[0]) + " - " + std::to_string(parts[1]) + " - " + std::to_string(parts[2]) +
           " - " + std::to_string(parts[3]);
}

bool ForceUpdateNeeded(std::string_view appVersion, std::string_view minimumVersion) {
    auto app = AppVersion::Parse(appVersion);
    auto minimum = AppVersion::Parse(minimumVersion);
    return app && minimum && *app < *minimum;
}

} // namespace game
