/*
 * Keeps typed key-value settings in memory and stores them as one versioned JSON file.
 * Construction runs Load, which passes the text through the depth check and ParseSettings, and
 * takes over the result only when the whole file is valid. Getters and setters then work on the
 * map under the object's mutex, and setters mark it dirty. Nothing reaches the disk until Save
 * turns the map back into the format that ParseSettings reads.
 */
#include "engine/platform/Settings.h"

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace engine {

namespace {

constexpr int FormatVersion = 1;
// Real files reach depth three (document, entries, one entry), so eight leaves room while still
// bounding the nesting.
constexpr int MaxJsonDepth = 8;
constexpr std::size_t MaxEntries = 10000;

// Rejects deep nesting before the parser sees it; settings are never more than three levels deep.
bool DepthWithin(std::string_view text, int maxDepth) {
    // Counts open braces and brackets without building anything. A surplus of closers can drive
    // the count below zero, which does no harm because the parser then rejects the text at the
    // first stray closer.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        // Brackets inside a string are text, not nesting. The escape flag keeps a \" from ending
        // the string early: in "a\"{" the brace is still inside the string and is not counted.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[') {
            if (++depth > maxDepth)
                return false;
        } else if (c == '}' || c == ']')
            --depth;
    }
    return true;
}

using Entries = std::map<std::string, std::variant<int, float, std::string>, std::less<>>;

// Returns an empty string on success, else what was wrong.
std::string ParseSettings(std::string_view text, Entries& out) {
    // Checks run from the outside in, and the first problem ends the parse. Entries added before
    // that point stay in out, so a caller must ignore out unless the returned text is empty.
    if (!DepthWithin(text, MaxJsonDepth))
        return "nested too deeply";
    // With exceptions turned off, a syntax error gives a discarded value instead of a throw, hence
    // the test that follows.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded())
        return "not valid JSON";
    if (!doc.is_object())
        return "top level is not an object";
    for (const auto& [name, member] : doc.items())
        if (name != "version" && name != "entries")
            return "unknown member \"" + EscapeForLog(name) + "\"";
    auto version = doc.find("version");
    // The version must be an integer token: 1 passes, while 1.0 and "1" are refused.
    if (version == doc.end() || !version->is_number_integer() || version->get<long long>() != FormatVersion)
        return "missing or unsupported \"version\"";
    auto entries = doc.find("entries");
    if (entries == doc.end() || !entries->is_object())
        return "missing \"entries\" object";
    if (entries->size() > MaxEntries)
        return "more than " + std::to_string(MaxEntries) + " entries";
    for (const auto& [key, entry] : entries->items()) {
        const std::string where = "entry \"" + EscapeForLog(key, 64) + "\"";
        if (key.empty() || key.size() > Settings::MaxKeyBytes)
            return "entry key empty or too long";
        // The type is the name of the single member, as in {"int": 7} or {"string": "yes"}, so an
        // entry with two members would be ambiguous.
        if (!entry.is_object() || entry.size() != 1)
            return where + " is not an object with exactly one typed value";
        auto first = entry.begin();
        const std::string& type = first.key();
        const nlohmann::json& value = first.value();
        if (type == "int") {
            if (!value.is_number_integer())
                return where + " int is not a whole number";
            // The parser holds non-negative integers as unsigned, and those need their own
            // comparison. Read as a signed 64-bit number, 18446744073709551615 would turn into -1
            // and pass the range test, whereas here it is compared with 2147483647 and refused.
            if (value.is_number_unsigned()) {
                if (value.get<unsigned long long>() >
                    static_cast<unsigned long long>(std::numeric_limits<int>::max()))
                    return where + " int is out of range";
            } else {
                long long v = value.get<long long>();
                if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                    return where + " int is out of range";
            }
            out.emplace(key, value.get<int>());
        } else if (type == "float") {
            // Whole numbers are accepted too, so {"float": 2} loads as 2.0.
            if (!value.is_number())
                return where + " float is not a number";
            double v = value.get<double>();
            // The range is tested as a double before narrowing, since 1e39 is a valid double but
            // does not fit a float.
            if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
                return where + " float is out of range";
            out.emplace(key, static_cast<float>(v));
        } else if (type == "string") {
            if (!value.is_string())
                return where + " string is not a text";
            if (value.get_ref<const std::string&>().size() > Settings::MaxStringBytes)
                return where + " string is too long";
            out.emplace(key, value.get<std::string>());
        } else {
            return where + " has unknown type \"" + EscapeForLog(type, 32) + "\"";
        }
    }
    return {};
}

} // namespace

Settings::Settings(std::filesystem::path file) : file(std::move(file)) {
    Load();
}

// One lock covers both the comparison and the replacement, so two threads cannot open the file
// twice. The data folder is looked up on each call, and a changed path destroys the old object
// after its pending changes go through Save.
Settings& Settings::Shared() {
    static std::mutex sharedMutex;
    static std::unique_ptr<Settings> shared;
    std::lock_guard lock(sharedMutex);
    std::filesystem::path wanted = DataFolder::Path() / FileName;
    if (!shared || shared->File() != wanted) {
        if (shared && shared->Dirty())
            shared->Save();
        shared = std::make_unique<Settings>(wanted);
    }
    return *shared;
}

// Starts from an empty, unmodified map, so every early return below leaves usable empty settings.
void Settings::Load() {
    std::lock_guard lock(mutex);
    values.clear();
    dirty = false;
    // A missing file is the normal first run and stays silent. Something else at that path, such
    // as a folder, gets a warning and is not moved.
    if (!Files::Exists(file)) {
        std::error_code ec;
        if (std::filesystem::exists(file, ec))
            Log::Warning("[Settings] " + file.string() +
                         " is not a regular file; starting with empty settings");
        return;
    }
    auto text = Files::ReadText(file, MaxFileBytes);
    std::string problem;
    Entries parsed;
    if (!text.Ok())
        problem = text.result.message;
    else
        problem = ParseSettings(text.value, parsed);
    // The map is replaced only after a complete parse, so a file with one bad entry contributes
    // none of its entries.
    if (problem.empty()) {
        values = std::move(parsed);
        return;
    }
    if (text.result.error == FileError::PermissionDenied || text.result.error == FileError::Io) {
        // Unreadable is not corrupt: leave the file where it is for the player to fix.
        Log::Warning("[Settings] Could not read " + file.string() + " (" + problem +
                     "); using empty settings");
        return;
    }
    // Like an unreadable save: kept under a name of its own, never over an earlier corrupt copy.
    Log::Error("[Settings] " + file.string() + " is corrupt: " + problem);
    // Reached for content that ParseSettings refused and for read errors other than the two
    // handled above. The time stamp gives the copy its own name.
    const auto moved = Files::MoveAside(file, ".corrupt-" + Files::FileStamp(std::time(nullptr)));
    if (moved.Ok())
        Log::Warning("[Settings] Unreadable file kept as " + moved.value.string() +
                     "; starting with empty settings");
    else
        Log::Warning("[Settings] Cannot move " + file.string() + " aside (" + moved.result.message +
                     "); starting with empty settings");
}

// Applies the same key bounds that ParseSettings enforces on loading. It touches no shared state,
// so setters call it before taking the lock.
bool Settings::AcceptKey(std::string_view key) const {
    if (key.empty() || key.size() > MaxKeyBytes) {
        Log::Warning("[Settings] Refused a key that is empty or longer than " + std::to_string(MaxKeyBytes) +
                     " bytes");
        return false;
    }
    return true;
}

// The stored type must match exactly: a key written with SetFloat yields the fallback here, with
// no conversion. GetFloat and GetString follow the same rule.
int Settings::GetInt(std::string_view key, int fallback) const {
    std::lock_guard lock(mutex);
    auto it = values.find(key);
    if (it == values.end())
        return fallback;
    if (const int* v = std::get_if<int>(&it->second))
        return *v;
    return fallback;
}

float Settings::GetFloat(std::string_view key, float fallback) const {
    std::lock_guard lock(mutex);
    auto it = values.find(key);
    if (it == values.end())
        return fallback;
    if (const float* v = std::get_if<float>(&it->second))
        return *v;
    return fallback;
}

// Returns a copy, because a reference into the map could be invalidated by another thread once the
// lock is released.
std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
    std::lock_guard lock(mutex);
    auto it = values.find(key);
    if (it == values.end())
        return std::string(fallback);
    if (const std::string* v = std::get_if<std::string>(&it->second))
        return *v;
    return std::string(fallback);
}

void Settings::SetInt(std::string_view key, int value) {
    if (!AcceptKey(key))
        return;
    std::lock_guard lock(mutex);
    // Replaces the type along with the value, so a key that held a text becomes an int.
    values.insert_or_assign(std::string(key), value);
    dirty = true;
}

void Settings::SetFloat(std::string_view key, float value) {
    if (!AcceptKey(key))
        return;
    // JSON has no notation for NaN or infinity. The library would write null, which ParseSettings
    // would reject as "not a number", and with it the whole file.
    if (!std::isfinite(value)) {
        Log::Warning("[Settings] Refused a non-finite value for \"" + std::string(key) + "\"");
        return;
    }
    std::lock_guard lock(mutex);
    values.insert_or_assign(std::string(key), value);
    dirty = true;
}

void Settings::SetString(std::string_view key, std::string_view value) {
    if (!AcceptKey(key))
        return;
    if (value.size() > MaxStringBytes) {
        Log::Warning("[Settings] Refused a text longer than " + std::to_string(MaxStringBytes) +
                     " bytes for \"" + std::string(key) + "\"");
        return;
    }
    std::lock_guard lock(mutex);
    values.insert_or_assign(std::string(key), std::string(value));
    dirty = true;
}

bool Settings::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex);
    return values.find(key) != values.end();
}

void Settings::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex);
    auto it = values.find(key);
    // Deleting an absent key leaves the dirty flag alone and so causes no write by itself.
    // DeleteAll differs: it sets the flag even when the map is already empty.
    if (it != values.end()) {
        values.erase(it);
        dirty = true;
    }
}

void Settings::DeleteAll() {
    std::lock_guard lock(mutex);
    values.clear();
    dirty = true;
}

bool Settings::Dirty() const {
    std::lock_guard lock(mutex);
    return dirty;
}

// Builds the text under the lock but writes it after releasing the lock, so getters on other
// threads do not wait for the disk. With nothing changed it reports success without touching the
// file.
FileResult Settings::Save() {
    std::string text;
    {
        std::lock_guard lock(mutex);
        if (!dirty)
            return FileResult::Success();
        nlohmann::json entries = nlohmann::json::object();
        // Gives entries such as "volume": {"int": 7}. Floats are widened to double, so 0.1f is
        // written as 0.10000000149011612 and narrows back to the same float on loading.
        for (const auto& [key, value] : values) {
            if (const int* i = std::get_if<int>(&value))
                entries[key] = {{"int", *i}};
            else if (const float* f = std::get_if<float>(&value))
                entries[key] = {{"float", *f}};
            else
                entries[key] = {{"string", std::get<std::string>(value)}};
        }
        nlohmann::json doc = {{"version", FormatVersion}, {"entries", std::move(entries)}};
        // Invalid UTF-8 in a text is replaced rather than failing the whole save.
        text = doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
        text += '\n';
    }
    // Failing here or in the write below returns with the dirty flag still set, so a later Save
    // tries again.
    if (FileResult folder = Files::CreateFolder(file.parent_path(), 0700); !folder.Ok()) {
        Log::Error("[Settings] Could not save: " + folder.message);
        return folder;
    }
    FileResult result = AtomicFile::Write(file, text);
    if (!result.Ok()) {
        Log::Error("[Settings] Could not save: " + result.message);
        return result;
    }
    std::lock_guard lock(mutex);
    dirty = false;
    return result;
}

} // namespace engine
