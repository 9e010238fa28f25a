/*
 * Keeps the process-wide identifier and version text in one mutex-guarded state, and converts
 * versions between text and numbers. The setters check their input before they take the lock, so a
 * refused value never touches the state. The getters return copies made under the lock, which stay
 * valid when another thread changes the state afterwards.
 */
#include "engine/platform/AppInfo.h"

#include <charconv>
#include <mutex>

namespace engine {

namespace {

struct AppState {
    std::mutex mutex;
    std::string identifier = CRESTLINE_APP_ID;
    std::string version = CRESTLINE_APP_VERSION;
};

AppState& State() {
    static AppState state;
    return state;
}

} // namespace

// Reads one dot-separated piece per pass. "1.2" gives {1, 2, -1, -1}, while "1" fails the final
// count and "1.2.3.4.5" fails on the fifth pass.
std::optional<AppVersion> AppVersion::Parse(std::string_view text) {
    int parts[4] = {0, 0, -1, -1};
    int count = 0;
    std::size_t pos = 0;
    while (true) {
        if (count == 4)
            return std::nullopt;
        std::size_t end = text.find('.', pos);
        std::string_view piece =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // A trailing dot, as in "1.2.", leaves an empty last piece and is refused here. Ten digits
        // are enough for the largest int, 2147483647.
        if (piece.empty() || piece.size() > 10)
            return std::nullopt;
        // from_chars would accept a leading minus, so only digits may reach it.
        for (char c : piece)
            if (c < '0' || c > '9')
                return std::nullopt;
        int value = 0;
        auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // A ten-digit piece can still be too large: 4294967296 passes the length check and fails
        // here.
        if (ec != std::errc() || ptr != piece.data() + piece.size())
            return std::nullopt;
        parts[count++] = value;
        if (end == std::string_view::npos)
            break;
        pos = end + 1;
    }
    if (count < 2)
        return std::nullopt;
    return AppVersion{parts[0], parts[1], parts[2], parts[3]};
}

// A revision is written only after a build, so {1, 0, -1, 5} prints as "1.0".
std::string AppVersion::ToString() const {
    std::string text = std::to_string(major) + "." + std::to_string(minor);
    if (build >= 0) {
        text += "." + std::to_string(build);
        if (revision >= 0)
            text += "." + std::to_string(revision);
    }
    return text;
}

std::string AppInfo::Identifier() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.identifier;
}

std::string AppInfo::VersionText() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.version;
}

bool AppInfo::IsValidIdentifier(std::string_view identifier) {
    if (identifier.empty() || identifier.size() > 128 || identifier == "." || identifier == "..")
        return false;
    for (char c : identifier) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '-' || c == '_';
        if (!ok)
            return false;
    }
    // Refuses names such as ".hidden"; dots further in are accepted, as in "a.b".
    return identifier.front() != '.';
}

bool AppInfo::SetIdentifier(std::string_view identifier) {
    if (!IsValidIdentifier(identifier))
        return false;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.identifier = identifier;
    return true;
}

bool AppInfo::SetVersion(std::string_view version) {
    if (!AppVersion::Parse(version))
        return false;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The text is stored as given, not normalised: "1.02" stays "1.02" although it parses as 1 and
    // 2.
    s.version = version;
    return true;
}

void AppInfo::ResetToBuild() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.identifier = CRESTLINE_APP_ID;
    s.version = CRESTLINE_APP_VERSION;
}

} // namespace engine
