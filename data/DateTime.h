#pragma once

#include <cstdint>
#include <string>

namespace game {

// A moment as the save file stores it: 100 ns ticks since 0001-01-01 00:00 plus a kind
// (0 unspecified, 1 UTC, 2 local). time_t cannot hold tick 0 (year 1), which is what an unset
// lastClaim is, so all calendar arithmetic works on ticks.
struct DateTime {
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = 86'400 * TicksPerSecond;
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999; // 9999-12-31 23:59:59.9999999
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;
    static constexpr int KindUtc = 1;

    std::int64_t ticks = 0;
    int kind = 0;

    static DateTime NowUtc();
    static DateTime FromUnixSeconds(std::int64_t seconds) {
        return {UnixEpochTicks + seconds * TicksPerSecond, KindUtc};
    }
    // Civil UTC date and time to ticks; no validation beyond what the arithmetic needs.
    static DateTime FromUtc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    // Day number since 0001-01-01 (the UTC calendar day when kind is UTC).
    std::int64_t Day() const { return ticks / TicksPerDay; }
    // The 64-bit form written in the save file: ticks in the low 62 bits, kind in the top two.
    std::uint64_t ToBinary() const {
        return static_cast<std::uint64_t>(ticks) | (static_cast<std::uint64_t>(kind & 3) << 62);
    }
    static DateTime FromBinary(std::uint64_t raw) {
        return {static_cast<std::int64_t>(raw & ((std::uint64_t{1} << 62) - 1)), static_cast<int>(raw >> 62)};
    }
    bool Valid() const { return ticks >= 0 && ticks <= MaxTicks && kind >= 0 && kind <= 3; }

    // "2026-12-23 06:40:00" in UTC (the save log's fixed date-time form).
    std::string ToString() const;

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

} // namespace game
