// The daily calendar on the booted game, headless, with a manual clock: the looks of the days, the
// claim (once, however often it is tapped), what each kind of day grants, the toast and the way
// back to the garage.

#include "ui/rewards/UIDaily.h"

#include "data/SaveFormat.h"
#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIImage.h"
#include "shell/ShellSeams.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/ui/level/ScreensWorld.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using game::UIDaily;
using game::rewards::DailyLook;
using screenstest::ScreensWorld;

// Drives the calendar the way the garage does and checks the result in three places: the screen's
// entries, the player model in memory and the profile on disk. Open sets the day and makes it due
// before asking the garage to show the screen, the tests then click and advance time by hand, and
// Saved parses the written file afresh. Each test gets its own fixture, so edits to the reward
// table or the profile don't leak into the next one.
class UIDailyTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        game.Boot();
    }
    // Clearing both flags makes the day claimable again, so a test can claim several times in one
    // world. They are set before showDaily so the screen opens on the new state. The checks here
    // are EXPECT because ASSERT can't be used in a function that returns a value.
    UIDaily* Open(int dayLogin) {
        game.Player().dayLogin = dayLogin;
        game.Player().dailyReward = false;
        game.Player().dailyRewardShow = false;
        game::Seams(*game.world).garage.showDaily();
        EXPECT_TRUE(game.RunUntil([&] { return game.Shown<UIDaily>(); }, 2.0));
        return game.Screen<UIDaily>();
    }
    // Reads what was really written, not the model in memory. An unreadable profile is recorded as
    // a failure and a default model is returned, so the caller can go on without touching an empty
    // optional.
    game::PlayerModel Saved() {
        // Binary mode keeps the bytes from being altered by newline translation on Windows.
        std::ifstream in(game.folder / "test.gd", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string data = bytes.str();
        auto read =
            game::ReadProfile(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
        EXPECT_TRUE(read.profile.has_value());
        return read.profile.value_or(game::PlayerModel{});
    }

    ScreensWorld game;
};

TEST_F(UIDailyTest, ADoubleTapClaimsTodaysGoldOnceThenTheGarageComesBack) {
    const int gold = game.Player().currentGold;
    UIDaily* daily = Open(3);
    ASSERT_EQ(daily->Items().size(), 7u);
    const DailyLook looks[7] = {DailyLook::Claimed, DailyLook::Claimed, DailyLook::Today, DailyLook::Locked,
                                DailyLook::Locked,  DailyLook::Locked,  DailyLook::Locked};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(daily->Items()[i]->Look(), looks[i]);
        // Ticks belong to the days before today: with day 3 due, indices 0 and 1 have one.
        EXPECT_EQ(daily->Items()[i]->TickShown(), i < 2);
    }
    EXPECT_EQ(daily->Items()[2]->txtDay->Text(), "Day 3");
    EXPECT_EQ(daily->Items()[2]->txtNumber->Text(), "+1500 Coins");
    EXPECT_EQ(daily->Items()[5]->txtNumber->Text(), "Ridgeback");
    ASSERT_TRUE(daily->btnClaim->Interactable());

    // Two taps in one frame, and today's own entry on top.
    daily->btnClaim->Click();
    daily->btnClaim->Click();
    daily->Items()[2]->button->Click();
    // Both flags are set inside the click itself, before any frame has run.
    EXPECT_TRUE(game.Player().dailyReward);
    EXPECT_TRUE(game.Player().dailyRewardShow);
    game.Step();
    EXPECT_EQ(daily->Claims(), 1);
    EXPECT_EQ(game.Player().currentGold, gold + 1500);
    // The route carries the same 1500 that is already on the balance; it is not a second grant.
    EXPECT_EQ(game.route()->goldWinLevel, 1500);
    EXPECT_FALSE(daily->btnClaim->Interactable());
    // On disk at once, with the claim's time.
    const game::PlayerModel saved = Saved();
    EXPECT_EQ(saved.currentGold, gold + 1500);
    EXPECT_TRUE(saved.dailyReward);
    EXPECT_EQ(saved.lastClaim, game::DateTime::FromUtc(2026, 12, 23, 9, 0, 0));

    // The tick draws itself in on today's entry.
    EXPECT_EQ(daily->Items()[2]->Look(), DailyLook::Claimed);
    EXPECT_TRUE(daily->Items()[2]->TickShown());
    // The waits add up from the claim: at about 0.4 s the tick is partly drawn, at 0.85 s it is
    // full with no toast yet, and at 1.05 s the toast is up.
    game.RunFor(0.4);
    EXPECT_GT(daily->Items()[2]->imgTick->FillAmount(), 0.2f);
    EXPECT_LT(daily->Items()[2]->imgTick->FillAmount(), 0.9f);
    game.RunFor(0.45);
    EXPECT_FLOAT_EQ(daily->Items()[2]->imgTick->FillAmount(), 1.0f);
    EXPECT_EQ(game.ToastText(), "");
    game.RunFor(0.2); // a second after the claim
    EXPECT_EQ(game.ToastText(), "You got 1500 golds");
    ASSERT_TRUE(game.RunUntil([&] { return !daily->IsShow() && game.GarageShown(); }, 1.0));

    // Opened again the same day: today reads as locked with no tick, and nothing can be claimed.
    game::Seams(*game.world).garage.showDaily();
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UIDaily>(); }, 2.0));
    EXPECT_EQ(daily->Items()[2]->Look(), DailyLook::Locked);
    EXPECT_FALSE(daily->Items()[2]->TickShown());
    EXPECT_FALSE(daily->btnClaim->Interactable());
    daily->Items()[2]->button->Click();
    game.Step();
    EXPECT_EQ(daily->Claims(), 1);
}

TEST_F(UIDailyTest, ABikeDayUnlocksAndRidesTheBikeAndAMissingBikeIsNeverSelected) {
    UIDaily* daily = Open(6);
    // The bike must start locked, or the unlock check after the claim would prove nothing.
    ASSERT_FALSE(game.Data().cars.Get(2)->Unlock);
    daily->btnClaim->Click();
    game.RunFor(1.1);
    EXPECT_TRUE(game.Data().cars.Get(2)->Unlock);
    EXPECT_EQ(game.Player().currentCar, 2);
    EXPECT_EQ(game.ToastText(), "You got a new bikes");
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown() && !daily->IsShow(); }, 1.0));

    // A day naming a bike the catalogue lacks grants nothing and keeps the bike ridden.
    for (game::RewardModel& day : daily->dailyData.listItems)
        if (day.ID == 5)
            day.Type = game::REWARD_TYPE::CAR, day.Value = 99;
    const int gold = game.Player().currentGold;
    // Open makes the calendar due again after the first claim, now on the day whose entry was just
    // changed to bike 99.
    Open(5)->btnClaim->Click();
    game.RunFor(1.3);
    EXPECT_EQ(game.Player().currentCar, 2);
    EXPECT_EQ(game.Player().currentGold, gold);
    // The day counts as claimed even though nothing was granted.
    EXPECT_TRUE(game.Player().dailyReward);
}

TEST_F(UIDailyTest, ADayWithoutAnEntryPassesSilentlyAndAShorterCalendarHidesTheRest) {
    UIDaily* daily = Open(2);
    // The opening animation has to finish before the loop starts hiding the screen.
    ASSERT_TRUE(game.RunUntil([&] { return !daily->Animating(); }, 1.0));
    // Reopening while due never stacks the tap on today's entry.
    for (int i = 0; i < 3; ++i) {
        daily->Hide();
        ASSERT_TRUE(game.RunUntil([&] { return !daily->IsShow() && !daily->Animating(); }, 1.0));
        Open(2);
    }
    // Cutting to four entries and then erasing index 1 leaves days 1, 3 and 4, which is why three
    // items are active below.
    daily->dailyData.listItems.resize(4);
    daily->dailyData.listItems.erase(daily->dailyData.listItems.begin() + 1); // no day 2
    // Hiding and opening again makes the screen lay itself out from the edited table.
    daily->Hide();
    ASSERT_TRUE(game.RunUntil([&] { return !daily->IsShow() && !daily->Animating(); }, 1.0));
    Open(2);
    int shown = 0;
    for (game::UIDailyItem* item : daily->Items())
        shown += item->GetObject().ActiveSelf() ? 1 : 0;
    EXPECT_EQ(shown, 3);

    const int gold = game.Player().currentGold;
    daily->btnClaim->Click();
    game.Step();
    // One click counts as one claim even after all the reopenings above.
    EXPECT_EQ(daily->Claims(), 1);
    EXPECT_TRUE(game.Player().dailyReward);
    // The day is used up on disk too, although no gold came with it.
    EXPECT_TRUE(Saved().dailyReward);
    EXPECT_EQ(game.Player().currentGold, gold);
    EXPECT_TRUE(daily->btnClaim->Interactable());
    game.RunFor(1.1);
    EXPECT_EQ(game.ToastText(), "");
    EXPECT_TRUE(game.RunUntil([&] { return game.GarageShown() && !daily->IsShow(); }, 1.0));
}

TEST_F(UIDailyTest, TheCountdownRunsToTheNextUtcMidnight) {
    UIDaily* daily = Open(1);
    game.Step();
    EXPECT_EQ(daily->txtTick->Text(), "15:00:00.0000000");
    // The clock stands at 09:00 UTC, the time the claim test finds saved, so 24 - 9 = 15 hours
    // remain. The fraction is exactly zero because running frames does not move the calendar's
    // date and time.
    EXPECT_EQ(daily->timeRemain, 15 * 3600 * game::DateTime::TicksPerSecond);
}

} // namespace
