// The lucky box and the lucky board on the booted game, headless, with a manual clock: the box
// after an odd level, its count, the free card and the paid ones, the pay-out (once, saved) and
// the way to the garage; the board's ring, its run and where it stops.

#include "ui/rewards/UILuckyBox.h"

#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIImage.h"
#include "shell/SceneNames.h"
#include "tests/ui/level/ScreensWorld.h"
#include "ui/rewards/RewardWidgets.h"
#include "ui/rewards/UILuckyBoard.h"
#include "ui/rewards/UILuckyCard.h"

#include <gtest/gtest.h>

namespace {

using game::REWARD_TYPE;
using game::RewardModel;
using game::UILuckyBox;
using game::UILuckyCard;
using screenstest::ScreensWorld;

RewardModel Gold(int value) {
    RewardModel r;
    r.Type = REWARD_TYPE::GOLD;
    r.Value = value;
    return r;
}

class UILuckyBoxTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetConsole(false); }
    UILuckyBox* Open() {
        game::UIManager::ShowPopup<UILuckyBox>(true);
        UILuckyBox* box = game.Screen<UILuckyBox>();
        EXPECT_TRUE(game.RunUntil([&] { return box->IsShow(); }, 2.0));
        return box;
    }
    ScreensWorld game;
};

TEST_F(UILuckyBoxTest, FinishingLevelSixOpensTheBoxWhichCountsItselfHalfASecondLater) {
    game.Boot();
    game.Player().showRate = true;
    game.Player().currentLevel = 6;
    game.Ride();
    const int boxes = game.Player().gachaCount;
    game.controller->OnGoalReached();
    auto* complete = game.Screen<game::UIComplete>();
    ASSERT_TRUE(game.RunUntil([&] { return complete->IsShow() && game.Active(complete->nextButton); }, 12.0));
    complete->nextButton->Click();
    EXPECT_STREQ(complete->LastRoute(), "luckybox");
    UILuckyBox* box = game.Screen<UILuckyBox>();
    ASSERT_TRUE(game.RunUntil([&] { return box->IsShow(); }, 2.0));
    EXPECT_TRUE(box->luckyGacha->Cards().empty());
    EXPECT_EQ(game.Player().gachaCount, boxes);
    ASSERT_TRUE(game.RunUntil([&] { return game.Player().gachaCount == boxes + 1; }, 0.7));
    ASSERT_TRUE(game.RunUntil([&] { return box->luckyGacha->Cards().size() == 3; }, 1.0));
}

TEST_F(UILuckyBoxTest, OneFreeCardThenOneVideoACardAndThePayOutComesOnceAndSaved) {
    game.Boot();
    UILuckyBox* box = Open();
    UILuckyCard* dealer = box->luckyGacha;
    ASSERT_TRUE(game.RunUntil([&] { return dealer->Cards().size() == 3; }, 2.0));
    // Put a known draw on the dealt cards: gold 50, a blueprint for bike 4, gold 100.
    RewardModel blueprint;
    blueprint.Type = REWARD_TYPE::CARD;
    blueprint.TargetType = REWARD_TYPE::CAR;
    blueprint.TargetID = 4;
    blueprint.Value = 1;
    const RewardModel draw[3] = {Gold(50), blueprint, Gold(100)};
    for (int i = 0; i < 3; ++i)
        dealer->Cards()[i]->SetCardItem(draw[i], dealer);
    const int gold = game.Player().currentGold;
    const int cards = game.Data().cars.Get(4)->CurrentCard;

    dealer->Cards()[0]->button->Click();
    dealer->Cards()[0]->button->Click();
    EXPECT_TRUE(game.adsAsked.empty()) << "the first card is free";
    game.RunFor(1.6);
    EXPECT_TRUE(dealer->Cards()[0]->Shown());
    EXPECT_EQ(dealer->freeSpin, 0);
    EXPECT_FALSE(dealer->ButtonsShown());
    EXPECT_TRUE(dealer->Cards()[1]->AdsButton->ActiveSelf());
    EXPECT_FALSE(dealer->Cards()[0]->AdsButton->ActiveSelf());
    game.RunFor(1.0);
    EXPECT_TRUE(dealer->ButtonsShown());

    // A video not watched to the end turns nothing, and that card stays as it is.
    game.watchAds = false;
    dealer->Cards()[2]->button->Click();
    game.RunFor(1.6);
    EXPECT_FALSE(dealer->Cards()[2]->Shown());
    game.watchAds = true;
    dealer->Cards()[2]->button->Click();
    EXPECT_EQ(game.adsAsked.size(), 1u);

    dealer->Cards()[1]->button->Click();
    EXPECT_EQ(game.adsAsked, (std::vector<std::string>{"LUCKY_BOX", "LUCKY_BOX"}));
    game.RunFor(1.6);
    EXPECT_TRUE(dealer->Cards()[1]->Shown());
    EXPECT_EQ(game.Data().cars.Get(4)->CurrentCard, cards + 1);
    EXPECT_EQ(game.Player().currentGold, gold + 50);

    const int pending = game.route()->goldWinLevel;
    const int garageLoads = game.LoadsOf(game::scenes::Garage);
    dealer->btnClaim->Click();
    dealer->btnClose->Click();
    EXPECT_EQ(game.ToastText(), "");
    game.Step();
    EXPECT_EQ(game.ToastText(), "You've just received 50 gold and 1 blueprint");
    EXPECT_EQ(game.route()->goldWinLevel, pending + 50);
    EXPECT_EQ(game.Player().currentGold, gold + 50);
    // The garage only after the second's wait and the way out.
    game.RunFor(0.95);
    EXPECT_TRUE(box->IsShow());
    EXPECT_FALSE(game.route()->TransitionRunning());
    ASSERT_TRUE(game.RunUntil([&] { return !box->IsShow(); }, 0.4));
    EXPECT_TRUE(game.route()->TransitionRunning());
    ASSERT_TRUE(game.RunUntil([&] { return game.LoadsOf(game::scenes::Garage) == garageLoads + 1; }, 10.0));
}

TEST_F(UILuckyBoxTest, TheBoardRunsFourLapsAndStopsOnTheSecondTile) {
    game.Boot();
    game::UIManager::ShowPopup<game::UILuckyBoardPopup>(true);
    auto* popup = game.Screen<game::UILuckyBoardPopup>();
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<game::UILuckyBoardPopup>(); }, 2.0));
    game::UILuckyBoard* board = popup->board;
    ASSERT_EQ(board->Tiles().size(), 10u);
    const int gold = game.Player().currentGold;
    const int won = board->lstReward[1].Value;
    popup->btnGo->Click();
    EXPECT_TRUE(board->Spinning());
    ASSERT_TRUE(game.RunUntil([&] { return !board->Spinning(); }, 3.0));
    EXPECT_EQ(board->Steps(), 31);
    EXPECT_EQ(board->Lit(), 1);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(board->Tiles()[i].highlight->color, i == 1 ? board->focusColor : board->normalColor);
    }
    EXPECT_EQ(game.Player().currentGold, gold + won);
    EXPECT_EQ(board->FixedReward(), 1);

    // A table shorter than the winning tile: the draw stops on the last tile that holds a reward.
    board->gachaData.listItems.resize(1);
    board->rewards = board->gachaData;
    board->InitGacha();
    popup->btnGo->Click();
    ASSERT_TRUE(game.RunUntil([&] { return !board->Spinning(); }, 3.0));
    EXPECT_EQ(board->gachaAward, 0);
    EXPECT_EQ(board->Steps(), 40);
}

} // namespace
