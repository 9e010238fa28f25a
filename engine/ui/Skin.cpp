/*
 * Reads named colours, font paths and sizes from JSON into a Skin, and answers lookups with a
 * fallback for unknown names. LoadSkin reads the file and hands its text to ParseSkin, which stops
 * at the first error and then returns a message with no skin. Skin::Default builds a full set in
 * code, without reading a file.
 */
#include "engine/ui/Skin.h"

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

namespace {

// These three limits are also spelled out in the error messages, so change both together.
constexpr size_t MaxSkinBytes = 1 << 20;
constexpr size_t MaxEntries = 512;
constexpr float MaxSize = 10000.0f;

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Accepts forward-slash paths that do not start at the root. A ".." part could climb out of the
// game folder, and an empty part, as in "a//b", is refused too.
bool SafeRelativePath(const std::string& path) {
    if (path.empty() || path.size() > 512 || path.front() == '/' || path.find('\\') != std::string::npos)
        return false;
    if (path.find('\0') != std::string::npos)
        return false;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part == ".." || part.empty())
            return false;
    return true;
}

} // namespace

std::optional<Vec4> ParseColor(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return std::nullopt;
    // Alpha starts at 1, so the short form "#RRGGBB" is opaque.
    float channels[4] = {0, 0, 0, 1};
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        // "#FF9A3C" gives 255, 154 and 60, or about 1.0, 0.604 and 0.235.
        channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Vec4(channels[0], channels[1], channels[2], channels[3]);
}

Vec4 Skin::Color(const std::string& name, Vec4 fallback) const {
    if (auto it = colors.find(name); it != colors.end())
        return it->second;
    // insert succeeds only the first time, so a lookup repeated every frame warns once per name.
    // The prefix keeps a colour and a size of the same name apart.
    if (reported.insert("color:" + name).second)
        Log::Warning("[UI] Skin has no colour \"" + name + "\"");
    return fallback;
}

float Skin::Size(const std::string& name, float fallback) const {
    if (auto it = sizes.find(name); it != sizes.end())
        return it->second;
    if (reported.insert("size:" + name).second)
        Log::Warning("[UI] Skin has no size \"" + name + "\"");
    return fallback;
}

SkinResult ParseSkin(std::string_view text, const std::string& source) {
    using nlohmann::json;
    auto fail = [&](const std::string& where, const std::string& what) {
        return SkinResult{std::nullopt, source + ": " + where + (where.empty() ? "" : ": ") + what};
    };
    // Checked here as well as in LoadSkin, because text can also be passed in directly.
    if (text.size() > MaxSkinBytes)
        return fail("", "file is larger than 1 MiB");
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        return fail("", "not valid JSON (" + EscapeForLog(e.what()) + ")");
    }
    if (!root.is_object())
        return fail("", "expected an object with \"colors\", \"fonts\" and \"sizes\"");
    // Refusing unknown sections brings a misspelled name to light instead of silently dropping its
    // entries.
    for (auto& [key, value] : root.items())
        if (key != "colors" && key != "fonts" && key != "sizes")
            return fail(key, "unknown section");
    Skin skin;
    for (const char* section : {"colors", "fonts", "sizes"}) {
        // All three sections must be present, though each may be empty. The check also has to come
        // before root[section], which would insert a null for a missing key.
        if (!root.contains(section))
            return fail(section, "missing");
        const json& entries = root[section];
        if (!entries.is_object())
            return fail(section, "expected an object");
        if (entries.size() > MaxEntries)
            return fail(section, "more than 512 entries");
        for (auto& [name, value] : entries.items()) {
            std::string where = std::string(section) + "." + name;
            if (name.empty() || name.size() > 64)
                return fail(where, "names must be 1 to 64 characters");
            // The first letters c, f and s are enough to tell the sections apart; a new section
            // must not share one of them.
            if (section[0] == 'c') {
                // The type is tested first because get<std::string>() throws on a value that is
                // not a string, and only parse errors are caught above.
                auto c = value.is_string() ? ParseColor(value.get<std::string>()) : std::nullopt;
                if (!c)
                    return fail(where, "expected a colour like \"#RRGGBB\" or \"#RRGGBBAA\"");
                skin.colors[name] = *c;
            } else if (section[0] == 'f') {
                if (!value.is_string() || !SafeRelativePath(value.get<std::string>()))
                    return fail(where, "expected a relative font path inside the game folder");
                skin.fonts[name] = value.get<std::string>();
            } else {
                if (!value.is_number())
                    return fail(where, "expected a number");
                double v = value.get<double>();
                // The range is checked on the double, before narrowing to float.
                if (!std::isfinite(v) || v < 0.0 || v > MaxSize)
                    return fail(where, "expected a number from 0 to 10000");
                skin.sizes[name] = static_cast<float>(v);
            }
        }
    }
    return {std::move(skin), {}};
}

SkinResult LoadSkin(const std::string& path) {
    const auto text = ReadFileText(path, MaxSkinBytes);
    // Told apart from other read errors so that the message names the real cause.
    if (text.result.error == FileError::TooLarge)
        return {std::nullopt, path + ": file is larger than 1 MiB"};
    if (!text.Ok())
        return {std::nullopt, path + ": cannot be read"};
    return ParseSkin(text.value, path);
}

Skin Skin::Default() {
    // Each ParseColor result is dereferenced unchecked, so every literal here must be a
    // well-formed colour; a typo would read an empty optional.
    Skin s;
    // The shipped look (content/ui/skin.json), complete, for when that file cannot be used.
    s.colors = {
        {"background", *ParseColor("#0B0F17")},     {"backdropTop", *ParseColor("#1B2438")},
        {"backdropBottom", *ParseColor("#07090F")}, {"panel", *ParseColor("#161D2BE6")},
        {"panelHigh", *ParseColor("#222B3DF0")},    {"panelEdge", *ParseColor("#FFFFFF1F")},
        {"accent", *ParseColor("#FF9A3C")},         {"accentDark", *ParseColor("#E0602A")},
        {"secondary", *ParseColor("#33405A")},      {"secondaryDark", *ParseColor("#252F44")},
        {"text", *ParseColor("#F4F6FB")},           {"textDim", *ParseColor("#9AA6BD")},
        {"textOnAccent", *ParseColor("#2A1405")},   {"disabled", *ParseColor("#4A5266")},
        {"good", *ParseColor("#4CD98A")},           {"track", *ParseColor("#0A0E16C0")},
        {"shadow", *ParseColor("#00000080")},       {"gold", *ParseColor("#FFD45C")},
        {"focus", *ParseColor("#FFE08A")},
    };
    s.fonts = {{"regular", "content/fonts/NotoSans-Regular.ttf"},
               {"bold", "content/fonts/NotoSans-Bold.ttf"},
               {"icons", "content/fonts/FontAwesome.ttf"}};
    s.sizes = {{"radius", 22}, {"radiusSmall", 12},   {"text", 34},       {"title", 56},
               {"small", 26},  {"buttonHeight", 104}, {"shadowBlur", 26}, {"outline", 2}};
    return s;
}

} // namespace engine
