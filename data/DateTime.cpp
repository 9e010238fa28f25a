/*
 * Converts between UTC calendar dates and a count of 100-nanosecond ticks from 0001-01-01. FromUtc
 * and ToString go through a pair of inverse day-count helpers, while NowUtc only shifts the system
 * clock's count from the Unix epoch.
 */
#include "data/DateTime.h"

#include <chrono>
#include <cstdio>

namespace game {

namespace {

// Days from 0001-01-01 to the given proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, so a leap day falls last and
    // never shifts a later month.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // For 0001-01-01, y is now 0 and this gives (153 * 10 + 2) / 5 + 1 - 1 = 306, which the final
    // subtraction turns into day 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t daysSince0000Mar1 = era * 146097 + static_cast<std::int64_t>(doe);
    // 0001-01-01 is day 306 counted from 0000-03-01.
    return daysSince0000Mar1 - 306;
}

void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
    std::int64_t z = days + 306;
    // Rounds down for negative z too, keeping doe within 0 to 146096.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Taking leap days out first keeps a leap day in its own year: doe 1460 gives 1459 / 365 = 3,
    // not 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

} // namespace

DateTime DateTime::NowUtc() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks =
        std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(now);
    return {UnixEpochTicks + ticks.count(), KindUtc};
}

DateTime DateTime::FromUtc(int year, int month, int day, int hour, int minute, int second) {
    const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // Fields are not range-checked; hour 24 carries into the next day.
    const std::int64_t seconds = days * 86'400 + hour * 3600 + minute * 60 + second;
    return {seconds * TicksPerSecond, KindUtc};
}

std::string DateTime::ToString() const {
    int year = 1, month = 1, dayOfMonth = 1;
    CivilFromDays(Day(), year, month, dayOfMonth);
    const std::int64_t secondOfDay = (ticks % TicksPerDay) / TicksPerSecond;
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, dayOfMonth,
                  static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                  static_cast<int>(secondOfDay % 60));
    return text;
}

} // namespace game
