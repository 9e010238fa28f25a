/*
 * Holds the translated texts against the English ones. ReadTables gathers the JSON files below the
 * content's strings folder into one table per language, and the first two tests compare these
 * tables key by key. The last test loads the same folder through engine::Strings instead and
 * switches to each language found.
 */
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/ui/Strings.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace {

using Table = std::map<std::string, std::string>;

// Files of one language are merged under its folder's name. When two files hold the same key the
// one read later wins, and directory order is not specified. A bad file or value is reported and
// skipped, so the rest is still compared.
std::map<std::string, Table> ReadTables() {
    std::map<std::string, Table> tables;
    const auto root = engine::Resources::ContentRoot() / "strings";
    for (const auto& language : std::filesystem::directory_iterator(root)) {
        if (!language.is_directory())
            continue;
        for (const auto& file : std::filesystem::directory_iterator(language.path())) {
            if (file.path().extension() != ".json")
                continue;
            std::ifstream in(file.path());
            std::stringstream text;
            text << in.rdbuf();
            // With exceptions off, a syntax error yields a discarded value, which is not an object
            // and fails the next check.
            auto json = nlohmann::json::parse(text.str(), nullptr, false);
            EXPECT_TRUE(json.is_object()) << file.path();
            if (!json.is_object())
                continue;
            for (auto& [key, value] : json.items()) {
                EXPECT_TRUE(value.is_string()) << file.path() << " " << key;
                if (value.is_string())
                    tables[language.path().filename().string()][key] = value.get<std::string>();
            }
        }
    }
    return tables;
}

// A multiset ignores order but keeps repeats: "{a} of {b}" gives a and b, and a translation that
// drops one of two {a} no longer matches. An opening brace without a closing one ends the search.
std::multiset<std::string> Placeholders(const std::string& text) {
    std::multiset<std::string> names;
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        size_t close = text.find('}', open);
        if (close == std::string::npos)
            break;
        names.insert(text.substr(open + 1, close - open - 1));
    }
    return names;
}

TEST(StringTables, EveryTranslatedKeyIsEnglishAndKeepsItsPlaceholders) {
    const auto tables = ReadTables();
    // Asserted, not expected, because at("en") below would throw without it.
    ASSERT_TRUE(tables.contains("en"));
    const Table& english = tables.at("en");
    EXPECT_GE(tables.size(), 3u) << "English and at least two translations";
    for (const auto& [language, table] : tables) {
        if (language == "en")
            continue;
        for (const auto& [key, text] : table) {
            auto it = english.find(key);
            EXPECT_NE(it, english.end()) << language << ": " << key << " is not an English key";
            if (it != english.end()) {
                EXPECT_EQ(Placeholders(text), Placeholders(it->second)) << language << ": " << key;
            }
            EXPECT_FALSE(text.empty()) << language << ": " << key;
        }
    }
}

TEST(StringTables, EveryShippedLanguageTranslatesEveryEnglishKey) {
    const auto tables = ReadTables();
    ASSERT_TRUE(tables.contains("en"));
    for (const auto& [language, table] : tables) {
        std::string missing;
        int count = 0;
        // Each missing key is counted but only the first 12 are named: 30 missing keys give a
        // count of 30 and 12 lines.
        for (const auto& [key, text] : tables.at("en"))
            if (!table.contains(key) && ++count <= 12)
                missing += "\n  " + key;
        EXPECT_EQ(count, 0) << language << " lacks " << count << " texts (English would show):" << missing;
    }
}

TEST(StringTables, TheShippedTablesLoadWithoutComplaint) {
    engine::World world;
    engine::Strings& strings = engine::Strings::Of(world);
    ASSERT_TRUE(strings.Load(engine::Resources::ContentRoot() / "strings"));
    for (const std::string& code : strings.Languages())
        EXPECT_TRUE(strings.SetLanguage(code)) << code;
}

} // namespace
