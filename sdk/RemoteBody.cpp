/*
 * Reads a configuration body into key/text pairs in two stages. Checks on the whole body come
 * first, and failing one rejects everything with a reason; checks on single entries follow, and
 * failing one costs only that entry and a log warning. Scalars are reduced to text here because
 * RemoteValue parses them again when they are read.
 */
#include "engine/core/Log.h"
#include "sdk/RemoteValues.h"

#include <charconv>
#include <nlohmann/json.hpp>

// The remote side's answer, read apart from the transport so the reader can be fuzzed on its own.

namespace sdk {

namespace {

// Without a format, to_chars gives the shortest text that reads back as the same double, whatever
// the locale. That takes far fewer than 64 characters, so the result needs no error check.
std::string NumberText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

constexpr const char* Tag = "[RemoteValues] ";

} // namespace

std::optional<std::map<std::string, std::string>> RemoteValues::ParseBody(std::string_view body,
                                                                          std::string* error) {
    auto fail = [error](std::string why) -> std::optional<std::map<std::string, std::string>> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    nlohmann::json root = nlohmann::json::parse(body, nullptr, false);
    if (root.is_discarded())
        return fail("not JSON");
    if (!root.is_object())
        return fail("not a JSON object");
    const nlohmann::json* entries = &root;
    // The wrapped form counts only when "entries" is the sole key. Beside other keys it is an
    // ordinary entry, and an object there is skipped below.
    if (root.size() == 1 && root.contains("entries")) {
        if (!root["entries"].is_object())
            return fail("\"entries\" is not an object");
        entries = &root["entries"];
    }
    // Counted before entries are skipped, so 257 entries fail even if one has an unusable key.
    if (entries->size() > MaxKeys)
        return fail("more than " + std::to_string(MaxKeys) + " keys");
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : entries->items()) {
        if (key.empty() || key.size() > MaxKeyBytes) {
            engine::Log::Warning(std::string(Tag) + "Key skipped: " + engine::EscapeForLog(key));
            continue;
        }
        // A JSON 8.0 goes through NumberText and becomes "8", which Long() accepts; 0.5 stays
        // "0.5", which only Double() does.
        std::string text;
        if (value.is_string())
            text = value.get<std::string>();
        else if (value.is_boolean())
            text = value.get<bool>() ? "true" : "false";
        else if (value.is_number_integer())
            text = value.dump();
        else if (value.is_number_float())
            text = NumberText(value.get<double>());
        else {
            engine::Log::Warning(std::string(Tag) + "Value of " + engine::EscapeForLog(key) +
                                 " is not a text, number or boolean; skipped");
            continue;
        }
        if (text.size() > MaxValueBytes) {
            engine::Log::Warning(std::string(Tag) + "Value of " + engine::EscapeForLog(key) +
                                 " too long; skipped");
            continue;
        }
        values.emplace(key, std::move(text));
    }
    return values;
}

} // namespace sdk
