/*
 * Checks the rules of the in-memory data types without touching any file: how a player profile is
 * created and reset, which flags grant VIP status, which colour a car saves, how dates map to
 * ticks and how a theme is chosen. Random generators use fixed seeds and dates are passed in, so
 * results repeat from run to run.
 */
#include "data/Model.h"

#include <gtest/gtest.h>
#include <regex>

namespace game {
namespace {

TEST(PlayerModel, NewProfileNameIsJXAndFiveDigitsBelow99999) {
    const std::regex pattern("JX[0-9]{5}");
    std::mt19937 random(11);
    int lowest = 99999, highest = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string name = MakePlayerName(random);
        ASSERT_TRUE(std::regex_match(name, pattern)) << name;
        // Dropping the two letters leaves the digits, and stoi reads them as decimal despite
        // leading zeros: "00042" gives 42.
        const int number = std::stoi(name.substr(2));
        lowest = std::min(lowest, number);
        highest = std::max(highest, number);
    }
    // A number below 100 shows that small values occur and are padded to five digits. With an even
    // spread, 20000 draws should give about twenty of them.
    EXPECT_LT(lowest, 100);
    EXPECT_LE(highest, 99998);
}

TEST(PlayerModel, CreationAndResetFollowTheirOrder) {
    std::mt19937 random(2);
    const DateTime now = DateTime::FromUtc(2026, 12, 23, 7);
    PlayerModel p = PlayerModel::Create(now, random);
    EXPECT_EQ(p.maxDaily, 7);
    EXPECT_EQ(p.lastLogin, now);
    EXPECT_EQ(p.lastClaim.ticks, 0);
    EXPECT_EQ(p.remoteConfig, RemoteConfig{});
    EXPECT_EQ(p.currentCar, 1);
    EXPECT_EQ(p.currentMode, 1);

    // Each field gets a value unlike its starting one, so the checks can tell kept from cleared.
    p.lastClaim = now;
    p.spinCount = 4;
    p.gachaCount = 9;
    p.currentGold = 500;
    p.freeCoin = 3;
    p.levelData.push_back({});
    p.remoteConfig.BannerSize = 10;
    // The reset date is a day later, so a lastClaim still equal to now was left alone, not
    // rewritten.
    p.ResetData(DateTime::FromUtc(2026, 12, 24), random);
    EXPECT_EQ(p.lastClaim, now) << "a reset does not hand out a new claim";
    EXPECT_EQ(p.spinCount, 4);
    EXPECT_EQ(p.gachaCount, 9);
    EXPECT_EQ(p.currentGold, 0);
    EXPECT_TRUE(p.levelData.empty());
    EXPECT_EQ(p.remoteConfig.BannerSize, 360);
    EXPECT_EQ(p.freeCoin, 3) << "only ResetCustomData clears the garage counters";
    p.ResetCustomData();
    EXPECT_EQ(p.freeCoin, 0);
}

TEST(PlayerModel, ShowDailyAndVipUser) {
    PlayerModel p;
    p.dayLogin = 6;
    EXPECT_TRUE(p.ShowDaily());
    p.dayLogin = 7;
    EXPECT_FALSE(p.ShowDaily()) << "the calendar has six reachable days";
    p.dayLogin = 3;
    p.dailyReward = true;
    EXPECT_FALSE(p.ShowDaily());
    EXPECT_FALSE(p.VipUser());
    // Each flag is set alone on a fresh profile, proving that any one of the three is enough.
    for (bool PlayerModelBase::*flag :
         {&PlayerModelBase::vip, &PlayerModelBase::subscriber, &PlayerModelBase::removeAds}) {
        PlayerModel q;
        q.*flag = true;
        EXPECT_TRUE(q.VipUser());
    }
}

TEST(CarModel, SavesItsBaseColourUntilOneIsChosen) {
    CarModel car;
    car.ID = 2;
    car.BaseColor = 3;
    EXPECT_EQ(car.ToSave().Color, 3);
    car.CurrentColor = 4;
    EXPECT_EQ(car.ToSave().Color, 4);
}

TEST(DateTime, CalendarArithmeticOnTicks) {
    EXPECT_EQ(DateTime::FromUtc(1, 1, 1).ticks, 0);
    EXPECT_EQ(DateTime::FromUtc(1970, 1, 1).ticks, DateTime::UnixEpochTicks);
    // The last whole second plus all but one of its ticks lands on the largest value.
    EXPECT_EQ(DateTime::FromUtc(9999, 12, 31, 23, 59, 59).ticks + DateTime::TicksPerSecond - 1,
              DateTime::MaxTicks);
    EXPECT_EQ(DateTime::FromUtc(2024, 2, 29, 13, 5, 9).ToString(), "2024-02-29 13:05:09");
    const DateTime d = DateTime::FromUtc(2026, 12, 23, 7);
    EXPECT_EQ(DateTime::FromBinary(d.ToBinary()), d);
    // The top two bits carry the kind, which is 1 for UTC; the ticks sit below them.
    EXPECT_EQ(d.ToBinary() >> 62, 1u);
    // One minute apart but across midnight, the day numbers still differ by one.
    EXPECT_EQ(DateTime::FromUtc(2026, 12, 24).Day() - DateTime::FromUtc(2026, 12, 23, 23, 59).Day(), 1);
}

TEST(ThemeData, SelectsByNameOrFallsBackToTheFirst) {
    ThemeData themes;
    EXPECT_EQ(themes.Select(THEME_NAME::CANDY), nullptr);
    themes.listthemes.resize(2);
    themes.listthemes[0]._name = THEME_NAME::BEACH;
    themes.listthemes[1]._name = THEME_NAME::CANDY;
    // Comparing addresses shows that Select returns the list's own element, so resizing the list
    // can invalidate the result.
    EXPECT_EQ(themes.Select(THEME_NAME::CANDY), &themes.listthemes[1]);
    EXPECT_EQ(themes.Select(THEME_NAME::SHEEP), &themes.listthemes[0]);
}

} // namespace
} // namespace game
