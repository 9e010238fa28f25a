/*
 * Runs DataManager through first starts, restarts, level completion, failing saves and country
 * lookups, with real files in a temporary folder. The usual path is to boot a manager, change its
 * in-memory state, save, then boot again or parse the file to see what was kept. Managers hold
 * pointers into the fixture, which supplies the catalogues, the settings and a fixed clock. Later
 * tests write saves in the background, kill a child process in the middle of saving, and query an
 * HTTP server that runs on its own thread.
 */
#include "data/DataManager.h"

#include "data/SaveFormat.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/Settings.h"
#include "engine/platform/WebClient.h"
#include "engine/platform/WebSystem.h"
#include "tests/data/DataFixtures.h"
#include "tests/engine/platform/TempFolder.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <limits>
#include <regex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace game {
namespace {

// GoogleTest builds a new fixture object for each test, so only boots within one test share files.
// Managers keep the addresses of catalogues and settings and must be destroyed before the fixture,
// which holds as long as they are local to the test body.
class DataManagerTest : public ::testing::Test {
protected:
    // Catalogues are filled before the test body runs, so a test can alter them and then boot, as
    // if an update had changed the content.
    void SetUp() override {
        engine::Log::SetConsole(false);
        catalogues = testing::SmallCatalogues();
    }

    // The fixed seed makes random draws repeat from run to run. The clock lambda reads now at each
    // call, so changing that member moves time for managers already running.
    DataManagerDef Def() {
        DataManagerDef def;
        def.catalogues = &catalogues;
        def.saveFolder = folder.Path();
        def.saveName = "game";
        def.settings = &settings;
        def.clock = [this] { return now; };
        def.seed = 42;
        return def;
    }
    // Calling this again in the same test acts as a restart, since the folder keeps its files.
    // Tests put the first manager in its own block so that it is gone before the second one loads.
    std::unique_ptr<DataManager> Boot() {
        auto dm = std::make_unique<DataManager>(Def());
        dm->LoadData();
        return dm;
    }
    // Parses the file directly rather than through a manager, so that the fallbacks applied by
    // LoadData cannot hide what was really written. The profile may be dereferenced only when the
    // read succeeded.
    ProfileReadResult SavedProfile() {
        const std::string bytes = test::ReadAll(folder / "game.gd");
        return ReadProfile(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }

    test::TempFolder folder;
    // Must stay declared after folder: members are initialised in declaration order, and this path
    // is built from it.
    engine::Settings settings{folder / "settings.json"};
    Catalogues catalogues;
    // Also the source of the time stamp in the names of set-aside files, so changing it changes
    // the names that some tests expect.
    DateTime now = DateTime::FromUtc(2026, 12, 23, 9, 0, 0);
};

TEST_F(DataManagerTest, FirstStartWritesOneRecordPerCatalogueItem) {
    auto dm = Boot();
    // No explicit Save has run, so the file has to come from LoadData itself.
    const ProfileReadResult saved = SavedProfile();
    ASSERT_TRUE(saved.Ok()) << saved.error;
    const PlayerModel& p = *saved.profile;
    EXPECT_EQ(p.listCar.size(), 3u);
    // Ten CLASSIC, three CANDY and two VILLAGE levels; closed modes get records too.
    EXPECT_EQ(p.levelData.size(), 15u);
    EXPECT_EQ(p.listWheel.size(), 5u);
    EXPECT_EQ(p.listChar.size(), 2u);
    EXPECT_EQ(p.listHelmet.size(), 3u);
    EXPECT_EQ(p.listColor.size(), 4u);
    EXPECT_EQ(p.listDecal.size(), 1u);
    EXPECT_EQ(p.listVolant.size(), 1u);
    EXPECT_TRUE(p.listCar[0].Unlock);
    EXPECT_FALSE(p.listCar[1].Unlock);
    EXPECT_EQ(p.currentCar, 1);
    // Modes count from 0, while bikes, levels and other items count from 1.
    EXPECT_EQ(p.currentMode, 0);
    EXPECT_EQ(p.currentLevel, 1);
    EXPECT_EQ(p.currentChar, 1);
    EXPECT_EQ(p.currentHelmet, 1);
    EXPECT_EQ(p.lastLogin, now);
    EXPECT_TRUE(std::regex_match(p.name, std::regex("JX[0-9]{5}")));
    EXPECT_EQ(dm->CurrentCar()->ID, 1);
}

TEST_F(DataManagerTest, ProgressSurvivesARestart) {
    {
        auto dm = Boot();
        dm->_player.currentGold = 777;
        dm->UnlockCar(3);
        dm->cars.listCars[2].CurrentColor = 2;
        // Finishing level 1 opens and selects level 2, and also saves. That save is what carries
        // the gold and the colour, both set directly in memory, to the disk.
        dm->SetLevelData();
    }
    auto dm = Boot();
    EXPECT_EQ(dm->_player.currentGold, 777);
    EXPECT_TRUE(dm->cars.listCars[2].Unlock);
    EXPECT_EQ(dm->cars.listCars[2].CurrentColor, 2);
    // No colour was chosen for this bike, so its record held the base colour and loads back as
    // that.
    EXPECT_EQ(dm->cars.listCars[0].CurrentColor, dm->cars.listCars[0].BaseColor);
    EXPECT_TRUE(dm->levels.Modes[0].levels[1].Unlock);
    EXPECT_EQ(dm->CurrentLevel()->ID, 2);
    EXPECT_EQ(dm->_player.completeCount, 1);
}

// A boot with content that failed to load (empty catalogues) used to write empty lists over the
// profile on its first save; the progress must come back whole once the content is fixed.
TEST_F(DataManagerTest, EmptyCataloguesNeverEmptyTheSave) {
    {
        auto dm = Boot();
        dm->UnlockCar(2);
        // Three completions from level 1 open levels 2, 3 and 4, which gives the four unlocked
        // levels and the current level 4 expected at the end.
        for (int i = 0; i < 3; ++i)
            dm->SetLevelData();
    }
    // Copied, not referenced, because the read result is a temporary that ends with this
    // statement.
    const PlayerModel before = *SavedProfile().profile;
    const Catalogues broken;
    for (int boot = 0; boot < 2; ++boot) { // twice, so the backup holds an emptied copy too
        DataManagerDef def = Def();
        def.catalogues = &broken;
        DataManager dm(def);
        dm.LoadData();
        dm.Save();
    }
    const PlayerModel after = *SavedProfile().profile;
    EXPECT_EQ(after.levelData, before.levelData);
    EXPECT_EQ(after.listCar, before.listCar);
    EXPECT_EQ(after.listWheel, before.listWheel);
    EXPECT_EQ(after.listHelmet, before.listHelmet);
    auto dm = Boot();
    EXPECT_TRUE(dm->cars.Get(2)->Unlock);
    EXPECT_EQ(dm->TotalLevelUnlock(), 4);
    EXPECT_EQ(dm->CurrentLevel()->ID, 4);
}

// A content update that drops a level keeps its record, so nothing earned is lost if it returns.
TEST_F(DataManagerTest, RecordsTheCatalogueLacksAreKeptAsTheyWere) {
    {
        auto dm = Boot();
        dm->SetLevelData();
    }
    // Drops CLASSIC 10, leaving 14 levels in the catalogue against 15 records in the save. The
    // extra record must still be there after the next save.
    catalogues.levels.Modes[0].levels.pop_back();
    auto dm = Boot();
    dm->Save();
    const PlayerModel saved = *SavedProfile().profile;
    EXPECT_EQ(saved.levelData.size(), 15u);
    EXPECT_EQ(std::count_if(saved.levelData.begin(), saved.levelData.end(),
                            [](const LevelModelSave& r) { return r.Unlock; }),
              2);
}

TEST_F(DataManagerTest, RandomBytesGiveANewProfileAndTheOldFileIsKept) {
    test::WriteRaw(folder / "game.gd", "\x01\x02 definitely not a profile");
    // Created before the boot, since the message is logged during loading.
    engine::LogCapture log;
    auto dm = Boot();
    EXPECT_TRUE(log.Contains("[LoadData] Error game"));
    EXPECT_TRUE(SavedProfile().Ok());
    // The old bytes are kept unchanged under a name made from the clock, with hyphens in place of
    // the colons in the time.
    EXPECT_EQ(test::ReadAll(folder / "game.gd.corrupt-2026-12-23T09-00-00Z"),
              "\x01\x02 definitely not a profile");
    EXPECT_EQ(dm->_player.currentGold, 0);
}

TEST_F(DataManagerTest, ShorterSaveLoadsToExactlyTheNewProfile) {
    {
        auto dm = Boot();
        dm->_player.name = "A much longer player name";
        dm->Save();
    }
    PlayerModel shorter;
    {
        auto dm = Boot();
        dm->_player.name = "Al";
        dm->Save();
        shorter = dm->_player;
    }
    // Comparing whole profiles also catches bytes of the longer save left behind the shorter one.
    const ProfileReadResult saved = SavedProfile();
    ASSERT_TRUE(saved.Ok());
    EXPECT_TRUE(*saved.profile == shorter);
}

TEST_F(DataManagerTest, EmptySaveListsKeepTheCurrentBikeUsable) {
    {
        auto dm = Boot();
        // Neither bike 9 nor level 42 exists in the catalogue. After the restart both selections
        // must have dropped to the first entry, so callers have a bike and a level to use.
        dm->_player.currentCar = 9; // removed from the catalogue by an update
        dm->_player.currentLevel = 42;
        dm->Save(dm->_player, nullptr);
    }
    auto dm = Boot();
    EXPECT_EQ(dm->_player.currentCar, 1);
    EXPECT_EQ(dm->CurrentLevel()->ID, 1);
}

TEST_F(DataManagerTest, ModeIdIsFixedToItsMode) {
    // Content with a wrong ID is corrected while booting: the entry for CANDY answers to 1 again,
    // and nothing answers to 7.
    catalogues.levels.Modes[1].ID = 7;
    auto dm = Boot();
    EXPECT_EQ(dm->GetMode(1), &dm->levels.Modes[1]);
    EXPECT_EQ(dm->GetMode(7), nullptr);
}

TEST_F(DataManagerTest, EditedSelectionsFallBackToOwnedItems) {
    {
        auto dm = Boot();
        dm->_player.currentWheel = 3;  // exists but not owned
        dm->_player.currentHelmet = 0; // none yet is fine
        dm->_player.currentColor = 40;
        dm->_player.currentMode = 2; // not open
        dm->Save(dm->_player, nullptr);
    }
    auto dm = Boot();
    // Wheel 3 is locked, colour 40 does not exist and mode 2 is closed, so each returns to its
    // first entry. Helmet 0 means none chosen and is left alone.
    EXPECT_EQ(dm->_player.currentWheel, 1);
    EXPECT_EQ(dm->_player.currentHelmet, 0);
    EXPECT_EQ(dm->_player.currentColor, 1);
    EXPECT_EQ(dm->_player.currentMode, 0);
    EXPECT_EQ(dm->_player.currentLevel, 1);
}

TEST_F(DataManagerTest, CurrentLookupsFallBackWhenTheProfilePointsAtNothing) {
    auto dm = Boot();
    // Changed in memory with no reload, so this tests the lookups themselves rather than the
    // repair made while loading.
    dm->_player.currentCar = 99;
    dm->_player.currentLevel = 99;
    ASSERT_NE(dm->CurrentCar(), nullptr);
    EXPECT_EQ(dm->CurrentCar()->ID, 1);
    ASSERT_NE(dm->CurrentLevel(), nullptr);
    EXPECT_EQ(dm->CurrentLevel()->ID, 1);
    dm->_player.currentChar = 0;
    EXPECT_EQ(dm->CurrentChar()->ID, 1);
}

TEST_F(DataManagerTest, StepsThroughItemsAsARing) {
    auto dm = Boot();
    struct Case {
        int from, offset, expected;
    };
    // With five wheels, 5 plus 1 wraps to 1 and 1 minus 1 wraps to 5. A start of 0, meaning
    // nothing chosen, counts as item 1: one step back gives 5 and one step forward gives 2.
    for (const Case c :
         {Case{5, 1, 1}, Case{1, -1, 5}, Case{3, 0, 3}, Case{2, 1, 3}, Case{0, -1, 5}, Case{0, 1, 2}})
        EXPECT_EQ(dm->GetWheelItem(c.from, c.offset)->ID, c.expected) << c.from << " by " << c.offset;
    EXPECT_EQ(dm->GetCar(3, 1)->ID, 1);
    EXPECT_EQ(dm->GetCharItem(1, -1)->ID, 2);
}

TEST_F(DataManagerTest, ChoosingAModeResumesAtItsFurthestUnlockedLevel) {
    auto dm = Boot();
    // CANDY is closed and has no unlocked level, so the choice falls to level 1 instead of 0,
    // which no level has.
    dm->SetCurrentMode(1);
    EXPECT_EQ(dm->_player.currentLevel, 1) << "no unlocked level";
    for (int i = 0; i < 7; ++i)
        dm->levels.Modes[0].levels[static_cast<std::size_t>(i)].Unlock = true;
    dm->SetCurrentMode(0);
    EXPECT_EQ(dm->_player.currentLevel, 7);
}

TEST_F(DataManagerTest, CompletingALevelUnlocksAndSelectsTheNext) {
    auto dm = Boot();
    // Set by hand to a level that is not unlocked; completion works from the current level and
    // opens ID 5, found at index 4.
    dm->_player.currentLevel = 4;
    dm->SetLevelData();
    EXPECT_EQ(dm->_player.currentLevel, 5);
    EXPECT_TRUE(dm->levels.Modes[0].levels[4].Unlock);
    EXPECT_EQ(dm->_player.completeCount, 1);
    EXPECT_FALSE(dm->isUnlockMode);
    EXPECT_EQ(SavedProfile().profile->currentLevel, 5);
}

TEST_F(DataManagerTest, LastLevelOfAModeOpensTheNextModeOnce) {
    auto dm = Boot();
    std::vector<int> announced;
    auto subscription = dm->OnUnlockMode.Subscribe([&](int mode) { announced.push_back(mode); });
    for (LevelModel& level : dm->levels.Modes[0].levels)
        level.Unlock = true;
    dm->_player.currentLevel = 10;
    dm->SetLevelData();
    // Ten levels open in all also open VILLAGE (Price 10), then the end of CLASSIC opens CANDY.
    EXPECT_EQ(announced, (std::vector<int>{2, 1}));
    EXPECT_EQ(dm->_player.currentMode, 1);
    EXPECT_EQ(dm->_player.currentLevel, 1);
    EXPECT_TRUE(dm->levels.Modes[1].levels[0].Unlock);
    EXPECT_TRUE(dm->isUnlockMode);
    // Two modes opened during one call, and this holds the one announced last.
    EXPECT_EQ(dm->modeToUnlock, 1);

    // Playing CANDY on, then replaying CLASSIC 10: no second announcement, no step back to CANDY 1.
    dm->SetLevelData();
    EXPECT_EQ(dm->_player.currentLevel, 2);
    dm->_player.currentMode = 0;
    dm->_player.currentLevel = 10;
    announced.clear();
    dm->SetLevelData();
    EXPECT_TRUE(announced.empty());
    EXPECT_FALSE(dm->isUnlockMode);
    // CANDY was open already, so the player moves there without an announcement and resumes at
    // level 2. The isUnlockMode flag from the earlier call has been cleared.
    EXPECT_EQ(dm->_player.currentMode, 1);
    EXPECT_EQ(dm->_player.currentLevel, 2);
}

// A mode that opens by levels opens when the player has Price levels open in all, whichever
// mode they are in and whichever level was just finished.
TEST_F(DataManagerTest, AModeOpensByTheLevelsOpenInAll) {
    // Keep the opening case last. The cases share one save folder, so once VILLAGE has opened and
    // been saved, a later boot would load it open.
    struct Case {
        int open;
        bool opened;
    } cases[] = {{8, false}, {9, false}, {10, true}};
    for (const Case& c : cases) {
        auto fresh = Boot();
        for (LevelModel& level : fresh->levels.Modes[0].levels)
            level.Unlock = level.ID <= c.open;
        // Finishing level 3 opens level 4, which is already open in each case, so the total stays
        // at 8, 9 or 10 against a Price of 10.
        fresh->_player.currentLevel = 3;
        fresh->SetLevelData();
        EXPECT_EQ(fresh->levels.Modes[2].IsUnlock(), c.opened) << c.open;
        EXPECT_EQ(fresh->modeToUnlock == 2, c.opened) << c.open;
    }
}

TEST_F(DataManagerTest, LastLevelOfTheLastModeOnlyCountsAndSaves) {
    auto dm = Boot();
    dm->levels.UnlockMode(2, true);
    dm->_player.currentMode = 2;
    // VILLAGE has two levels and no mode follows it. Completion therefore leaves the selection as
    // it is, but still raises the count from 5 to 6 and saves.
    dm->_player.currentLevel = 2;
    dm->_player.completeCount = 5;
    dm->SetLevelData();
    EXPECT_EQ(dm->_player.currentMode, 2);
    EXPECT_EQ(dm->_player.currentLevel, 2);
    EXPECT_FALSE(dm->isUnlockMode);
    EXPECT_EQ(dm->_player.completeCount, 6);
    EXPECT_EQ(SavedProfile().profile->completeCount, 6);
}

TEST_F(DataManagerTest, NextModeWithoutLevelsIsNotEntered) {
    catalogues.levels.Modes[1].levels.clear();
    auto dm = Boot();
    dm->_player.currentLevel = 10;
    dm->SetLevelData();
    // CANDY is empty, and the search does not go on to VILLAGE, so the player stays in CLASSIC.
    // The completion is still counted.
    EXPECT_EQ(dm->_player.currentMode, 0);
    EXPECT_EQ(dm->_player.completeCount, 1);
}

TEST_F(DataManagerTest, AnOpenNextModeWithoutAnOpenLevelIsEnteredAtItsFirstLevel) {
    auto dm = Boot();
    // An edited save: CANDY is marked open, yet none of its levels is.
    dm->levels.Modes[1].Unlock = true;
    dm->_player.currentLevel = 10;
    dm->SetLevelData();
    EXPECT_EQ(dm->_player.currentMode, 1);
    LevelModel* level = dm->CurrentLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->ID, dm->levels.FirstLevel(1)->ID);
    EXPECT_TRUE(level->Unlock) << "the player never lands on a locked level";
}

TEST_F(DataManagerTest, CountersFromAnEditedSaveStopAtTheCap) {
    {
        auto dm = Boot();
        // The largest value the field can hold: adding one without a limit would overflow a signed
        // integer, which is undefined behaviour.
        dm->_player.completeCount = std::numeric_limits<std::int32_t>::max();
        dm->_player.failCount = std::numeric_limits<std::int32_t>::max();
        dm->_player.dayLogin = std::numeric_limits<std::int32_t>::max();
        // A claimed reward a day ago: the next start counts one more login day.
        dm->_player.dailyReward = true;
        dm->_player.lastClaim = DateTime::FromUtc(2026, 12, 22, 9, 0, 0);
        dm->Save();
    }
    auto dm = Boot();
    EXPECT_EQ(dm->_player.dayLogin, MaxProfileCount);
    EXPECT_EQ(dm->_player.failCount, MaxProfileCount);
    EXPECT_EQ(dm->_player.completeCount, MaxProfileCount);
    // One more completion at the cap leaves the count unchanged, both in memory and in the file.
    dm->SetLevelData();
    EXPECT_EQ(dm->_player.completeCount, MaxProfileCount);
    EXPECT_EQ(SavedProfile().profile->completeCount, MaxProfileCount);
}

TEST_F(DataManagerTest, TheRemoveAdsOfferFollowsTheChoicesAndTheLaunchDraw) {
    auto dm = Boot();
    // Drawn once per launch, so this value still holds when LoadAdsOpen compares it with the share
    // below.
    const int draw = dm->Percent();
    struct Case {
        bool lang, age;
        int share;
        bool offered;
    };
    // A missing language or age choice makes the offer at any share. With both made, the draw must
    // not exceed the share: a draw of 40 passes at 40 and fails at 39. Draws run from 1 to 99, so
    // 100 passes each time and draw minus one is not negative.
    for (const Case c : {Case{false, true, 0, true}, Case{true, false, 0, true}, Case{true, true, draw, true},
                         Case{true, true, draw - 1, false}, Case{true, true, 100, true}}) {
        dm->_player.chooseLang = c.lang;
        dm->_player.chooseAge = c.age;
        dm->Remote().ShowRemoveAds = c.share;
        EXPECT_EQ(dm->LoadAdsOpen(), c.offered)
            << c.lang << c.age << " share " << c.share << " draw " << draw;
    }
}

TEST_F(DataManagerTest, DerivedFlags) {
    auto dm = Boot();
    struct Case {
        bool vip, subscriber, removeAds, session, expected;
    };
    // Each source is switched on alone, so dropping any one of the four from the check fails its
    // own row. The session flag is kept on the manager, not in the profile.
    for (const Case c : {Case{false, false, false, false, false}, Case{true, false, false, false, true},
                         Case{false, true, false, false, true}, Case{false, false, true, false, true},
                         Case{false, false, false, true, true}}) {
        dm->_player.vip = c.vip;
        dm->_player.subscriber = c.subscriber;
        dm->_player.removeAds = c.removeAds;
        dm->sessionVip = c.session;
        EXPECT_EQ(dm->VipUser(), c.expected);
    }
    dm->_player.dailyReward = dm->_player.dailyRewardShow = false;
    // The popup needs a day below 7, an unclaimed reward and a shown flag that is still clear. Day
    // 6 is the last one that qualifies.
    dm->_player.dayLogin = 6;
    EXPECT_TRUE(dm->ShowDaily());
    dm->_player.dayLogin = 7;
    EXPECT_FALSE(dm->ShowDaily());
    dm->_player.dayLogin = 2;
    dm->_player.dailyRewardShow = true;
    EXPECT_FALSE(dm->ShowDaily());

    dm->Remote().InterStartLevel = true;
    // With one level open the start level of 2 is not reached. Unlocking every level is the only
    // change between the two answers.
    dm->Remote().InterStartFromLevel = 2;
    EXPECT_FALSE(dm->IsInterStart());
    dm->UnlockAllLevel();
    EXPECT_TRUE(dm->IsInterStart());
    EXPECT_GE(dm->Percent(), 1);
    EXPECT_LE(dm->Percent(), 99);
}

TEST_F(DataManagerTest, RandomLockedItemIsNeverOwnedAndNoneWhenAllAre) {
    auto dm = Boot();
    std::set<int> seen;
    // Four wheels are locked, so 200 draws practically ensure that each turns up at least once,
    // and the fixed seed keeps the result repeatable.
    for (int i = 0; i < 200; ++i) {
        CustomModel* item = dm->GetRandomItem(CUSTOM_TYPE::WHEEL);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->Unlock);
        seen.insert(item->ID);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
    dm->UnlockAllWheel();
    EXPECT_EQ(dm->GetRandomItem(CUSTOM_TYPE::WHEEL), nullptr);
    // The fixture has no languages at all; an empty list gives null just as a fully owned one
    // does.
    EXPECT_EQ(dm->GetRandomItem(CUSTOM_TYPE::LANGUAGE), nullptr);
    dm->UnlockAllCar();
    EXPECT_EQ(dm->GetRandomCar(), nullptr);
}

TEST_F(DataManagerTest, ResetDeletesSaveAndSettingsButKeepsTheProfileInMemory) {
    auto dm = Boot();
    dm->_player.currentGold = 500;
    dm->Save();
    settings.SetInt("consent", 1);
    ASSERT_TRUE(settings.Save().Ok());
    dm->ResetData();
    EXPECT_FALSE(std::filesystem::exists(folder / "game.gd"));
    EXPECT_FALSE(std::filesystem::exists(folder / "game.gd.bak"));
    // A new Settings object is built from the file, so this looks at the disk and not at values
    // still held in memory.
    EXPECT_FALSE(engine::Settings(folder / "settings.json").HasKey("consent"));
    EXPECT_EQ(dm->_player.currentGold, 500);
    {
        // This boot writes a new profile with no gold. The first manager is still alive with its
        // 500, so its later save replaces that file.
        auto restarted = Boot();
        EXPECT_EQ(restarted->_player.currentGold, 0) << "a restart after the reset starts over";
    }
    dm->Save();
    EXPECT_EQ(SavedProfile().profile->currentGold, 500)
        << "a save after the reset writes the old profile back";
}

TEST_F(DataManagerTest, FullDiskRaisesDiskFullActionOncePerFailedSave) {
    test::SmallDisk disk("size=64k,mode=0700");
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and mount permission)";
    DataManagerDef def = Def();
    def.saveFolder = disk.Path();
    DataManager dm(def);
    dm.LoadData();
    const std::string before = test::ReadAll(disk / "game.gd");
    ASSERT_FALSE(before.empty());
    {
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(1024, 'x');
        // Tries up to 256 KB on a 64 KB disk and stops at the first failed write. The block closes
        // the file, so buffered bytes are flushed before the next save is attempted.
        for (int i = 0; i < 256 && filler.write(block.data(), block.size()); ++i) {
        }
    }
    int raised = 0;
    auto subscription = dm.DiskFullAction.Subscribe([&] { raised++; });
    engine::LogCapture log;
    dm._player.currentGold = 123;
    dm.Save();
    EXPECT_EQ(raised, 1);
    dm.Save();
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(log.Count("SAVE GAME ERROR: "), 2);
    // A failed save must leave the previous file byte for byte, while the new gold stays in memory
    // for another attempt.
    EXPECT_EQ(test::ReadAll(disk / "game.gd"), before);
    EXPECT_EQ(dm._player.currentGold, 123);
}

// A save that cannot be written for another reason than space (here the folder is a file, which
// fails for root too) is told once per session; the disk-full toast stays for a full disk.
TEST_F(DataManagerTest, OtherSaveFailuresAreToldOncePerSession) {
    test::WriteRaw(folder / "not-a-folder", "");
    DataManagerDef def = Def();
    def.saveFolder = folder / "not-a-folder";
    DataManager dm(def);
    int failed = 0;
    int full = 0;
    // Subscribed before LoadData, because a first start saves at once and that save already fails
    // here.
    auto a = dm.SaveFailedAction.Subscribe([&] { failed++; });
    auto b = dm.DiskFullAction.Subscribe([&] { full++; });
    engine::LogCapture log;
    dm.LoadData();
    dm.Save();
    dm.Save();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(full, 0);
    // Three saves fail, one in LoadData and two explicit ones. Each is logged, but the handler
    // runs only for the first.
    EXPECT_GE(log.Count("SAVE GAME ERROR: "), 3);
}

TEST_F(DataManagerTest, ASaveAndBackupBothUnreadableAreKeptAndToldOnce) {
    test::WriteRaw(folder / "game.gd", "garbled save");
    test::WriteRaw(folder / "game.gd.bak", "garbled backup");
    // Built by hand rather than with Boot, since the handler has to be attached before loading
    // starts.
    DataManager dm(Def());
    int told = 0;
    auto s = dm.ProfileUnreadableAction.Subscribe([&] { told++; });
    engine::LogCapture log;
    dm.LoadData();
    dm.Save();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(test::ReadAll(folder / "game.gd.corrupt-2026-12-23T09-00-00Z"), "garbled save");
    EXPECT_EQ(test::ReadAll(folder / "game.gd.bak.corrupt-2026-12-23T09-00-00Z"), "garbled backup");
    EXPECT_TRUE(SavedProfile().Ok());
    // A first start is no loss and says nothing.
    std::filesystem::remove_all(folder.Path());
    std::filesystem::create_directories(folder.Path());
    DataManager fresh(Def());
    auto f = fresh.ProfileUnreadableAction.Subscribe([&] { told++; });
    fresh.LoadData();
    EXPECT_EQ(told, 1);
}

// ---- Saves written in the background, as the game runs them.

TEST_F(DataManagerTest, BackgroundSavesReachTheDiskAndTheLastIsNeverLost) {
    DataManagerDef def = Def();
    def.backgroundSaves = true;
    {
        DataManager dm(def);
        dm.LoadData();
        dm._player.currentGold = 10;
        dm.Save();
        // Save only hands the work over in this mode, so the file may be read only after
        // FlushSaves returns.
        dm.FlushSaves();
        EXPECT_EQ(SavedProfile().profile->currentGold, 10);
        // Forty saves in quick succession. The test asks for the last value, 50, and does not
        // require each value between to reach the disk.
        for (int gold = 11; gold <= 50; ++gold) {
            dm._player.currentGold = gold;
            dm.Save();
        }
    } // destroyed at once: the newest save is written before it goes
    EXPECT_EQ(SavedProfile().profile->currentGold, 50);
    // Loaded means that the main file was usable by itself.
    EXPECT_EQ(FileDataHelper::Load(folder / "game.gd", now).outcome, ProfileLoadOutcome::Loaded);
}

TEST_F(DataManagerTest, BackgroundSaveFailuresReachTheHandlerOnTheFrameThread) {
    test::WriteRaw(folder / "not-a-folder", "");
    DataManagerDef def = Def();
    def.saveFolder = folder / "not-a-folder";
    def.backgroundSaves = true;
    DataManager dm(def);
    // A plain int with no lock: the handler must run on this thread, by the time FlushSaves
    // returns, and not on the one that writes the file.
    int failed = 0;
    auto s = dm.SaveFailedAction.Subscribe([&] { failed++; });
    engine::LogCapture log;
    dm.LoadData();
    dm.FlushSaves();
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(log.Contains("SAVE GAME ERROR: "));
}

// A kill at any moment leaves a save that loads, never a torn one, and never older than the last
// save that was flushed.
TEST_F(DataManagerTest, KilledWhileSavingInTheBackgroundTheSaveStillLoads) {
    DataManagerDef def = Def();
    def.backgroundSaves = true;
    {
        // This manager is destroyed before the first fork. A forked child gets only the thread
        // that called fork, so a manager with a background writer has to be created inside the
        // child.
        DataManager dm(def);
        dm.LoadData();
        dm.FlushSaves();
    }
    std::mt19937 random(5);
    for (int round = 0; round < 12; ++round) {
        // The child says when its first save is flushed, so the kill always comes after it, however
        // slowly the child starts (a sanitizer build takes longer than the shortest wait below).
        int flushed[2];
        ASSERT_EQ(::pipe(flushed), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(flushed[0]);
            DataManager dm(def);
            dm.LoadData();
            // The gold marks the round, so an older save that survived would show the number of an
            // earlier round.
            dm._player.currentGold = 1000 + round;
            dm.Save();
            dm.FlushSaves();
            const char done = 1;
            // _exit ends the child at once, without running the destructors and test code it
            // copied from the parent.
            if (::write(flushed[1], &done, 1) != 1)
                ::_exit(1);
            // Saves without pause until the kill arrives. The name changes every time, so the file
            // keeps being rewritten while the gold stays comparable.
            for (int gold = 0;; ++gold) {
                dm._player.currentGold = 1000 + round;
                dm._player.name = "Saved " + std::to_string(gold);
                dm.Save();
            }
        }
        ::close(flushed[1]);
        char done = 0;
        // The parent has closed its own write end by now, so if the child dies early this read
        // returns 0 instead of blocking for ever.
        const ssize_t got = ::read(flushed[0], &done, 1);
        ::close(flushed[0]);
        // Waits 20 to 49 ms, so the kill lands at a different point of the save cycle in each
        // round.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 30));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Loaded only after waitpid, when the child is gone and can no longer change the files.
        // The checks come later still, so a failed one leaves no child running.
        const ProfileLoad load = FileDataHelper::Load(folder / "game.gd", now);
        ASSERT_EQ(got, 1) << "round " << round << ": the child never flushed its first save";
        ASSERT_EQ(load.outcome, ProfileLoadOutcome::Loaded) << "round " << round << ": " << load.error;
        EXPECT_EQ(load.profile->currentGold, 1000 + round) << "round " << round;
    }
}

// ---- Country lookup against a real server on 127.0.0.1.

class CountryLookupTest : public DataManagerTest {
protected:
    // Binds before starting the thread, so the port is known to the test as soon as this returns.
    // Call it before BootWithService, which puts the port into the address.
    void Serve(std::function<void(const httplib::Request&, httplib::Response&)> handler) {
        server.Get("/", std::move(handler));
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Waits until the server is listening, so that a request, or the stop in TearDown, cannot
        // arrive too early.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The release flag comes first, to let a handler that is still waiting finish; then the server
    // stops and its thread is joined. Destroying a thread that is still joinable would terminate
    // the program. Tests that never call Serve skip the join.
    void TearDown() override {
        release = true;
        server.stop();
        if (thread.joinable())
            thread.join();
    }
    // Sends the lookup and pumps the client until it answers (bounded by the lookup's own time-out).
    void Lookup(DataManager& dm) {
        engine::WebClient web;
        bool done = false;
        web.Send(dm.CountryRequest(), [&](const engine::WebResponse& r) {
            dm.ApplyCountryResponse(r);
            done = true;
        });
        // Longer than the 5 second default time-out, so a silent server ends in the lookup's own
        // error and not in this limit.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            web.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(done);
    }
    std::unique_ptr<DataManager> BootWithService(double timeout = 5.0) {
        DataManagerDef def = Def();
        def.countryServiceUrl = "http://127.0.0.1:" + std::to_string(port);
        def.countryTimeoutSeconds = timeout;
        auto dm = std::make_unique<DataManager>(def);
        dm->LoadData();
        // Set after loading, so a failed lookup shows up as an unchanged FR.
        dm->_player.country = "FR";
        return dm;
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Atomic because the test thread sets it while a handler reads it on a server thread.
    std::atomic<bool> release{false};
};

TEST_F(CountryLookupTest, StoresAWellFormedCountry) {
    Serve([](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"ip":"203.0.113.9","country":"de"})", "application/json");
    });
    auto dm = BootWithService();
    Lookup(*dm);
    EXPECT_EQ(dm->_player.country, "DE");
}

TEST_F(CountryLookupTest, GarbageAnswersKeepTheStoredCountry) {
    const char* answers[] = {"<html>captive portal</html>", R"({"ip":"1.2.3.4"})",      R"({"country":""})",
                             R"({"country":"D3"})",         R"({"country":"GERMANY"})", R"([1,2])"};
    // Read by the handler on a server thread, but advanced only after Lookup has its answer, so
    // each request gets the intended text.
    int next = 0;
    Serve([&](const httplib::Request&, httplib::Response& res) {
        res.set_content(answers[next], "text/plain");
    });
    auto dm = BootWithService();
    for (; next < static_cast<int>(std::size(answers)); ++next) {
        // A new capture for each answer, so an error logged for an earlier one cannot satisfy the
        // check.
        engine::LogCapture log;
        Lookup(*dm);
        EXPECT_EQ(dm->_player.country, "FR") << answers[next];
        EXPECT_TRUE(log.Contains("Get country error: ")) << answers[next];
    }
}

TEST_F(CountryLookupTest, AServerThatNeverAnswersTimesOut) {
    Serve([this](const httplib::Request&, httplib::Response& res) {
        // Holds the answer back for about 3 seconds against a time-out of 0.3. The answer itself
        // is valid, so applying it late would change the country and fail the test.
        for (int i = 0; i < 300 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.set_content(R"({"country":"DE"})", "application/json");
    });
    auto dm = BootWithService(0.3);
    engine::LogCapture log;
    Lookup(*dm);
    EXPECT_EQ(dm->_player.country, "FR");
    EXPECT_TRUE(log.Contains("Get country error: "));
}

// The player's setting names the service when the authored one is empty (the shipped state).
TEST_F(CountryLookupTest, APlayerSettingChoosesTheService) {
    Serve([](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"ip":"203.0.113.9","country":"NL"})", "application/json");
    });
    settings.SetString(DataManager::CountryServiceSetting, "http://127.0.0.1:" + std::to_string(port));
    // Boot leaves the authored address empty, so the address can only come from the setting stored
    // above.
    auto dm = Boot();
    Lookup(*dm);
    EXPECT_EQ(dm->_player.country, "NL");
}

TEST(ServiceUrl, HttpsAnywhereOrHttpToThisMachineOnly) {
    for (const char* good :
         {"https://geo.example.com", "https://geo.example.com:8443/json", "http://127.0.0.1:8080",
          "http://localhost/", "http://[::1]:9000/", "HTTPS://Geo.Example.com"})
        EXPECT_TRUE(engine::IsServiceUrlAllowed(good)) << good;
    for (const char* bad :
         {"http://geo.example.com", "http://127.0.0.1.evil.com/", "http://127.0.0.1@evil.com/",
          "https://user:pw@geo.example.com", "file:///etc/passwd", "ftp://127.0.0.1", "https://",
          "https://geo.example.com/a b", "http://[::1]evil", "javascript:1"})
        EXPECT_FALSE(engine::IsServiceUrlAllowed(bad)) << bad;
}

TEST_F(DataManagerTest, AServiceAddressThatIsNotAllowedIsNeverCalled) {
    settings.SetString(DataManager::CountryServiceSetting, "http://geo.example.com/");
    engine::World world;
    // The world can send requests, so the error below comes from the address check and not from a
    // missing web system.
    world.AddSystem<engine::WebSystem>();
    DataManager* dm = world.CreateObject("DataManager")->AddComponent<DataManager>(Def());
    engine::LogCapture log;
    dm->StartRoutine(dm->DetectCountry());
    // No frame has been stepped, so the refusal happens as soon as the routine starts.
    EXPECT_TRUE(log.Contains("Get country error: the service address is refused"));
}

TEST_F(CountryLookupTest, BootRoutinesRunInAWorld) {
    Serve([](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"ip":"203.0.113.9","country":"DE"})", "application/json");
    });
    engine::World world;
    world.AddSystem<engine::WebSystem>();
    DataManagerDef def = Def();
    def.countryServiceUrl = "http://127.0.0.1:" + std::to_string(port);
    DataManager* dm = world.CreateObject("DataManager")->AddComponent<DataManager>(def);
    EXPECT_EQ(DataManager::Instance(), dm);
    // Runs up to its first wait right away; the dataLoaded flag follows when the frame is stepped.
    dm->StartRoutine(dm->DoLoadData());
    EXPECT_FALSE(dm->dataLoaded) << "set at the end of the frame";
    world.Step(1.0 / 60);
    EXPECT_TRUE(dm->dataLoaded);
    EXPECT_TRUE(std::filesystem::exists(folder / "game.gd"));
    dm->StartRoutine(dm->DetectCountry());
    // The answer arrives over several frames. The loop ends when it is applied, or after 600
    // frames, at least 3 seconds.
    for (int frame = 0; frame < 600 && dm->_player.country != "DE"; ++frame) {
        world.Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(dm->_player.country, "DE");
}

TEST_F(DataManagerTest, LookupWithoutAServiceFailsAtOnce) {
    engine::World world;
    // This world has no web system, which does not matter: with no address configured the routine
    // reports the error before it needs one.
    DataManager* dm = world.CreateObject("DataManager")->AddComponent<DataManager>(Def());
    engine::LogCapture log;
    dm->StartRoutine(dm->DetectCountry());
    EXPECT_TRUE(log.Contains("Get country error: no country service configured"));
}

} // namespace
} // namespace game
