// The lucky spin on the booted game, headless, with a manual clock: free and paid spins, the wheel
// landing on its winner, what a win grants and when it is saved, the presentation, closing by any
// route, and the item spin's first free blueprint.

#include "ui/rewards/UIGacha.h"

#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "shell/ShellSeams.h"
#include "tests/ui/level/ScreensWorld.h"
#include "ui/rewards/UILuckyWheel.h"

#include <gtest/gtest.h>

namespace {

using game::REWARD_TYPE;
using game::RewardModel;
using game::UIGacha;
using game::UILuckyWheel;
using screenstest::ScreensWorld;

class UIGachaTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        game.Boot();
    }
    UIGacha* Open(bool itemSpin = false) {
        game::Seams(*game.world).garage.openGacha(itemSpin);
        EXPECT_TRUE(game.RunUntil([&] { return game.Shown<UIGacha>(); }, 2.0));
        gacha = game.Screen<UIGacha>();
        wheel = dynamic_cast<UILuckyWheel*>(gacha->luckyGacha);
        return gacha;
    }
    bool VideoBadge() const { return gacha->iconVideo->ActiveSelf(); }
    // Runs a spin to its end and its presentation off the screen.
    void SpinOut() {
        ASSERT_TRUE(game.RunUntil([&] { return !wheel->IsSpinning(); }, 5.0));
        ASSERT_TRUE(game.RunUntil([&] { return !gacha->RunningAward(); }, 5.0));
    }

    ScreensWorld game;
    UIGacha* gacha = nullptr;
    UILuckyWheel* wheel = nullptr;
};

TEST_F(UIGachaTest, TheDaysFreeSpinLandsOnGoldAndTheNextOneCostsAVideo) {
    const int gold = game.Player().currentGold;
    Open();
    ASSERT_EQ(wheel->lstReward.size(), 11u);
    EXPECT_FALSE(VideoBadge());
    gacha->TurnButton->Click();
    EXPECT_EQ(game.Player().dailyGacha, 0);
    EXPECT_EQ(game.Player().spinCount, 1);
    EXPECT_TRUE(game.adsAsked.empty());
    ASSERT_TRUE(wheel->IsSpinning());
    // Neither spin nor close can be pressed while the wheel turns.
    EXPECT_FALSE(gacha->TurnButton->Interactable());
    EXPECT_FALSE(gacha->closeButton->Interactable());
    const float start = wheel->StartAngle();
    const int award = wheel->gachaAward;
    EXPECT_EQ(wheel->lstReward[award].Type, REWARD_TYPE::GOLD);
    EXPECT_FLOAT_EQ(wheel->FinalAngleOfSpin(), -(wheel->SectorAngles()[award] + 3960.0f));

    game.RunFor(2.0);
    EXPECT_LT(wheel->Angle(), start);
    EXPECT_GT(wheel->Angle(), wheel->FinalAngleOfSpin());
    ASSERT_TRUE(game.RunUntil([&] { return !wheel->IsSpinning(); }, 2.5));
    // It stops exactly on the winner, with one tick per slot passed.
    EXPECT_EQ(wheel->Angle(), wheel->FinalAngleOfSpin());
    EXPECT_EQ(wheel->Ticks(), -static_cast<int>(std::trunc(wheel->Angle() / wheel->SectorAngles()[1])));
    const int won = gacha->LastReward().Value;
    EXPECT_EQ(game.Player().currentGold, gold + won) << "on the balance (and saved) at once";
    EXPECT_TRUE(gacha->RunningAward());
    EXPECT_TRUE(VideoBadge());
    SpinOut();
    EXPECT_EQ(gacha->Presented(), 1);
    EXPECT_TRUE(gacha->TurnButton->Interactable());

    // The second spin asks for a SPIN video and turns only when it was watched.
    game.watchAds = false;
    gacha->TurnButton->Click();
    ASSERT_EQ(game.adsAsked, std::vector<std::string>{"SPIN"});
    EXPECT_FALSE(wheel->IsSpinning());
    EXPECT_EQ(game.Player().spinCount, 1);
    EXPECT_EQ(game.Player().dailyGacha, 0);
    game.watchAds = true;
    gacha->TurnButton->Click();
    EXPECT_TRUE(wheel->IsSpinning());
    EXPECT_EQ(game.Player().spinCount, 2);
    SpinOut();

    // Closing hands the sum of both wins to the garage's fly-in, once.
    const int total = gacha->TotalGoldCollect();
    EXPECT_EQ(total, won + gacha->LastReward().Value);
    EXPECT_EQ(gacha->scoreText->Value(), total);
    gacha->closeButton->Click();
    EXPECT_EQ(game.route()->goldWinLevel, total);
    EXPECT_EQ(game.Player().currentGold, gold + total);
    EXPECT_EQ(gacha->TotalGoldCollect(), 0);
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown() && !gacha->IsShow(); }, 2.0));
}

TEST_F(UIGachaTest, ClosingWithoutAWinChangesNothingAndAnotherScreenStillPaysOut) {
    game.Player().dailyGacha = 0;
    game.route()->goldWinLevel = 40;
    const int gold = game.Player().currentGold;
    Open();
    EXPECT_TRUE(VideoBadge());
    gacha->closeButton->Click();
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown() && !gacha->IsShow(); }, 2.0));
    EXPECT_EQ(game.Player().currentGold, gold);
    EXPECT_EQ(game.route()->goldWinLevel, 40);

    // Sent away mid-presentation by another screen: the win is on the balance and reaches the
    // fly-in; the next opening starts clean.
    Open();
    gacha->TurnButton->Click();
    ASSERT_TRUE(game.RunUntil([&] { return gacha->RunningAward(); }, 5.0));
    const int won = gacha->LastReward().Value;
    game::UIManager::ShowPopup<game::UIGarage>(true);
    ASSERT_TRUE(game.RunUntil([&] { return !gacha->IsShow(); }, 2.0));
    EXPECT_EQ(game.Player().currentGold, gold + won);
    EXPECT_EQ(game.route()->goldWinLevel, won);
    Open();
    EXPECT_FALSE(gacha->RunningAward());
    EXPECT_FALSE(wheel->IsSpinning());
    EXPECT_TRUE(gacha->closeButton->Interactable());
    EXPECT_EQ(gacha->TotalGoldCollect(), 0);
}

TEST_F(UIGachaTest, ARewardArrivingDuringAPresentationIsDroppedAndCardsGrantByKind) {
    Open();
    RewardModel helmet;
    helmet.Type = REWARD_TYPE::CARD;
    helmet.TargetType = REWARD_TYPE::HELMET;
    helmet.TargetID = 5;
    helmet.Value = 2;
    game::CustomModel* tiger = game.Data().GetHelmet(5);
    const int before = tiger->CurrentCard;
    gacha->OnSpinComplete(helmet);
    game.Step();
    EXPECT_EQ(tiger->CurrentCard, before + 2);
    // A second result while the card is up is not granted.
    RewardModel bike = helmet;
    bike.TargetType = REWARD_TYPE::CAR;
    bike.TargetID = 4;
    const int bikeCards = game.Data().cars.Get(4)->CurrentCard;
    gacha->OnSpinComplete(bike);
    game.RunFor(0.5);
    EXPECT_EQ(game.Data().cars.Get(4)->CurrentCard, bikeCards);
    EXPECT_EQ(gacha->Presented(), 1);
    // A card for a bike bought with gold is shown but adds nothing.
    ASSERT_TRUE(game.RunUntil([&] { return !gacha->RunningAward(); }, 4.0));
    bike.TargetID = 2;
    gacha->OnSpinComplete(bike);
    game.RunFor(0.5);
    EXPECT_EQ(game.Data().cars.Get(2)->CurrentCard, 0);
    EXPECT_EQ(gacha->Presented(), 2);
}

TEST_F(UIGachaTest, TheFirstItemSpinForABikeGivesItsBlueprintThenSpinsCostAVideo) {
    game::CarModel* blueprint = game.Data().cars.Get(4);
    ASSERT_TRUE(blueprint->UnlockByCard);
    blueprint->FreeSpinCustom = true;
    Open(true);
    wheel->shownItem = gacha->shownItem = [blueprint] {
        game::ShownItem shown;
        shown.car = blueprint;
        return shown;
    };
    wheel->InitGacha();
    gacha->SetAdsImage();
    std::string layout;
    for (const RewardModel& r : wheel->lstReward)
        layout += r.Type == REWARD_TYPE::CARD ? 'C' : 'G';
    EXPECT_EQ(layout, "CGCGCGCGCGC");
    EXPECT_FALSE(VideoBadge());

    gacha->TurnButton->Click();
    EXPECT_TRUE(game.adsAsked.empty());
    EXPECT_EQ(wheel->gachaAward, 0);
    EXPECT_FALSE(blueprint->FreeSpinCustom);
    SpinOut();
    EXPECT_EQ(blueprint->CurrentCard, 1);
    EXPECT_TRUE(VideoBadge());

    gacha->TurnButton->Click();
    EXPECT_EQ(game.adsAsked, std::vector<std::string>{"SPIN_CAR"});
    EXPECT_TRUE(wheel->IsSpinning());
    SpinOut();

    // An item without blueprints (a wheel) leaves the wheel empty: a spin is refused, nothing hangs.
    game::CustomModel* rim = game.Data().GetWheel(2);
    wheel->shownItem = gacha->shownItem = [rim] {
        game::ShownItem shown;
        shown.tab = game::CUSTOMIZE_SELECT::Wheel;
        shown.custom = rim;
        return shown;
    };
    wheel->InitGacha();
    EXPECT_TRUE(wheel->lstReward.empty());
    gacha->TurnButton->Click();
    EXPECT_FALSE(wheel->IsSpinning());
    EXPECT_TRUE(gacha->TurnButton->Interactable());
    EXPECT_TRUE(gacha->closeButton->Interactable());
}

} // namespace
