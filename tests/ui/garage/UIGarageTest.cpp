/*
 * Checks the garage screen itself: which welcome popup it opens and when, its free gold, the
 * player's name and its buttons. The rules that are plain functions are tested as tables with no
 * game behind them; the rest run in a GarageWorld, where the slots of other screens stay empty
 * until Fill puts a counter there. Fill comes before the game is booted or loaded, so that the
 * garage finds those screens when it first shows. Tests of the welcome timing load the main scene
 * and step the time themselves, while the others call Boot and start from a ready garage.
 */
#include "engine/ui/Label.h"
#include "engine/ui/TextInput.h"
#include "level/ScoreText.h"
#include "tests/ui/garage/GarageWorld.h"

#include <gtest/gtest.h>

namespace {

using game::UIGarage;
using game::WelcomePopup;
using garagetest::GarageWorld;

// ChooseWelcome goes through its rules in order: a mode to unlock, the daily reward, then gacha or
// free item. A rule whose screen is missing is passed over, so the garage never picks a popup it
// cannot open.
TEST(GarageWelcome, TheFirstRuleThatHoldsAndHasAScreenChoosesThePopup) {
    using Facts = UIGarage::WelcomeFacts;
    using Screens = UIGarage::WelcomeScreens;
    const Screens all{.unlockMode = true, .daily = true, .gacha = true, .freeItem = true};
    struct Case {
        const char* what;
        Facts facts;
        Screens screens;
        WelcomePopup expected;
    };
    // The draw matters only when dailyGacha is 0 or less: 1 gives the gacha and 0 the free item.
    // With a spin left, the gacha comes even on draw 0.
    const Case cases[] = {
        {"a mode to unlock beats the daily reward",
         {.unlockMode = true, .showDaily = true},
         all,
         WelcomePopup::UnlockMode},
        {"the daily reward", {.showDaily = true, .dailyGacha = 0}, all, WelcomePopup::Daily},
        {"no free spin left, draw 1", {.dailyGacha = 0, .draw = 1}, all, WelcomePopup::Gacha},
        {"no free spin left, draw 0", {.dailyGacha = 0, .draw = 0}, all, WelcomePopup::FreeItem},
        {"spins below zero count as none left", {.dailyGacha = -2, .draw = 0}, all, WelcomePopup::FreeItem},
        {"a free spin left: always the gacha", {.dailyGacha = 1, .draw = 0}, all, WelcomePopup::Gacha},
        {"no unlock screen: the next rule",
         {.unlockMode = true, .showDaily = true},
         {.daily = true, .gacha = true},
         WelcomePopup::Daily},
        {"no free-item screen: the gacha",
         {.dailyGacha = 0, .draw = 0},
         {.gacha = true},
         WelcomePopup::Gacha},
        {"no screens at all: nothing", {.unlockMode = true, .showDaily = true}, {}, WelcomePopup::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIGarage::ChooseWelcome(c.facts, c.screens), c.expected) << c.what;
}

TEST(GarageWelcome, OnePopupAVisitASecondAfterTheScreenHasShownThenRaceOpens) {
    GarageWorld game;
    game.Fill({"unlockMode", "daily", "gacha", "freeItem"});
    // Loaded without Boot, so that the test is there at the moment the garage shows and can
    // measure the delay from it.
    game.LoadMainScene();
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UIGarage>(); }, 15.0));
    EXPECT_FALSE(game.Garage().btnRace->Interactable());
    // The two steps bracket the one-second delay: nothing at 0.9 s, one popup at 1.1 s.
    game.RunFor(0.9);
    EXPECT_EQ(game.Opened(), 0);
    game.RunFor(0.2);
    // The sum over all four counters, because this is about how many popups open and not which.
    EXPECT_EQ(game.Opened(), 1);
    EXPECT_TRUE(game.Garage().btnRace->Interactable());
    EXPECT_FALSE(game.Controller()->IsSpamPopup());
    // Shown again in the same visit (a reward popup closed): Race waits for the step again, which
    // opens nothing this time.
    game.ShowGarageAgain();
    EXPECT_FALSE(game.Garage().btnRace->Interactable());
    // Well past the second: Race is free again and the sum is still 1, so the visit's one popup
    // was not repeated.
    game.RunFor(1.5);
    EXPECT_EQ(game.Opened(), 1);
    EXPECT_TRUE(game.Garage().btnRace->Interactable());
}

TEST(GarageWelcome, LeavingTheGarageFirstStopsTheTimerAndThePopupWaitsForTheNextShow) {
    GarageWorld game;
    game.Fill({"gacha"});
    game.LoadMainScene();
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UIGarage>(); }, 15.0));
    EXPECT_TRUE(game.Garage().WelcomePending());
    // Hidden before the second is over, while the welcome is still pending. A frame later the
    // pending step is dropped.
    ASSERT_TRUE(game.Garage().Hide());
    game.Step();
    EXPECT_FALSE(game.Garage().WelcomePending());
    // Twice the delay, so a timer that was still running would have fired by now.
    game.RunFor(2.0);
    EXPECT_EQ(game.Opened(), 0) << "nothing opens over the screen the player went to";
    // The popup was put off, not used up: the next show starts the delay again and opens it within
    // 1.5 s.
    game::Seams(*game.world).showGarage();
    game.RunFor(1.5);
    EXPECT_EQ(game.opened["gacha"], 1);
}

TEST(GarageWelcome, WonGoldFliesInToTheRealBalanceAndTheWelcomeWaitsThreeAndAHalfSeconds) {
    GarageWorld game;
    game.Fill({"gacha"});
    game.LoadMainScene();
    // The profile has to be loaded before it is changed, or loading would overwrite the gold, and
    // the change has to be in before the garage shows and reads it.
    ASSERT_TRUE(game.RunUntil([&] { return game.Data().dataLoaded; }, 5.0));
    // Back from a level: 770 won on Next, and the balance also holds a bonus the screens before
    // never counted.
    game.route()->goldWinLevel = 770;
    // 5,000 + 770 + 2,310 = 8,080. The counter must end on this balance and not on 5,770, which it
    // would reach by adding the won gold alone.
    game.Player().currentGold = 5000 + 770 + 2310;
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UIGarage>(); }, 15.0));
    game::ScoreText& counter = *game.Garage().playerGold;
    // The steps bracket the longer delay: nothing at 3.3 s, one popup at 3.7 s. The counter is
    // already at its final value by the first.
    game.RunFor(3.3);
    EXPECT_EQ(game.Opened(), 0);
    EXPECT_EQ(counter.Value(), 8080);
    EXPECT_EQ(game.route()->goldWinLevel, 0) << "the pending gold has landed";
    game.RunFor(0.4);
    EXPECT_EQ(game.Opened(), 1);
    EXPECT_EQ(counter.txtValue->Text(), "8,080");
}

TEST(GarageFreeGold, TheOfferGrowsByAThousandUpToFiveThousand) {
    // Indexed by the number of offers taken: 2,000 + 1,000 for each, so two taken gives 4,000.
    // From three on it stays at 5,000.
    const int expected[] = {2000, 3000, 4000, 5000, 5000, 5000};
    for (int taken = 0; taken < 6; ++taken)
        EXPECT_EQ(UIGarage::FreeCoinOffer(taken), expected[taken]) << taken << " taken";
}

TEST(GarageFreeGold, AWatchedVideoPaysTheOfferSavesAndRaisesTheNextOne) {
    GarageWorld game;
    game.Boot();
    UIGarage& garage = game.Garage();
    game.Player().freeCoin = 2;
    // freeCoin was set behind the screen's back, so the label has to be asked to follow it.
    garage.SetFreeCoin();
    EXPECT_EQ(garage.txtFree->Text(), "+4,000");
    const int gold = game.Player().currentGold;
    // The ad, the payment and the next offer are all done when Click returns; the checks below run
    // without stepping the game.
    garage.freeButton->Click();
    ASSERT_EQ(game.adsAsked.size(), 1u);
    EXPECT_EQ(game.adsAsked[0], "FREE_COIN");
    EXPECT_EQ(game.Player().currentGold, gold + 4000);
    EXPECT_EQ(game.Player().freeCoin, 3);
    EXPECT_EQ(garage.txtFree->Text(), "+5,000");
    // The balance in the profile was right at once. The counter on the screen catches up when the
    // coins have flown in, hence the wait.
    game.RunFor(3.0);
    EXPECT_EQ(garage.playerGold->Value(), gold + 4000) << "the coins flew into the balance";

    // Closed early: nothing is paid.
    game.watchAds = false;
    garage.freeButton->Click();
    EXPECT_EQ(game.Player().currentGold, gold + 4000);
    EXPECT_EQ(game.Player().freeCoin, 3);
}

TEST(GarageFreeGold, WithoutAVideoThePlayerIsToldAndNothingIsPaid) {
    GarageWorld game;
    // Stands in for the ad service before the boot: it returns false, for no video, and never
    // calls the reward function it is given.
    sdktest::Install(*game.world, std::make_unique<sdktest::RewardedFn>(
                                      [](const std::string&, std::function<void()>) { return false; }));
    game.Boot();
    const int gold = game.Player().currentGold;
    game.Garage().freeButton->Click();
    game.RunFor(0.5);
    EXPECT_EQ(game.ToastText(), "Video not available. Please try again later");
    EXPECT_EQ(game.Player().currentGold, gold);
    EXPECT_EQ(game.Player().freeCoin, 0);
}

TEST(GarageName, TypedNamesAreCleanedBeforeTheyAreKept) {
    struct Case {
        std::string typed;
        std::string kept;
    };
    // Control characters inside a name are removed and not replaced, so the two halves close up.
    // The limits cut between letters: the twelve three-byte letters take 36 bytes, ten take 30,
    // and an eleventh would make 33.
    const Case cases[] = {
        {"  Rider  ", "Rider"},
        {"\t \n ", ""},
        {"\xC2\xA0\xE3\x80\x80", ""}, // only wide and no-break spaces
        {"Ri\nder\x7F\x01", "Rider"},
        {"Ab\xE2\x80\xAE"
         "cd",
         "Abcd"}, // a right-to-left override
        {"Bad\xC3(utf8\xFF", "Bad(utf8"},
        {"<b>Bold</b>", "<b>Bold</b>"}, // kept as typed, shown as typed: labels read no markup
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP"},
        {"ABCDEFGHIJKLMNO     Z", "ABCDEFGHIJKLMNO"}, // cut at 16, then trimmed again
        // Sixteen three-byte letters would pass 32 bytes, which the save keeps: ten fit.
        {"\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82"
         "\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82",
         "\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82"
         "\xE3\x81\x82\xE3\x81\x82"},
        {"Jos\xC3\xA9 \xF0\x9F\x8F\x8D", "Jos\xC3\xA9 \xF0\x9F\x8F\x8D"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIGarage::CleanName(c.typed), c.kept) << c.typed;
}

TEST(GarageName, ANameIsSavedCleanAndAnEmptyOneKeepsTheOldNameUnsaved) {
    GarageWorld game;
    game.Boot();
    engine::TextInput& field = *game.Garage().inputField;
    EXPECT_EQ(field.Text(), game.Player().name);
    // Called with what the player typed; the cleaned name goes to the profile and back into the
    // field, so the two agree.
    game.Garage().OnChangeName("  Nova\n ");
    EXPECT_EQ(game.Player().name, "Nova");
    EXPECT_EQ(field.Text(), "Nova");
    // Kept whole for the comparison below. The name can be searched for because it stands as plain
    // text in the file.
    const std::string saved = game.SaveBytes();
    EXPECT_NE(saved.find("Nova"), std::string::npos);
    // Cleans to nothing, so the old name stays. The file is compared byte for byte, to catch a
    // save that changed something other than the name.
    game.Garage().OnChangeName("   ");
    EXPECT_EQ(game.Player().name, "Nova");
    EXPECT_EQ(field.Text(), "Nova") << "the emptied field shows the name again";
    EXPECT_EQ(game.SaveBytes(), saved) << "nothing was saved";
}

TEST(GarageButtons, AButtonWhoseScreenDoesNotExistIsHidden) {
    GarageWorld game;
    game.Fill({"gacha", "moreGames", "worldClass"});
    // This slot is one the GarageWorld keeps filled, so it has to be emptied by hand, and before
    // the boot.
    game::Seams(*game.world).garage.openCustomize = nullptr; // as if the shop were not built
    game.Boot();
    UIGarage& garage = game.Garage();
    EXPECT_TRUE(game.Active(garage.spinButton));
    EXPECT_TRUE(game.Active(garage.worldButton));
    EXPECT_FALSE(game.Active(garage.customizeButton));
    EXPECT_TRUE(game.Active(garage.settingsButton)) << "the level screens' settings panel";
    EXPECT_FALSE(game.Active(garage.moreGameButton)) << "more games waits for the remote flag";
    // More games needs both its screen and this flag. Visibility is decided when the garage shows,
    // so the flag takes effect after the next show.
    game.Player().remoteConfig.MoreGame = true;
    game.ShowGarageAgain();
    game.RunFor(0.1);
    EXPECT_TRUE(game.Active(garage.moreGameButton));
    garage.moreGameButton->Click();
    garage.spinButton->Click();
    EXPECT_EQ(game.opened["moreGames"], 1);
    // At least one and not exactly one: the welcome step may have opened the gacha as well.
    EXPECT_GE(game.opened["gacha"], 1);
}

TEST(GarageButtons, DriveOpensTheLevelSelectOnceAndWorksAgainOnTheNextShow) {
    GarageWorld game;
    game.Fill({"levelSelect"});
    game.Boot();
    // Any mode but classic, so that the change to 0 is seen.
    game.Player().currentMode = 2;
    game.Garage().driveButton->Click();
    // The second click of a double tap must not open the level select twice. The button stays
    // spent until the garage shows again, which the last lines check.
    game.Garage().driveButton->Click();
    EXPECT_EQ(game.opened["levelSelect"], 1);
    EXPECT_EQ(game.Player().currentMode, 0) << "the level select opens on classic";
    game.ShowGarageAgain();
    game.Garage().driveButton->Click();
    EXPECT_EQ(game.opened["levelSelect"], 2);
}

TEST(GarageButtons, ARaceRefusedDuringATransitionLeavesTheButtonsAlive) {
    GarageWorld game;
    game.Boot();
    // Race takes clicks only after the welcome step, so the garage is given time to get past it.
    game.RunFor(1.0);
    // Another transition already runs (the level is on its way): this request is refused.
    game.route()->StartLevel();
    ASSERT_TRUE(game.route()->TransitionRunning());
    // The click still chooses mode 3 and opens its first level, but the refused transition must
    // not set loadBanner, as if the garage were already leaving.
    game.Garage().btnRace->Click();
    EXPECT_FALSE(game.Garage().loadBanner);
    EXPECT_EQ(game.Player().currentMode, 3);
    EXPECT_TRUE(game.Data().GetMode(3)->levels.front().Unlock) << "race stays open from the garage";
    // The transition that was running first goes on undisturbed and reaches play.
    ASSERT_TRUE(game.RunUntil([&] { return game.controller->IsPlay(); }, 15.0));
    EXPECT_EQ(game.Controller(), nullptr) << "the garage's controller went with its scene";
    EXPECT_EQ(game::CameraFreeLookGarage::Find(*game.world), nullptr);
}

} // namespace
