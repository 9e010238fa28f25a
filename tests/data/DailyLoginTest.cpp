/*
 * Checks how a launch changes the daily-reward state, and which country answers are accepted.
 * CheckDailyLogin receives the profile and the present time as arguments, so the tests set both
 * and never wait for a real date change. It updates the profile in place, and the time of this
 * launch becomes the lastLogin that the next call sees.
 */
#include "data/DailyLogin.h"

#include <gtest/gtest.h>

namespace game {
namespace {

struct DailyCase {
    const char* what;
    DateTime lastClaim;
    DateTime lastLogin;
    bool claimed;
    DateTime now;
    int expectedDay;
    bool expectedReset;
};

TEST(DailyLogin, PeriodsAdvanceOnClaimedDaysOnly) {
    const DateTime never{};
    // The day moves on by calendar date, not by 24 hours: 23:00 to 00:30 counts as a new day. It
    // needs a claim first, and rises by one however long the gap, so twelve days away still takes
    // 3 to 4.
    const DailyCase cases[] = {
        {"never claimed: a new period every launch", never, DateTime::FromUtc(2026, 12, 22, 8), false,
         DateTime::FromUtc(2026, 12, 22, 9), 3, true},
        {"claimed 23:00, next launch 00:30", DateTime::FromUtc(2026, 12, 22, 23),
         DateTime::FromUtc(2026, 12, 22, 23), true, DateTime::FromUtc(2026, 12, 23, 0, 30), 4, true},
        {"claimed 10:00, relaunch 18:00", DateTime::FromUtc(2026, 12, 22, 10),
         DateTime::FromUtc(2026, 12, 22, 10), true, DateTime::FromUtc(2026, 12, 22, 18), 3, false},
        {"unclaimed new period, relaunch the same day", DateTime::FromUtc(2026, 12, 20, 10),
         DateTime::FromUtc(2026, 12, 22, 8), false, DateTime::FromUtc(2026, 12, 22, 12), 3, true},
        {"several days missed after a claim", DateTime::FromUtc(2026, 12, 10, 10),
         DateTime::FromUtc(2026, 12, 10, 10), true, DateTime::FromUtc(2026, 12, 22, 12), 4, true},
        {"clock set back before the claim", DateTime::FromUtc(2026, 12, 22, 10),
         DateTime::FromUtc(2026, 12, 22, 10), true, DateTime::FromUtc(2026, 12, 20, 10), 3, false},
    };
    for (const DailyCase& c : cases) {
        PlayerModel p;
        p.dayLogin = 3;
        p.lastClaim = c.lastClaim;
        p.lastLogin = c.lastLogin;
        p.dailyReward = c.claimed;
        p.dailyRewardShow = c.claimed;
        // Emptied first, so a 1 afterwards can only come from the call.
        p.dailyGacha = 0;
        CheckDailyLogin(p, c.now);
        EXPECT_EQ(p.dayLogin, c.expectedDay) << c.what;
        // A period counts as reset when the gacha is refilled and the reward is open to claim
        // again.
        EXPECT_EQ(p.dailyGacha == 1 && !p.dailyReward, c.expectedReset) << c.what;
        // Holds even when the clock was set back, so lastLogin can move to an earlier time.
        EXPECT_EQ(p.lastLogin, c.now) << c.what;
    }
}

TEST(DailyLogin, NeverClaimedStaysOnDayOneAndRefillsTheGacha) {
    PlayerModel p;
    p.lastLogin = DateTime::FromUtc(2026, 12, 22, 8);
    // Three launches on one date, at 9, 10 and 11 o'clock. Without a claim each refills the gacha,
    // yet the day does not move.
    for (int launch = 0; launch < 3; ++launch) {
        p.dailyGacha = 0;
        CheckDailyLogin(p, DateTime::FromUtc(2026, 12, 22, 9 + launch));
        EXPECT_EQ(p.dayLogin, 1);
        EXPECT_EQ(p.dailyGacha, 1);
    }
}

TEST(DailyLogin, PopupShownFlagClearsOnANewDate) {
    PlayerModel p;
    p.lastClaim = DateTime::FromUtc(2026, 12, 22, 10);
    p.lastLogin = DateTime::FromUtc(2026, 12, 22, 11);
    p.dailyRewardShow = true;
    // Still the 22nd, so the flag stays; the next call, on the 23rd, clears it.
    CheckDailyLogin(p, DateTime::FromUtc(2026, 12, 22, 20));
    EXPECT_TRUE(p.dailyRewardShow);
    CheckDailyLogin(p, DateTime::FromUtc(2026, 12, 23, 1));
    EXPECT_FALSE(p.dailyRewardShow);
}

TEST(CountryAnswer, AcceptsOnlyShortLetterCodes) {
    struct Case {
        const char* body;
        std::optional<std::string> expected;
    };
    // Two or three ASCII letters pass and come back in upper case. The umlaut pair looks like two
    // letters but consists of non-ASCII bytes, and 49 is a number rather than a string.
    const Case cases[] = {
        {R"({"ip":"1.2.3.4","country":"DE"})", "DE"},
        {R"({"country":"fr","extra":{"a":1}})", "FR"},
        {R"({"country":"USA"})", "USA"},
        {R"({"country":""})", std::nullopt},
        {R"({"country":"D"})", std::nullopt},
        {R"({"country":"DEUT"})", std::nullopt},
        {R"({"country":"D1"})", std::nullopt},
        {R"({"country":"ÄÖ"})", std::nullopt},
        {R"({"country":49})", std::nullopt},
        {R"({"ip":"1.2.3.4"})", std::nullopt},
        {"[]", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseCountryAnswer(c.body), c.expected) << c.body;
}

} // namespace
} // namespace game
