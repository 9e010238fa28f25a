/*
 * Condenses a log of JSON events into a plain-text report. AnalyticsReport walks the text once,
 * line by line, filling sorted maps for event counts, the level funnel and revenue, and prints
 * them only after the last line. Param, ParamValue and Whole get values out of an event's
 * parameter list, while Pad and Right align the columns. PrintAnalyticsReport wraps this with
 * reading the file and an exit code.
 */
#include "analytics/AnalyticsReport.h"

#include "engine/core/FileRead.h"

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

namespace game {

namespace {

using nlohmann::json;

// Parameters are a list of [key, value] pairs, and the first pair with the key wins. A value that
// is not text comes back as its JSON form, so 3 and "3" both give "3"; a missing key gives an
// empty string.
std::string Param(const json& params, std::string_view key) {
    for (const json& p : params)
        if (p.is_array() && p.size() == 2 && p[0].is_string() && p[0].get<std::string>() == key)
            return p[1].is_string() ? p[1].get<std::string>() : p[1].dump();
    return {};
}

// Keeps the JSON type, which Param loses. The pointer refers into params and is valid only as long
// as that object lives.
const json* ParamValue(const json& params, std::string_view key) {
    for (const json& p : params)
        if (p.is_array() && p.size() == 2 && p[0].is_string() && p[0].get<std::string>() == key)
            return &p[1];
    return nullptr;
}

struct Funnel {
    long starts = 0, wins = 0, fails = 0, revives = 0, restarts = 0;
};

struct LevelKey {
    long mode = 0, level = 0;
    // Sorts by mode first, then level, so 1:9 is printed before 2:1.
    bool operator<(const LevelKey& o) const { return mode != o.mode ? mode < o.mode : level < o.level; }
};

long Whole(const std::string& text) {
    try {
        // Reads leading digits, so "12" gives 12. Empty or non-numeric text and a number out of
        // range throw, which turns into -1.
        return std::stol(text);
    } catch (...) {
        return -1;
    }
}

std::string Pad(std::string text, std::size_t width) {
    // Longer text is kept whole, so a long name pushes its row's columns to the right instead of
    // being cut.
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

std::string Right(const std::string& text, std::size_t width) {
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

} // namespace

std::string AnalyticsReport(std::string_view fileText, const std::string& title) {
    std::map<std::string, long> perName;
    std::map<LevelKey, Funnel> funnel;
    std::map<std::string, std::pair<long, double>> revenue; // currency: impressions, sum
    std::set<std::string> sessions;
    std::string first, last;
    long events = 0, skipped = 0;

    std::size_t begin = 0;
    while (begin < fileText.size()) {
        std::size_t end = fileText.find('\n', begin);
        // The last line may lack its newline; begin then lands past the end and the loop stops.
        if (end == std::string_view::npos)
            end = fileText.size();
        const std::string_view line = fileText.substr(begin, end - begin);
        begin = end + 1;
        if (line.empty())
            continue;
        // Parsing without exceptions yields a discarded value for a broken line, which fails the
        // is_object test and is counted as skipped.
        const json e = json::parse(line, nullptr, false);
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
            ++skipped;
            continue;
        }
        ++events;
        const std::string name = e["name"].get<std::string>();
        const json params = e.value("params", json::array());
        ++perName[name];
        if (e.contains("session") && e["session"].is_string())
            sessions.insert(e["session"].get<std::string>());
        if (e.contains("ts") && e["ts"].is_string()) {
            // The range follows the order of lines in the file; timestamps are not compared.
            if (first.empty())
                first = e["ts"].get<std::string>();
            last = e["ts"].get<std::string>();
        }
        // Built for each event, but a funnel row appears only when one of the level names below
        // matches. A level event without its ids lands in row -1:-1.
        const LevelKey key{Whole(Param(params, "mode_id")), Whole(Param(params, "level_id"))};
        if (name == "Level_all_start")
            ++funnel[key].starts;
        else if (name == "Level_all_win")
            ++funnel[key].wins;
        else if (name == "Level_all_fail")
            ++funnel[key].fails;
        else if (name == "Level_all_revive")
            ++funnel[key].revives;
        else if (name == "Level_all_restart")
            ++funnel[key].restarts;
        else if (name == "ad_impression") {
            const json* value = ParamValue(params, "value");
            std::string currency = Param(params, "currency");
            if (currency.empty())
                currency = "?";
            auto& [count, sum] = revenue[currency];
            // An impression without a numeric value still counts, adding nothing to the sum.
            ++count;
            if (value && value->is_number())
                sum += value->get<double>();
        }
    }

    std::ostringstream out;
    out << "Analytics report for " << title << "\n";
    out << events << " events in " << sessions.size() << (sessions.size() == 1 ? " session" : " sessions");
    if (!first.empty())
        out << ", " << first << " to " << last;
    if (skipped)
        out << "; " << skipped << " unreadable lines skipped";
    out << "\n\nEvents per name\n";
    for (const auto& [name, count] : perName)
        out << "  " << Pad(name, 34) << Right(std::to_string(count), 8) << "\n";
    out << "\nLevel funnel\n  " << Pad("mode:level", 12) << Right("starts", 8) << Right("wins", 8)
        << Right("fails", 8) << Right("revives", 9) << Right("restarts", 10) << Right("win rate", 10) << "\n";
    for (const auto& [key, f] : funnel) {
        // The dash stays for a level with no starts, which also avoids dividing by zero. Otherwise
        // 3 wins from 4 starts print as 75%.
        char rate[16] = "-";
        if (f.starts > 0)
            std::snprintf(rate, sizeof rate, "%.0f%%", 100.0 * static_cast<double>(f.wins) / f.starts);
        out << "  " << Pad(std::to_string(key.mode) + ":" + std::to_string(key.level), 12)
            << Right(std::to_string(f.starts), 8) << Right(std::to_string(f.wins), 8)
            << Right(std::to_string(f.fails), 8) << Right(std::to_string(f.revives), 9)
            << Right(std::to_string(f.restarts), 10) << Right(rate, 10) << "\n";
    }
    if (funnel.empty())
        out << "  (no level events)\n";
    out << "\nAd revenue\n";
    for (const auto& [currency, r] : revenue) {
        char sum[64];
        // Six decimals keep tiny payments visible: 0.000450 would be 0.00 with two.
        std::snprintf(sum, sizeof sum, "%.6f", r.second);
        out << "  " << r.first << (r.first == 1 ? " paid impression, " : " paid impressions, ") << sum << " "
            << currency << "\n";
    }
    if (revenue.empty())
        out << "  (no paid impressions)\n";
    return out.str();
}

int PrintAnalyticsReport(const std::filesystem::path& file) {
    const engine::FileValue<std::string> text = engine::ReadFileText(file, 256u * 1024u * 1024u);
    if (!text.Ok()) {
        std::fprintf(stderr, "crestline: cannot read %s: %s\n", file.string().c_str(),
                     text.result.message.c_str());
        return 1;
    }
    std::fputs(AnalyticsReport(text.value, file.string()).c_str(), stdout);
    return 0;
}

} // namespace game
