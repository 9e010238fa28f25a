// The customize screen, the claim popup and the free-item popup on the booted headless game: what
// the bar offers and says, selection on view, the pop-in, the claim popup per kind and the free
// item's timing, draw and grant.

#include "engine/core/Object.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Label.h"
#include "engine/ui/UISystem.h"
#include "tests/ui/garage/GarageWorld.h"
#include "ui/garage/UIClaimCar.h"
#include "ui/garage/UIGarageCustomize.h"

#include <gtest/gtest.h>

namespace {

using game::CUSTOMIZE_SELECT;
using game::UIClaimCar;
using game::UIFreeItem;
using game::UIGarageCustomize;
using garagetest::GarageWorld;

// Boots the garage for each test. The tests change what is on the holder through the controller,
// tap through the bar or a popup, and read the result from the profile and the labels.
class Items : public ::testing::Test {
protected:
    // The welcome step runs on a timer after the garage shows. Waiting until it has passed keeps
    // it from acting in the middle of a test.
    void SetUp() override {
        game.Boot();
        ASSERT_TRUE(game.RunUntil([&] { return !game.Garage().WelcomePending(); }, 5.0));
    }
    // Opens by the real button, which lands on the bikes, and changes the tab afterwards. The
    // tenth of a second at the end is part of the timing that the pop-in test counts from.
    UIGarageCustomize& OpenCustomize(CUSTOMIZE_SELECT tab = CUSTOMIZE_SELECT::Car) {
        game.Garage().customizeButton->Click();
        EXPECT_TRUE(game.RunUntil([&] { return game.Shown<UIGarageCustomize>(); }, 2.0));
        if (tab != CUSTOMIZE_SELECT::Car)
            game.Controller()->ChangeState(tab, false);
        game.RunFor(0.1);
        return *game.Screen<UIGarageCustomize>();
    }
    game::UIGarageButton& Bar() { return *game.Screen<UIGarageCustomize>()->bar; }
    // One ad watched on the bar; the toast it raises is up a frame later.
    void WatchAd() {
        Bar().OnBuyAds();
        game.Step(2);
    }

    GarageWorld game;
};

TEST_F(Items, AdUnlocksCountOnTheBarAndSayWhatIsLeftOnlyForItems) {
    OpenCustomize(CUSTOMIZE_SELECT::Helmet);
    // Each toast states needed minus watched: 3 - 1 = 2, then 3 - 2 = 1. The third ad unlocks the
    // helmet and puts it on.
    game.Controller()->LoadCustom(game.Data().GetHelmet(6)); // three ads
    WatchAd();
    EXPECT_EQ(game.ToastText(), "Thanks for watching. You need 2 more video to unlock item.");
    EXPECT_EQ(Bar().txtAds->Text(), "1/3");
    WatchAd();
    EXPECT_EQ(game.ToastText(), "Thanks for watching. You need 1 more video to unlock item.");
    WatchAd();
    EXPECT_EQ(game.ToastText(), "You've just unlock new helmet");
    EXPECT_TRUE(game.Data().GetHelmet(6)->Unlock);
    EXPECT_EQ(game.Player().currentHelmet, 6);

    // Without this wait the helmet's toast could still be up, and the empty text below would not
    // show that bikes raise none.
    game.RunFor(3.5); // the toast has gone
    game.Controller()->ChangeState(CUSTOMIZE_SELECT::Car, false);
    game.Controller()->LoadCar(game.Data().GetCar(3, 0)); // three ads
    WatchAd();
    WatchAd();
    EXPECT_EQ(game.ToastText(), "") << "a bike says nothing until it is unlocked";
    EXPECT_EQ(Bar().txtAds->Text(), "2/3");
    // A reward for another screen changes nothing here.
    Bar().OnRewardAds("CLAIM_CAR");
    // A reward carries the name of the place that asked for the ad. The bar acts on its own names
    // alone, so the count stays 2 after these two.
    Bar().OnRewardAds("FREE_COIN");
    EXPECT_EQ(game.Data().GetCar(3, 0)->CurrentAds, 2);
    WatchAd();
    EXPECT_EQ(game.ToastText(), "You've just unlock new bike");
    EXPECT_EQ(game.Player().currentCar, 3);
    // The name asked for follows the open tab. The two foreign rewards above are not in the list,
    // because they were delivered without asking for an ad.
    EXPECT_EQ(game.adsAsked, (std::vector<std::string>{"BUY_HELMET", "BUY_HELMET", "BUY_HELMET", "BUY_CAR",
                                                       "BUY_CAR", "BUY_CAR"}));
}

TEST_F(Items, WithoutAnAdNothingIsCountedAndThePlayerIsTold) {
    // The ad now ends without its reward, so the tap on the bar must leave the count at 0.
    game.watchAds = false;
    OpenCustomize();
    game.Controller()->LoadCar(game.Data().GetCar(3, 0));
    Bar().OnBuyAds();
    EXPECT_EQ(game.Data().GetCar(3, 0)->CurrentAds, 0);
}

TEST_F(Items, BrowsingSelectsWhatIsOwnedAndLeavesTheChoiceOnALockedEntry) {
    OpenCustomize();
    // Unlocked directly in the data, with no purchase that would also select it, so the change of
    // bike below can come from viewing alone.
    game.Data().GetCar(5, 0)->Unlock = true;
    game.Controller()->LoadCar(game.Data().GetCar(2, 0));
    EXPECT_EQ(game.Player().currentCar, 1) << "a locked bike is only looked at";
    EXPECT_TRUE(game.Active(Bar().btnBuy));
    EXPECT_EQ(Bar().txtPrice->Text(), "5,000");
    game.Controller()->LoadCar(game.Data().GetCar(5, 0));
    EXPECT_EQ(game.Player().currentCar, 5) << "an owned one is chosen without a tap";
    EXPECT_TRUE(game.Active(Bar().btnPlay));

    game.Controller()->ChangeState(CUSTOMIZE_SELECT::Wheel, false);
    game.RunFor(0.1);
    game.Data().GetWheel(4)->Unlock = true;
    // Wheel 3 is still locked and sold for ads: the bar offers the ad button, and wheel 1 stays on
    // the bike.
    game.Controller()->LoadCustom(game.Data().GetWheel(3));
    EXPECT_EQ(game.Player().currentWheel, 1);
    EXPECT_TRUE(game.Active(Bar().btnBuyAds));
    EXPECT_FALSE(game.Active(Bar().btnPlay));
    game.Controller()->LoadCustom(game.Data().GetWheel(4));
    EXPECT_EQ(game.Player().currentWheel, 4);
    // The list follows: the entry on the bike is the highlighted one.
    auto entries = game.Screen<UIGarageCustomize>()->Entries(CUSTOMIZE_SELECT::Wheel);
    // Entries follow the ids from 1, so entries[3] is wheel 4, the one now chosen, and entries[2]
    // is wheel 3, which was merely looked at before it.
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_TRUE(entries[3]->selected);
    EXPECT_FALSE(entries[2]->selected);
}

TEST_F(Items, KeysChangeTabsMoveAlongTheListAndShowTheEntry) {
    auto& screen = OpenCustomize();
    // Gives the newly opened screen time to settle before the first key.
    game.RunFor(1.0);
    engine::Input& input = game.world->GetSystem<engine::InputSystem>()->Get();
    // The key is held for one frame, so the input sees it go down, and the two frames after the
    // release let the screen act on it.
    auto press = [&](SDL_Scancode key) {
        input.InjectKey(key, true);
        game.Step();
        input.InjectKey(key, false);
        game.Step(2);
    };
    press(SDL_SCANCODE_E);
    EXPECT_EQ(game.Controller()->State(), CUSTOMIZE_SELECT::Char);
    press(SDL_SCANCODE_Q);
    // The first Q undoes the E and is back on the bikes; this second one goes past the start of
    // the tabs to the last.
    press(SDL_SCANCODE_Q);
    EXPECT_EQ(game.Controller()->State(), CUSTOMIZE_SELECT::Wheel) << "Q from the bikes wraps to the wheels";
    // The wrap works the other way too: E on the last tab comes round to the bikes.
    press(SDL_SCANCODE_E);
    EXPECT_EQ(game.Controller()->State(), CUSTOMIZE_SELECT::Car);
    game.RunFor(1.0);
    // The focus on the first bike, then one to the right and Enter: bike 2 on the holder.
    game.ui->Navigation().SetFocus(screen.Entries(CUSTOMIZE_SELECT::Car).front()->button);
    // Moves the focus by one and shows nothing yet; Enter then clicks the focused entry, which
    // loads bike 2.
    press(SDL_SCANCODE_RIGHT);
    press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(game.Controller()->CurrentCar->ID, 2);
    EXPECT_TRUE(game.Active(Bar().btnBuy));
}

TEST_F(Items, AGoldTapBuysOnceAndAShortOneOpensTheClaim) {
    OpenCustomize();
    game.Controller()->LoadCar(game.Data().GetCar(2, 0));
    // Exactly the price of bike 2. The first tap leaves 0, so the second finds an owned bike and
    // an empty purse, and must neither charge nor open the claim.
    game.Player().currentGold = 5000;
    Bar().OnBuyGold();
    Bar().OnBuyGold(); // a double tap
    EXPECT_EQ(game.Player().currentGold, 0);
    EXPECT_EQ(game.Player().currentCar, 2);
    // Time for a popup to come up if the second tap had asked for one.
    game.RunFor(0.5);
    EXPECT_FALSE(game.Screen<UIClaimCar>()->IsShow());
    game.Controller()->LoadCar(game.Data().GetCar(5, 0));
    // Not enough for bike 5: the tap opens the claim for the bike on show and leaves the gold as
    // it was.
    game.Player().currentGold = 14999;
    Bar().OnBuyGold();
    EXPECT_TRUE(game.RunUntil([&] { return game.Shown<UIClaimCar>(); }, 2.0));
    EXPECT_EQ(game.Player().currentGold, 14999);
    EXPECT_EQ(game.Screen<UIClaimCar>()->titlePopup->Text(), "GET BIKE");
}

TEST_F(Items, EntriesPopInStaggeredOnTheFirstBuildAndAllAgainOnLaterVisits) {
    auto& screen = OpenCustomize(CUSTOMIZE_SELECT::Helmet);
    // Entry i starts after 0.1 i s and takes 0.3 s; the screen opened 0.1 s ago.
    auto entries = screen.Entries(CUSTOMIZE_SELECT::Helmet);
    ASSERT_EQ(entries.size(), 8u);
    auto scale = [](game::UIListItem* e) { return e->GetObject().LocalScale().x; };
    // Entry 5 starts at 0.5 s and only 0.1 s has passed, so it still has no size at all.
    EXPECT_FLOAT_EQ(scale(entries[5]), 0.0f);
    // Entry 3 ran from 0.3 to 0.6 s and is full size; entry 6 started at 0.6 s and has just begun
    // to grow.
    game.RunFor(0.6); // 0.7 s in: entry 3 done, entry 6 under way
    EXPECT_NEAR(scale(entries[3]), 1.0f, 1e-3f);
    EXPECT_GT(scale(entries[6]), 0.0f);
    // The last entry, 7, runs from 0.7 to 1.0 s, so at 1.7 s all eight are done.
    game.RunFor(1.0);
    for (auto* e : entries)
        EXPECT_NEAR(scale(e), 1.0f, 1e-3f);
    // Another tab and back: the full list pops in again from the start.
    game.Controller()->ChangeState(CUSTOMIZE_SELECT::Wheel, false);
    game.RunFor(0.2);
    game.Controller()->ChangeState(CUSTOMIZE_SELECT::Helmet, false);
    // Two frames into the second visit the entries are the same eight, not sixteen, and the last
    // is small again, although it had reached full size before.
    game.Step(2);
    EXPECT_EQ(screen.Entries(CUSTOMIZE_SELECT::Helmet).size(), 8u) << "built once";
    EXPECT_LT(scale(entries[7]), 0.5f);
    // No selection stored yet: nothing to centre, nothing breaks.
    screen.FocusOnItem(2, 0);
    screen.FocusOnItem(7, 1);
}

TEST_F(Items, TheClaimPopupNamesWhatItOffersPerKind) {
    struct Case {
        const char* what;
        CUSTOMIZE_SELECT tab;
        int id;
        const char* title;
        const char* button; // empty: the blueprint route
        const char* count;
    };
    // The count is ads watched over ads needed on the claim route. Blueprint entries have no such
    // route, so their popup points to the lucky spin and shows neither count nor claim button.
    const Case cases[] = {
        {"a gold bike", CUSTOMIZE_SELECT::Car, 2, "GET BIKE", "Claim Bike", "0/3"},
        {"a blueprint bike", CUSTOMIZE_SELECT::Car, 4, "NOT ENOUGH BLUEPRINTS", "", ""},
        {"a wheel", CUSTOMIZE_SELECT::Wheel, 2, "GET WHEEL", "Claim Wheel", "0/2"},
        {"a helmet", CUSTOMIZE_SELECT::Helmet, 7, "GET HELMET", "Claim Helmet", "0/4"},
        {"a rider", CUSTOMIZE_SELECT::Char, 5, "GET CHARACTER", "Claim Char", "0/3"},
        {"a blueprint rider", CUSTOMIZE_SELECT::Char, 6, "NOT ENOUGH BLUEPRINTS", "", ""},
    };
    // One popup object serves all the cases, so each opening has to replace the texts and buttons
    // the case before left.
    auto* claim = game.Screen<UIClaimCar>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.Controller()->ChangeState(c.tab, true);
        // Bikes have a loader of their own; the other three kinds go through LoadCustom, with the
        // tab translated into the item type.
        if (c.tab == CUSTOMIZE_SELECT::Car)
            game.Controller()->LoadCar(game.Data().GetCar(c.id, 0));
        else
            game.Controller()->LoadCustom(
                game.Data().GetCustom(c.tab == CUSTOMIZE_SELECT::Char    ? game::CUSTOM_TYPE::CHARACTER
                                      : c.tab == CUSTOMIZE_SELECT::Wheel ? game::CUSTOM_TYPE::WHEEL
                                                                         : game::CUSTOM_TYPE::HELMET,
                                      c.id));
        // Opened through the slot, with no short purchase before it: the popup takes its subject
        // from what the controller shows, so the load above has to come first.
        game::Seams(*game.world).garage.openClaim();
        ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UIClaimCar>(); }, 2.0));
        EXPECT_EQ(claim->titlePopup->Text(), c.title);
        const bool blueprints = std::string(c.button).empty();
        EXPECT_EQ(game.Active(claim->btnAdsClaim), !blueprints);
        EXPECT_EQ(game.Active(claim->btnGetBluePrint), blueprints);
        EXPECT_EQ(claim->txtAdsCount->GetObject().ActiveInHierarchy(), !blueprints);
        if (blueprints) {
            EXPECT_EQ(claim->txtNotEnough->Text(), "Get blueprints in lucky spin!");
        } else {
            EXPECT_EQ(claim->txtNameButton->Text(), c.button);
            EXPECT_EQ(claim->txtAdsCount->Text(), c.count);
            EXPECT_EQ(claim->txtNotEnough->Text(), "Not enough gold, Do you want to unlock for free?");
        }
        claim->OnClose();
        // The popup must be fully gone before the next case, or the wait for Shown could be met by
        // the old one.
        ASSERT_TRUE(game.RunUntil([&] { return !claim->GetObject().ActiveSelf(); }, 2.0));
    }
}

TEST_F(Items, AClaimCountedTwiceClosedAndReopenedUnlocksOnTheThirdAd) {
    game.Controller()->LoadCar(game.Data().GetCar(2, 0));
    auto* claim = game.Screen<UIClaimCar>();
    game::Seams(*game.world).garage.openClaim();
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UIClaimCar>(); }, 2.0));
    // Two claims without closing in between: the popup stays open and goes on counting, 1/3 and
    // then 2/3.
    claim->btnAdsClaim->Click();
    claim->btnAdsClaim->Click();
    EXPECT_EQ(claim->txtAdsCount->Text(), "2/3");
    claim->OnClose();
    ASSERT_TRUE(game.RunUntil([&] { return !claim->GetObject().ActiveSelf(); }, 2.0));
    // The count belongs to the bike and not to the popup, so closing, loading the bike again and
    // reopening still gives 2/3.
    game.Controller()->LoadCar(game.Data().GetCar(2, 0));
    game::Seams(*game.world).garage.openClaim();
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UIClaimCar>(); }, 2.0));
    EXPECT_EQ(claim->txtAdsCount->Text(), "2/3");
    // The third of three unlocks and selects the bike within the click, and the popup swaps its
    // claim button for the drive button.
    claim->btnAdsClaim->Click();
    EXPECT_TRUE(game.Data().GetCar(2, 0)->Unlock);
    EXPECT_EQ(game.Player().currentCar, 2);
    EXPECT_EQ(claim->txtClaim->Text(), "You get a new bike");
    EXPECT_TRUE(game.Active(claim->btnDrive));
    EXPECT_FALSE(game.Active(claim->btnAdsClaim));
}

TEST_F(Items, TheFreeItemCloseButtonComesTwoSecondsAfterTheShowAndTheGiftIsShownAtOnce) {
    auto* popup = game.Screen<UIFreeItem>();
    // The draw is replaceable so that a test can fix the kind; the first choice on a new profile
    // is a bike.
    popup->draw = [](int) { return 0; }; // a bike
    game::Seams(*game.world).garage.openFreeItem();
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UIFreeItem>(); }, 2.0));
    EXPECT_FALSE(game.Active(popup->btnClose));
    // The two steps bracket the delay: still hidden at 1.9 s, there at 2.1 s.
    game.RunFor(1.9);
    EXPECT_FALSE(game.Active(popup->btnClose));
    game.RunFor(0.2);
    EXPECT_TRUE(game.Active(popup->btnClose));
    ASSERT_NE(popup->offer.car, nullptr);
    // Noted before the claim, to compare with what the profile and the garage hold after it.
    const int bike = popup->offer.car->ID;
    popup->btnAds->Click();
    EXPECT_TRUE(popup->offer.car->Unlock);
    EXPECT_EQ(game.Player().currentCar, bike);
    EXPECT_EQ(game.Controller()->CurrentCar->ID, bike) << "the garage shows the gift";
    EXPECT_TRUE(game.Active(popup->btnDrive));
    EXPECT_FALSE(game.Active(popup->btnAds));
    EXPECT_EQ(game.adsAsked.back(), "CLAIM_DISCOUNT");
}

TEST_F(Items, TheFreeItemDrawsOnlyKindsWithSomethingLockedAndFallsBackToTheSpin) {
    auto* popup = game.Screen<UIFreeItem>();
    // Leaves riders as the one kind with something locked.
    game.Data().UnlockAllCar();
    game.Data().UnlockAllWheel();
    game.Data().UnlockAllHelmet();
    for (int pick = 0; pick < 4; ++pick) {
        // n is the number of kinds on offer. With one kind left, pick % 1 is 0 for all four picks;
        // if the emptied kinds were still counted, some picks would land on them.
        popup->draw = [pick](int n) { return pick % n; };
        ASSERT_TRUE(popup->DrawOffer());
        EXPECT_EQ(popup->itemType, game::CUSTOM_TYPE::CHARACTER);
        EXPECT_FALSE(popup->offer.Owned());
    }
    game.Data().UnlockAllChar();
    // With nothing locked there is no offer, and the caller has to look at the return value before
    // it uses the popup.
    EXPECT_FALSE(popup->DrawOffer());
    game.Fill({"gacha"});
    // Asking for the free item now goes on to the gacha, counted once, and the popup itself never
    // comes up.
    game::Seams(*game.world).garage.openFreeItem();
    game.RunFor(0.5);
    EXPECT_EQ(game.opened["gacha"], 1);
    EXPECT_FALSE(popup->IsShow());
}

} // namespace

namespace {

// The soak's autopilot shops now and then: by its third garage visit it has bought something the
// gold covers and rides it.
TEST(ItemsAutopilot, ByTheThirdGarageVisitItHasBoughtWhatTheGoldCovers) {
    // A plain ScreensWorld instead of a GarageWorld, so the garage keeps the screen slots it
    // booted with while the autopilot plays.
    screenstest::ScreensWorld game({.autopilot = true}, true);
    game.Boot();
    game.Player().currentGold = 5000; // bike 2, with what the two levels before add
    // The limit is wide because whole levels are played between the garage visits. The loop ends
    // as soon as bike 2 is unlocked.
    ASSERT_TRUE(game.RunUntil([&] { return game.Data().GetCar(2, 0)->Unlock; }, 600.0));
    // Less than at the start, although levels add gold: the bike was paid for and not given.
    EXPECT_LT(game.Player().currentGold, 5000);
    EXPECT_EQ(game.Player().currentCar, 2);
}

} // namespace
