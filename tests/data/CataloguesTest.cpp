/*
 * Checks that the shipped catalogue files load, that the JSON readers report exact errors, and
 * that saved unlocks and progress merge into authored items by set rules. Two tests read the real
 * content folder, so an edit to content alone can fail them. The reader tests pass JSON text
 * straight to the Read functions. The merge and lookup tests build new fixture data each time, so
 * none depends on what another test changed.
 */
#include "data/Catalogues.h"

#include "engine/core/Resources.h"
#include "tests/data/DataFixtures.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace game {
namespace {

std::filesystem::path ShippedCatalogues() {
    return engine::Resources::ContentRoot() / "catalogues";
}

TEST(Catalogues, ShippedContentLoadsAndCoversTheGame) {
    const ContentResult<Catalogues> loaded = LoadCatalogues(ShippedCatalogues());
    // Stops here on a failed load, printing the error list, because the next line dereferences the
    // value.
    ASSERT_TRUE(loaded.Ok()) << ::testing::PrintToString(loaded.errors);
    const Catalogues& c = *loaded.value;

    EXPECT_GE(c.bikes.listCars.size(), 8u);
    // Indexing the map creates a zero for a price type that no bike uses, so a missing type fails
    // the check below with its name instead of throwing.
    std::map<PRICE_TYPE, int> bikePrices;
    for (const CarModel& car : c.bikes.listCars)
        bikePrices[car.UnlockType]++;
    for (PRICE_TYPE t : {PRICE_TYPE::FREE, PRICE_TYPE::GOLD, PRICE_TYPE::ADS, PRICE_TYPE::CARD})
        EXPECT_GT(bikePrices[t], 0) << ToString(t);
    EXPECT_GE(c.characters.listItems.size(), 5u);
    EXPECT_GE(c.helmets.listItems.size(), 8u);
    EXPECT_GE(c.wheels.listItems.size(), 8u);
    EXPECT_GT(c.colors.listItems.size(), c.bikes.listCars.size());
    EXPECT_GE(c.languages.listItems.size(), 6u);
    EXPECT_GE(c.moreGames.listItems.size(), 3u);
    EXPECT_FALSE(c.decals.listItems.empty());
    EXPECT_FALSE(c.volants.listItems.empty());
    EXPECT_FALSE(c.cards.listItems.empty());

    // Exact counts, 70 levels in all, so adding or removing a shipped level means editing this
    // table. The lookup uses at(), which throws for a mode that is not listed here.
    const std::map<LEVEL_MODE, std::size_t> levelCounts = {{LEVEL_MODE::CLASSIC, 20},
                                                           {LEVEL_MODE::CANDY, 15},
                                                           {LEVEL_MODE::VILLAGE, 15},
                                                           {LEVEL_MODE::RACE, 10},
                                                           {LEVEL_MODE::HARDCORE, 10}};
    ASSERT_EQ(c.levels.Modes.size(), 5u);
    for (const LevelMode& mode : c.levels.Modes) {
        EXPECT_EQ(mode.levels.size(), levelCounts.at(mode.Mode)) << mode.Name;
        // A course path is derived from the mode's name and the level's ID: level 7 must point at
        // 7.json in its mode's folder. Renumbering a level therefore means changing its
        // TerrainData too.
        for (const LevelModel& level : mode.levels)
            EXPECT_EQ(level.TerrainData, std::string("courses/") + ToString(mode.Mode) + "/" +
                                             std::to_string(level.ID) + ".json");
    }
    EXPECT_TRUE(c.levels.Modes[0].Unlock);
    EXPECT_EQ(c.levels.FirstUnlock(), 1);
    // Anything with no way to buy it must come unlocked.
    for (const CarModel& car : c.bikes.listCars)
        if (car.UnlockType == PRICE_TYPE::FREE) {
            EXPECT_TRUE(car.Unlock) << car.Name;
        }
}

// One rejected input: what labels a failure, json is the whole text handed to the reader, and
// error is a fragment that the printed errors must contain.
struct BadContent {
    const char* what;
    const char* json;
    const char* error;
};

TEST(Catalogues, ErrorsNameFilePathAndProblem) {
    // Error paths count list entries from 0 while IDs count from 1. In the gap case the second
    // entry, /listItems/1, has ID 3 where 2 was due.
    const BadContent cases[] = {
        {"not JSON", "{", "wheels.json: /: not valid JSON"},
        {"wrong kind", R"({"type":"HELMET","listItems":[]})", "wheels.json: /type: must be WHEEL"},
        {"unknown key", R"({"type":"WHEEL","listItems":[{"ID":1,"Name":"a","Prise":3}]})",
         "wheels.json: /listItems/0/Prise: unknown key"},
        {"gap in IDs", R"({"type":"WHEEL","listItems":[{"ID":1,"Name":"a"},{"ID":3,"Name":"b"}]})",
         "wheels.json: /listItems/1/ID: IDs must run 1, 2, 3 ... in order; expected 2"},
        {"negative price", R"({"type":"WHEEL","listItems":[{"ID":1,"Name":"a","Price":-5}]})",
         "wheels.json: /listItems/0/Price: must be a whole number"},
        {"card wheel",
         R"({"type":"WHEEL","listItems":[{"ID":1,"Name":"a","UnlockType":"CARD","UnlockByCard":true,"PriceCard":3}]})",
         "wheels.json: /listItems/0/UnlockType: wheels cannot be CARD-priced"},
        {"unknown price type", R"({"type":"WHEEL","listItems":[{"ID":1,"Name":"a","UnlockType":"BEANS"}]})",
         "wheels.json: /listItems/0/UnlockType: is not a known name"},
        {"path outside content",
         R"({"type":"WHEEL","listItems":[{"ID":1,"Name":"a","Thumb":"../../etc/passwd"}]})",
         "wheels.json: /listItems/0/Thumb: must be a path inside the content folder"},
        {"missing name", R"({"type":"WHEEL","listItems":[{"ID":1}]})",
         "wheels.json: /listItems/0/Name: is required"},
    };
    for (const BadContent& c : cases) {
        // The text comes from memory; the file name passed here is what the messages begin with.
        // The wanted type is an argument, which is why a well-formed HELMET list is refused.
        const auto result = ReadCustomData("wheels.json", c.json, CUSTOM_TYPE::WHEEL);
        ASSERT_FALSE(result.Ok()) << c.what;
        // Searching the printed list lets a case pass when further errors are reported beside the
        // expected one. Printing escapes quotes and backslashes, so expected fragments must not
        // contain them.
        EXPECT_NE(::testing::PrintToString(result.errors).find(c.error), std::string::npos)
            << c.what << ": " << ::testing::PrintToString(result.errors);
    }
}

TEST(Catalogues, DataManagerConfigShipsAndIsChecked) {
    std::ifstream in(ShippedCatalogues() / "data-manager.json");
    // The empty braces make the end-of-stream iterator, so the whole file is read.
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const auto shipped = ReadDataManagerConfig("data-manager.json", text);
    ASSERT_TRUE(shipped.Ok()) << ::testing::PrintToString(shipped.errors);
    EXPECT_TRUE(shipped.value->AutoUnlockMode);

    // Two bad values in one object must give two errors, so the reader has to go on after the
    // first problem. The address error comes first in the list.
    const auto bad = ReadDataManagerConfig(
        "data-manager.json", R"({"countryServiceUrl":"file:///etc/passwd","countryTimeoutSeconds":0})");
    ASSERT_FALSE(bad.Ok());
    EXPECT_EQ(bad.errors.size(), 2u);
    EXPECT_EQ(bad.errors[0], "data-manager.json: /countryServiceUrl: must be an https:// address (http:// "
                             "only to this machine), or "
                             "empty");
}

TEST(Catalogues, ModeIdMustEqualItsMode) {
    // CLASSIC has the value 0, so ID 1 contradicts it. Profiles select a mode by this number.
    const auto result = ReadLevelData(
        "levels.json",
        R"({"Modes":[{"ID":1,"Name":"Classic","UnlockType":"FREE","Mode":"CLASSIC","levels":[]}]})");
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.errors.front(), "levels.json: /Modes/0/ID: must equal the value of Mode CLASSIC");
}

TEST(Catalogues, MergeAppliesTheFirstRecordOfAnIdAndKeepsAuthoredUnlockWithoutOne) {
    Catalogues c = testing::SmallCatalogues();
    // Both records are for bike 2. The first sets ads 1, cards 4, unlocked and colour 3; applying
    // the second as well would lock the bike, zero its progress and set FreeSpinCustom, which the
    // checks below would show.
    c.bikes.UpdateFromSaveData({{2, 1, 4, true, 3, false}, {2, 0, 0, false, 0, true}});
    EXPECT_TRUE(c.bikes.listCars[1].Unlock);
    EXPECT_EQ(c.bikes.listCars[1].CurrentAds, 1);
    EXPECT_EQ(c.bikes.listCars[1].CurrentCard, 4);
    EXPECT_EQ(c.bikes.listCars[1].CurrentColor, 3);
    EXPECT_FALSE(c.bikes.listCars[1].FreeSpinCustom);
    // No record: authored unlock kept (a free bike added by an update stays usable), progress cleared.
    EXPECT_TRUE(c.bikes.listCars[0].Unlock);
    EXPECT_FALSE(c.bikes.listCars[2].Unlock);
    EXPECT_EQ(c.bikes.listCars[0].CurrentColor, 0);
}

TEST(Catalogues, EmptySaveListsKeepAuthoredUnlocksAndModes) {
    Catalogues c = testing::SmallCatalogues();
    // Set to a non-zero value first, so that the 0 expected later proves the merge cleared it.
    c.levels.Modes[0].levels[0].Star = 3;
    c.levels.UpdateFromSaveData({});
    c.wheels.UpdateFromSaveData({});
    EXPECT_TRUE(c.levels.Modes[0].levels[0].Unlock);
    EXPECT_EQ(c.levels.Modes[0].levels[0].Star, 0);
    EXPECT_TRUE(c.levels.Modes[0].Unlock);
    EXPECT_FALSE(c.levels.Modes[1].Unlock);
    EXPECT_TRUE(c.wheels.listItems[0].Unlock);
    EXPECT_FALSE(c.wheels.listItems[1].Unlock);
}

TEST(Catalogues, LevelRecordOfAnotherModeIsNotApplied) {
    Catalogues c = testing::SmallCatalogues();
    // Level IDs repeat in each mode: CLASSIC and CANDY both have a level 2. A merge that matched
    // on ID alone would give these stars to CLASSIC as well.
    LevelModelSave candyTwo;
    candyTwo.ID = 2;
    candyTwo.Mode = LEVEL_MODE::CANDY;
    candyTwo.Star = 3;
    c.levels.UpdateFromSaveData({candyTwo});
    EXPECT_FALSE(c.levels.Modes[0].levels[1].Unlock);
    EXPECT_EQ(c.levels.Modes[0].levels[1].Star, 0);
    EXPECT_TRUE(c.levels.Modes[1].levels[1].Unlock);
    EXPECT_EQ(c.levels.Modes[1].levels[1].Star, 3);
    EXPECT_TRUE(c.levels.Modes[1].Unlock) << "a mode with an unlocked level opens";
}

TEST(Catalogues, FirstUnlockIsZeroWhenNothingIsUnlocked) {
    EXPECT_EQ(testing::Items(CUSTOM_TYPE::HELMET, 3, 0).FirstUnlock(), 0);
    CustomData later = testing::Items(CUSTOM_TYPE::HELMET, 3, 0);
    // Unlocked in the order 3, then 2, to show that the answer is 2 whatever the order of
    // unlocking. Item IDs start at 1, which leaves 0 free to mean none.
    later.listItems[2].Unlock = true;
    later.listItems[1].Unlock = true;
    EXPECT_EQ(later.FirstUnlock(), 2);
}

TEST(Catalogues, UnlockModeOpensTheLowestIdLevelOnly) {
    LevelData data;
    data.Modes.push_back(testing::Mode(LEVEL_MODE::VILLAGE, 3, false));
    auto& levels = data.Modes[0].levels;
    // The IDs are shuffled so that position and ID disagree: the lowest ID, 1, sits at index 1.
    // Opening the first entry instead would unlock ID 3 and fail.
    levels[0].ID = 3;
    levels[1].ID = 1;
    levels[2].ID = 2;
    data.UnlockMode(2, false);
    EXPECT_TRUE(data.Modes[0].Unlock);
    EXPECT_FALSE(levels[0].Unlock);
    EXPECT_TRUE(levels[1].Unlock);
    EXPECT_FALSE(levels[2].Unlock);
    EXPECT_EQ(data.FirstLevel(2), &levels[1]);
    data.UnlockMode(2, true);
    EXPECT_TRUE(levels[0].Unlock && levels[2].Unlock);
    data.UnlockMode(4, true); // no such mode: nothing happens
}

TEST(Catalogues, LookupsOfMissingModesGiveNothing) {
    Catalogues c = testing::SmallCatalogues();
    // The fixture has modes 0 to 2, so 4 matches none. GetLevel takes the level ID first and the
    // mode second, and either one missing gives null.
    EXPECT_EQ(c.levels.FirstLevel(4), nullptr);
    EXPECT_EQ(c.levels.GetLevel(1, 4), nullptr);
    EXPECT_EQ(c.levels.GetLevel(99, 0), nullptr);
    EXPECT_EQ(LevelData{}.FirstMode(), 0);
}

TEST(Catalogues, AuthoredOpenModeWithoutUnlockedLevelIsOpen) {
    LevelMode mode = testing::Mode(LEVEL_MODE::RACE, 2, false);
    // With no level unlocked, the mode's own flag alone decides the answer here.
    EXPECT_FALSE(mode.IsUnlock());
    mode.Unlock = true;
    EXPECT_TRUE(mode.IsUnlock());
}

TEST(Catalogues, BikeColourSurvivesASaveAndReload) {
    Catalogues c = testing::SmallCatalogues();
    c.bikes.listCars[1].CurrentColor = 4;
    const auto saved = c.bikes.SaveDataList();
    // Bike 1 has no chosen colour, so its record stores the base colour, 2. Bike 2 has base colour
    // 3, which lets the chosen 4 be told apart from a fallback after the reload.
    EXPECT_EQ(saved[0].Color, c.bikes.listCars[0].BaseColor);
    EXPECT_EQ(saved[1].Color, 4);
    Catalogues reloaded = testing::SmallCatalogues();
    reloaded.bikes.UpdateFromSaveData(saved);
    EXPECT_EQ(reloaded.bikes.listCars[0].CurrentColor, reloaded.bikes.listCars[0].BaseColor);
    EXPECT_EQ(reloaded.bikes.listCars[1].CurrentColor, 4);
}

} // namespace
} // namespace game
