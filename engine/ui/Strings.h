#pragma once

#include "engine/core/System.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class World;

// Values for a text's placeholders: {"level", "20"} fills "{level}".
using TextArgs = std::vector<std::pair<std::string, std::string>>;

// The texts a player reads, one table per language, looked up by key. Each language is a folder
// of flat JSON files ({"key": "text"}), one file per area of the game, so every subsystem keeps
// its own texts; English ("en") is complete and is what a key missing elsewhere falls back to.
class Strings : public System {
public:
    static constexpr const char* Fallback = "en";

    // The world's table (an empty one is added on first use).
    static Strings& Of(World& world);

    // Reads every <root>/<language>/*.json. A file that is not a flat object of texts, or a key
    // given twice within one language, is logged and skipped. False when no language was read.
    bool Load(const std::filesystem::path& root);
    // Adds or replaces one text (tests, tools).
    void Set(const std::string& language, const std::string& key, std::string text);

    // Switches the language; false (and no change) when it is not loaded.
    bool SetLanguage(const std::string& code);
    const std::string& Language() const { return language; }
    std::vector<std::string> Languages() const;
    bool Has(std::string_view key) const;

    // The text in the current language, else English (logged once per key), else the key itself;
    // "{name}" placeholders are filled from args (a placeholder without a value stays as it is).
    std::string Get(std::string_view key, const TextArgs& args = {}) const;

    // Changes whenever the language (or a text) changes, so labels know to look again.
    std::uint32_t Revision() const { return revision; }

private:
    using Table = std::map<std::string, std::string, std::less<>>;
    const std::string* Find(const std::string& lang, std::string_view key) const;

    std::map<std::string, Table> tables;
    std::string language = Fallback;
    std::uint32_t revision = 1;
    mutable std::set<std::string, std::less<>> reported;
};

// Fills "{name}" placeholders of text from args.
std::string FillText(std::string_view text, const TextArgs& args);

// The world's text for key in the current language.
std::string Tr(World& world, std::string_view key, const TextArgs& args = {});

} // namespace engine
