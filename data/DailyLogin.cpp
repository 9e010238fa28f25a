/*
 * Moves the daily reward period on in a player's profile and turns a geo-IP answer into a country
 * code. Time and response body both come from the caller.
 */
#include "data/DailyLogin.h"

#include <nlohmann/json.hpp>

namespace game {

void CheckDailyLogin(PlayerModel& profile, DateTime now) {
    // Either test is enough: a claim at 23:50 and a login at 00:10 are twenty minutes apart, yet a
    // new period starts.
    const bool dayPassed = now.ticks - profile.lastClaim.ticks >= DateTime::TicksPerDay;
    const bool nextDate = now.Day() == profile.lastClaim.Day() + 1;
    if (dayPassed || nextDate) {
        if (profile.dailyReward)
            CountOne(profile.dayLogin);
        profile.ResetDaily();
    }
    if (now.Day() >= profile.lastLogin.Day() + 1)
        profile.dailyRewardShow = false;
    profile.lastLogin = now;
}

std::optional<std::string> ParseCountryAnswer(std::string_view body) {
    // With exceptions switched off, malformed text yields a discarded value for the next check.
    const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
    if (answer.is_discarded() || !answer.is_object())
        return std::nullopt;
    const auto it = answer.find("country");
    if (it == answer.end() || !it->is_string())
        return std::nullopt;
    std::string code = it->get<std::string>();
    if (code.size() < 2 || code.size() > 3)
        return std::nullopt;
    for (char& c : code) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c < 'A' || c > 'Z')
            return std::nullopt;
    }
    return code;
}

} // namespace game
