/*
 * Keeps texts by language and key, reads them from a folder tree and returns them with their
 * placeholders filled. Of finds or adds the world's instance, and Load and Set fill its tables.
 * Get looks in the current language, then in Fallback, and settles for the key itself before
 * FillText runs. Changes to the tables or the language raise the revision, so a caller that
 * remembers the number can tell when to fetch its texts again.
 */
#include "engine/ui/Strings.h"

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <system_error>

namespace engine {

namespace {
constexpr std::size_t MaxStringFile = 1024u * 1024u;
// Compared with std::string::size(), so this counts UTF-8 bytes and not characters; a text of
// exactly 4096 bytes still passes.
constexpr std::size_t MaxText = 4096;
} // namespace

Strings& Strings::Of(World& world) {
    if (Strings* strings = world.GetSystem<Strings>())
        return *strings;
    return *world.AddSystem<Strings>();
}

bool Strings::Load(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::error_code ec;
    bool any = false;
    std::vector<fs::path> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(root, ec))
        if (entry.is_directory(ec))
            folders.push_back(entry.path());
    if (ec) {
        Log::Warning("[Strings] No texts at " + EscapeForLog(root.string(), 200) + ": " + ec.message());
        return false;
    }
    // Directory iteration has no fixed order. Sorting folders and files makes the log order, and
    // which of two duplicate keys wins, the same on every machine.
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
        const std::string lang = folder.filename().string();
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
            if (entry.is_regular_file(ec) && entry.path().extension() == ".json")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        // The table is created before any file is read, so SetLanguage accepts the language even
        // if its folder gave no texts.
        Table& table = tables[lang];
        for (const fs::path& file : files) {
            const std::string name = lang + "/" + file.filename().string();
            FileValue<std::string> text = ReadFileText(file, MaxStringFile);
            if (!text.Ok()) {
                Log::Error("[Strings] " + name + ": " + text.result.message);
                continue;
            }
            // With exceptions turned off, malformed JSON yields a discarded value. That is not an
            // object either, so the check below covers both cases.
            nlohmann::json doc = nlohmann::json::parse(text.value, nullptr, false);
            if (!doc.is_object()) {
                Log::Error("[Strings] " + name + ": not a JSON object of texts");
                continue;
            }
            for (const auto& [key, value] : doc.items()) {
                if (!value.is_string() || value.get_ref<const std::string&>().size() > MaxText) {
                    Log::Error("[Strings] " + name + ": \"" + EscapeForLog(key) + "\" is not a text");
                    continue;
                }
                // emplace keeps the text that is already there, so the first file in sorted order
                // wins. Set, by contrast, replaces it.
                if (!table.emplace(key, value.get<std::string>()).second)
                    Log::Error("[Strings] " + name + ": \"" + EscapeForLog(key) + "\" is given twice");
            }
            any = true;
        }
    }
    ++revision;
    return any;
}

void Strings::Set(const std::string& lang, const std::string& key, std::string text) {
    tables[lang][key] = std::move(text);
    ++revision;
}

bool Strings::SetLanguage(const std::string& code) {
    if (!tables.contains(code))
        return false;
    if (code != language) {
        language = code;
        // Choosing the language already in use succeeds without a new revision, which spares
        // callers a needless refresh.
        ++revision;
    }
    return true;
}

std::vector<std::string> Strings::Languages() const {
    std::vector<std::string> codes;
    for (const auto& [code, table] : tables)
        codes.push_back(code);
    return codes;
}

// The result points into the table and is no copy, so a later Set on the same key changes the text
// behind it.
const std::string* Strings::Find(const std::string& lang, std::string_view key) const {
    auto table = tables.find(lang);
    if (table == tables.end())
        return nullptr;
    auto it = table->second.find(key);
    return it == table->second.end() ? nullptr : &it->second;
}

bool Strings::Has(std::string_view key) const {
    return Find(language, key) || Find(Fallback, key);
}

std::string Strings::Get(std::string_view key, const TextArgs& args) const {
    const std::string* text = Find(language, key);
    if (!text) {
        text = Find(Fallback, key);
        // Once for each language that lacks it, so every missing translation shows in the log.
        std::string id = language + '\n';
        // The newline keeps language and key apart within the joined id. Each language and key
        // pair is therefore reported on its own.
        id += key;
        if (!reported.contains(id)) {
            reported.emplace(std::move(id));
            if (text)
                Log::Warning("[Strings] \"" + EscapeForLog(key) + "\" has no " + language +
                             " text; English shown");
            else
                Log::Warning("[Strings] No text for \"" + EscapeForLog(key) + "\"");
        }
    }
    return FillText(text ? std::string_view(*text) : key, args);
}

std::string FillText(std::string_view text, const TextArgs& args) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            std::size_t close = text.find('}', i + 1);
            if (close != std::string_view::npos) {
                std::string_view name = text.substr(i + 1, close - i - 1);
                // A linear search, so if args holds the same name twice, the first one is used.
                auto arg =
                    std::find_if(args.begin(), args.end(), [&](const auto& a) { return a.first == name; });
                if (arg != args.end()) {
                    // The value goes straight to the output and is not scanned again, so braces
                    // inside a value stay as they are.
                    out += arg->second;
                    i = close + 1;
                    continue;
                }
            }
        }
        // An unmatched '{' is copied alone and the scan goes on right behind it. In "{a{level}"
        // the name "a{level" is unknown, yet "{level}" is still filled afterwards.
        out += text[i++];
    }
    return out;
}

std::string Tr(World& world, std::string_view key, const TextArgs& args) {
    return Strings::Of(world).Get(key, args);
}

} // namespace engine
