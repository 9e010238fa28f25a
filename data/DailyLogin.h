#pragma once

#include "data/Model.h"

#include <optional>
#include <string>
#include <string_view>

namespace game {

// The once-per-launch calendar step: a new daily period starts when a whole day has passed since
// the last claim or the UTC date is the day after it; a claimed period moves dayLogin on by one.
// Days are UTC calendar days on the save's tick clock. The caller saves afterwards.
void CheckDailyLogin(PlayerModel& profile, DateTime now);

// The geo-IP answer's country code, accepted only as 2 or 3 ASCII letters and uppercased. Nothing
// for a malformed body or a missing or empty member; the ip member is never kept.
std::optional<std::string> ParseCountryAnswer(std::string_view body);

} // namespace game
