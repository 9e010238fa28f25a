#pragma once

#include "engine/core/FileResult.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The stored key-value settings (consent answers, SDK flags and the like): whole numbers, floats and
// texts by key, kept as a small JSON file. Changes live in memory until Save(). A file that cannot
// be read as settings is logged, moved aside as "<file>.corrupt-<utc>" (never over an earlier one) and
// replaced by empty settings.
class Settings {
public:
    static constexpr const char* FileName = "settings.json";
    static constexpr std::size_t MaxFileBytes = 1024 * 1024;
    static constexpr std::size_t MaxKeyBytes = 256;
    static constexpr std::size_t MaxStringBytes = 64 * 1024;

    explicit Settings(std::filesystem::path file);

    // The game-wide settings, in the data folder; reopened (after saving pending changes) when the
    // data folder changes, so fetch it again rather than keeping the reference across such a change.
    static Settings& Shared();

    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;

    void SetInt(std::string_view key, int value);
    // Non-finite values cannot be stored and are refused with a warning.
    void SetFloat(std::string_view key, float value);
    // Keys and texts over the size limits are refused with a warning.
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the settings atomically when anything changed since the last load or save.
    FileResult Save();

    const std::filesystem::path& File() const { return file; }
    bool Dirty() const;

private:
    using Value = std::variant<int, float, std::string>;

    void Load();
    bool AcceptKey(std::string_view key) const;

    std::filesystem::path file;
    mutable std::mutex mutex;
    std::map<std::string, Value, std::less<>> values;
    bool dirty = false;
};

} // namespace engine
