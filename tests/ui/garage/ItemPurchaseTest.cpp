// The garage's purchase rules on the shipped catalogues: gold, blueprints and ads, each saved the
// moment it happens, and the catalogue rules the purchases rely on.

#include "ui/garage/ItemPurchase.h"

#include "data/Catalogues.h"
#include "data/DataManager.h"
#include "data/FileDataHelper.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Settings.h"
#include "tests/engine/platform/TempFolder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace game {
namespace {

namespace Buy = ItemPurchase;

// Each test runs a real DataManager over the shipped catalogues and a save file in its own
// temporary folder. The tests act through ItemPurchase on live entries, then read the file back
// through Saved() to see what a crash at that moment would leave.
class ItemPurchaseTest : public ::testing::Test {
protected:
    // Also called by Fresh() to start over within one test, so all it sets must be replaceable
    // while the fixture lives.
    void SetUp() override {
        engine::Log::SetConsole(false);
        auto loaded = LoadCatalogues(engine::Resources::ContentRoot() / "catalogues");
        ASSERT_TRUE(loaded.Ok());
        // Assigned into the member, not replaced by a new object: Def() hands out the address of
        // this member, and it has to stay the same for each manager made from it.
        catalogues = *loaded.value;
        dm = std::make_unique<DataManager>(Def());
        dm->LoadData();
    }
    // A new profile, as on a first start.
    void Fresh() {
        // The old manager goes before its file is deleted and before SetUp() overwrites the
        // catalogues it was given a pointer to. With the file gone, LoadData() starts from a new
        // profile.
        dm.reset();
        FileDataHelper::Delete(folder.Path() / "game.gd");
        SetUp();
    }
    // Folder, file name, clock and seed are the same on each call, so a second manager made from
    // it picks up what the first one saved, as after a restart.
    DataManagerDef Def() {
        DataManagerDef def;
        def.catalogues = &catalogues;
        def.saveFolder = folder.Path();
        def.saveName = "game";
        def.settings = &settings;
        def.clock = [] { return DateTime::FromUtc(2026, 12, 23, 9, 0, 0); };
        def.seed = 7;
        return def;
    }
    // The profile as the save file on disk holds it.
    PlayerModel Saved() {
        // Goes to the file and not through dm, so a change that is still only in memory fails the
        // test. The time is the same as the clock in Def().
        ProfileLoad load =
            FileDataHelper::Load(folder.Path() / "game.gd", DateTime::FromUtc(2026, 12, 23, 9, 0, 0));
        EXPECT_EQ(load.outcome, ProfileLoadOutcome::Loaded) << load.error;
        return load.profile.value_or(PlayerModel{});
    }
    // An entry is a view of the live item: Owned() and the counts change after a purchase without
    // taking a new entry. Take a new one after Fresh() or after dm is replaced.
    ShopEntry Bike(int id) { return ShopEntry::Of(dm->GetCar(id, 0)); }
    ShopEntry Helmet(int id) { return ShopEntry::Of(dm->GetHelmet(id)); }
    ShopEntry Rider(int id) { return ShopEntry::Of(dm->GetChar(id)); }

    // The order matters: members are destroyed from the last to the first, so dm goes while the
    // catalogues, the settings and the folder it was given still exist.
    test::TempFolder folder;
    engine::Settings settings{folder.Path() / "settings.json"};
    Catalogues catalogues;
    std::unique_ptr<DataManager> dm;
};

TEST_F(ItemPurchaseTest, GoldBuysOnlyAGoldPricedEntryTheGoldCoversAndNeverTwice) {
    struct Case {
        const char* what;
        int bike; // 0: helmet 2 (GOLD 1,000)
        std::int32_t gold;
        PurchaseResult result;
        std::int32_t goldAfter;
    };
    // Bike 2 costs 5,000: 5,000 - 5,000 leaves 0, while 4,999 is refused and stays 4,999. The
    // helmet leaves 1,500 - 1,000 = 500. Bikes 3 and 4 have no gold price, so even 100,000 gives
    // Short, the same answer as too little gold.
    const Case cases[] = {
        {"exactly the price leaves nothing", 2, 5000, PurchaseResult::Done, 0},
        {"one short opens the claim", 2, 4999, PurchaseResult::Short, 4999},
        {"an ad-priced bike is not sold for gold", 3, 100000, PurchaseResult::Short, 100000},
        {"a blueprint bike is not sold for gold", 4, 100000, PurchaseResult::Short, 100000},
        {"an item the same way", 0, 1500, PurchaseResult::Done, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ownership must not carry over: without a new profile the second case would find bike 2
        // already bought by the first. Gold and entry are set after it, because loading replaces
        // the profile.
        Fresh();
        dm->_player.currentGold = c.gold;
        const ShopEntry entry = c.bike ? Bike(c.bike) : Helmet(2);
        EXPECT_EQ(Buy::BuyWithGold(*dm, entry), c.result);
        EXPECT_EQ(dm->_player.currentGold, c.goldAfter);
        const bool bought = c.result == PurchaseResult::Done;
        EXPECT_EQ(entry.Owned(), bought);
        const PlayerModel saved = Saved();
        // The test put its gold into memory only, and a refused purchase has no reason to write
        // it, so the gold on disk is compared after a purchase alone.
        if (bought) {
            EXPECT_EQ(saved.currentGold, c.goldAfter) << "saved at once";
        }
        if (c.bike) {
            // Ids start at 1 and the list at 0, so bike 2 is listCar[1]. After a refusal the
            // choice on disk is still bike 1, the starting one.
            EXPECT_EQ(saved.listCar[static_cast<size_t>(c.bike - 1)].Unlock, bought);
            EXPECT_EQ(saved.currentCar, bought ? c.bike : 1);
        } else {
            EXPECT_EQ(saved.currentHelmet, 2);
        }
        // A second tap on what the first one bought costs nothing more.
        if (bought) {
            // After bike 2 the balance is 0, so Owned instead of Short also shows that ownership
            // is checked before the price.
            EXPECT_EQ(Buy::BuyWithGold(*dm, entry), PurchaseResult::Owned);
            EXPECT_EQ(dm->_player.currentGold, c.goldAfter);
        }
    }
}

TEST_F(ItemPurchaseTest, BlueprintsBuildWhenEnoughAreCollectedAndTheSurplusIsLost) {
    ShopEntry bike = Bike(4); // 10 needed
    // CurrentCard() gives a reference into the live item, so the assignment is what BuildFromCards
    // sees. Nine of ten is refused.
    bike.CurrentCard() = 9;
    EXPECT_EQ(Buy::BuildFromCards(*dm, bike), PurchaseResult::Short);
    EXPECT_FALSE(bike.Owned());
    bike.CurrentCard() = 13;
    EXPECT_EQ(Buy::BuildFromCards(*dm, bike), PurchaseResult::Done);
    EXPECT_TRUE(bike.Owned());
    // Thirteen cards pay for ten and the other three are dropped: the count is 0, not 3.
    EXPECT_EQ(bike.CurrentCard(), 0);
    EXPECT_EQ(dm->_player.currentCar, 4);
    EXPECT_TRUE(Saved().listCar[3].Unlock);
    // A gold-priced entry is never built from cards, however many it holds.
    ShopEntry gold = Bike(2);
    gold.CurrentCard() = 50;
    EXPECT_EQ(Buy::BuildFromCards(*dm, gold), PurchaseResult::Short);
    ShopEntry rider = Rider(4); // 5 needed
    // Exactly the needed number is enough: five of five builds the rider and puts him on.
    rider.CurrentCard() = 5;
    EXPECT_EQ(Buy::BuildFromCards(*dm, rider), PurchaseResult::Done);
    EXPECT_EQ(dm->_player.currentChar, 4);
}

TEST_F(ItemPurchaseTest, AdsCountOneAtATimeAreSavedEachAndUnlockOnTheLast) {
    ShopEntry helmet = Helmet(6); // ADS, 3 needed
    // The first two of three ads only raise the count: watched goes 1, 2 while needed stays 3.
    for (int ad = 1; ad <= 2; ++ad) {
        const AdResult r = Buy::CountAd(*dm, helmet, AdRoute::Buy);
        EXPECT_TRUE(r.counted);
        EXPECT_FALSE(r.unlocked);
        EXPECT_EQ(r.watched, ad);
        EXPECT_EQ(r.needed, 3);
        // Helmet 6 is index 5. Reading the file inside the loop shows that the count is written
        // per ad, not just at the unlock.
        EXPECT_EQ(Saved().listHelmet[5].Ads, ad) << "each ad is on disk at once";
    }
    const AdResult last = Buy::CountAd(*dm, helmet, AdRoute::Buy);
    EXPECT_TRUE(last.unlocked);
    EXPECT_TRUE(Saved().listHelmet[5].Unlock);
    EXPECT_EQ(dm->_player.currentHelmet, 6);
    // The counted flag tells the caller that this ad changed nothing, as opposed to one that
    // counted without unlocking.
    EXPECT_FALSE(Buy::CountAd(*dm, helmet, AdRoute::Buy).counted) << "an owned entry counts no more";
}

TEST_F(ItemPurchaseTest, EachRouteCountsOnlyWhatItSells) {
    struct Case {
        const char* what;
        ShopEntry entry;
        AdRoute route;
        std::int32_t needed;
    };
    // A gold entry has no ads on the Buy route but PriceAds on the Claim route, an ad entry needs
    // its Price on both, and a blueprint entry has neither.
    const Case cases[] = {
        {"a gold bike is not bought with ads on the bar", Bike(2), AdRoute::Buy, 0},
        {"a gold bike is claimed with its PriceAds", Bike(2), AdRoute::Claim, 3},
        {"an ad bike needs its Price on either route", Bike(3), AdRoute::Claim, 3},
        {"a blueprint bike has no ad route", Bike(4), AdRoute::Claim, 0},
        {"a blueprint rider neither", Rider(4), AdRoute::Buy, 0},
    };
    // The cases share one profile on purpose. Both bike 2 cases see the same count, so the refused
    // Buy must leave it at 0 for the Claim after it to read 1. One ad is below the three needed,
    // so nothing unlocks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Buy::AdsNeeded(c.entry, c.route), c.needed);
        const AdResult r = Buy::CountAd(*dm, c.entry, c.route);
        // A need of 0 means the route is closed for this entry, not that it is free.
        EXPECT_EQ(r.counted, c.needed > 0);
        EXPECT_EQ(c.entry.CurrentAds(), c.needed > 0 ? 1 : 0);
        EXPECT_FALSE(c.entry.Owned());
    }
}

TEST_F(ItemPurchaseTest, AClaimCountSurvivesARestartAndUnlocksOnTheNextAd) {
    Buy::CountAd(*dm, Bike(2), AdRoute::Claim);
    Buy::CountAd(*dm, Bike(2), AdRoute::Claim);
    // The old manager is gone before the new one loads, so the two ads can reach it through the
    // file alone. Bike(2) is asked for anew each time because the item now belongs to another
    // manager.
    dm.reset();
    dm = std::make_unique<DataManager>(Def());
    dm->LoadData();
    EXPECT_EQ(Bike(2).CurrentAds(), 2);
    EXPECT_TRUE(Buy::CountAd(*dm, Bike(2), AdRoute::Claim).unlocked);
    EXPECT_EQ(dm->_player.currentCar, 2);
}

// The catalogue rules purchases rely on: no blueprint wheels (no spin deals wheel cards), ad-priced
// entries need the same number of ads on the claim route, and nothing is sold for gems or levels.
TEST_F(ItemPurchaseTest, TheShippedCataloguesKeepThePurchaseRules) {
    // Generic because the four lists hold different entry types that share these field names.
    auto check = [](const auto& entries, bool cardsAllowed, const char* kind) {
        for (const auto& e : entries) {
            SCOPED_TRACE(std::string(kind) + " " + std::to_string(e.ID));
            if (!cardsAllowed) {
                EXPECT_NE(e.UnlockType, PRICE_TYPE::CARD);
            }
            // AdsNeeded takes Price for an ad entry on either route, so a different PriceAds would
            // give the item two ad counts.
            if (e.UnlockType == PRICE_TYPE::ADS) {
                EXPECT_EQ(e.PriceAds, e.Price);
            }
            if (e.UnlockType == PRICE_TYPE::CARD) {
                EXPECT_TRUE(e.UnlockByCard);
            }
            // Entries unlocked from the start are never bought, so their price type is free. A
            // locked one needs a type that a purchase route handles.
            if (!e.Unlock) {
                EXPECT_TRUE(e.UnlockType == PRICE_TYPE::GOLD || e.UnlockType == PRICE_TYPE::ADS ||
                            e.UnlockType == PRICE_TYPE::CARD);
            }
        }
    };
    check(dm->cars.listCars, true, "bike");
    check(dm->chars.listItems, true, "rider");
    check(dm->helmets.listItems, true, "helmet");
    check(dm->wheels.listItems, false, "wheel");
}

// A kill -9 right after a purchase keeps it: the child buys and reports, then is killed at once.
TEST_F(ItemPurchaseTest, AKillRightAfterAPurchaseKeepsIt) {
    // No manager may live in the parent across the fork, so what the file holds afterwards comes
    // from the child.
    dm.reset();
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        // The child uses no test macros: a failure recorded in its copy of the process would never
        // reach the parent. It reports through the pipe instead.
        DataManager own(Def());
        own.LoadData();
        own._player.currentGold = 6000;
        const bool bought =
            ItemPurchase::BuyWithGold(own, ShopEntry::Of(own.GetCar(2, 0))) == PurchaseResult::Done;
        ItemPurchase::CountAd(own, ShopEntry::Of(own.GetHelmet(6)), AdRoute::Buy);
        // Sent after both calls have returned, so the kill cannot come before the purchase and the
        // ad are done.
        const char done = bought ? 1 : 0;
        if (::write(pipeFds[1], &done, 1) != 1)
            ::_exit(1);
        // The child must not leave this block: it would go on running the tests as a second
        // process, and the destructor of its manager could write what the purchase itself should
        // have saved.
        for (;;)
            ::pause();
    }
    ::close(pipeFds[1]);
    char done = 0;
    // Blocks until the child reports. The parent has closed its own write end, so a child that
    // dies early gives 0 bytes here instead of a wait without end.
    const ssize_t got = ::read(pipeFds[0], &done, 1);
    ::close(pipeFds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Checked after the kill and the wait, because a failing ASSERT returns at once and would
    // leave the child behind.
    ASSERT_EQ(got, 1);
    ASSERT_EQ(done, 1);
    const PlayerModel saved = Saved();
    // 6,000 - 5,000 for bike 2 leaves 1,000, and the ad for helmet 6 after it is on disk too.
    EXPECT_EQ(saved.currentGold, 1000);
    EXPECT_TRUE(saved.listCar[1].Unlock);
    EXPECT_EQ(saved.currentCar, 2);
    EXPECT_EQ(saved.listHelmet[5].Ads, 1);
}

} // namespace
} // namespace game
