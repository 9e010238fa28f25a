/*
 * Tests how further modes are opened and entered: the rule that decides whether a mode is
 * playable, the list of modes, the announcement of a new one, and the notice that returns the
 * player to level one. Screens are opened through the garage seams or the popup manager, and the
 * tests then follow the player's mode and level, the screens that appear and, in places, the save
 * file read back from disk.
 */
#include "ui/level/UIWorldClass.h"

#include "data/FileDataHelper.h"
#include "engine/ui/Label.h"
#include "shell/ShellSeams.h"
#include "tests/ui/level/ScreensWorld.h"
#include "ui/level/UILevel.h"

#include <gtest/gtest.h>

namespace {

using game::LevelMode;
using game::PRICE_TYPE;
using game::UIUnlockMode;
using game::UIWorldClass;
using game::UIWorldTheme;
using screenstest::ScreensWorld;

// An open mode is playable whatever its price. A closed one needs the LEVEL type, a price above
// zero and a total that reaches it: with a price of 20, a total of 19 is refused and 20 is enough.
TEST(ModeRule, AModeIsPlayableWhenOpenOrWhenEnoughLevelsAreOpen) {
    struct Case {
        bool unlock;
        PRICE_TYPE type;
        int price, total;
        bool playable;
    } cases[] = {
        {true, PRICE_TYPE::FREE, 0, 0, true},
        {false, PRICE_TYPE::LEVEL, 20, 19, false},
        {false, PRICE_TYPE::LEVEL, 20, 20, true},
        {false, PRICE_TYPE::LEVEL, 20, 35, true},
        {false, PRICE_TYPE::FREE, 0, 99, false},
        {false, PRICE_TYPE::GOLD, 10, 99, false},
        // No level count opens a mode without a price: it opens at the end of the one before.
        {false, PRICE_TYPE::LEVEL, 0, 99, false},
    };
    for (const Case& c : cases) {
        LevelMode mode;
        mode.Unlock = c.unlock;
        mode.UnlockType = c.type;
        mode.Price = c.price;
        EXPECT_EQ(game::ModePlayable(mode, c.total), c.playable) << c.price << " at " << c.total;
    }
}

// Each test gets a fresh world but has to call Boot itself before using the helpers, since both
// work on the game's data or seams.
class WorldClass : public testing::Test {
protected:
    // Sets the flag both ways, so levels of mode 0 above the count are closed again even if the
    // profile had them open. Other modes are left as they are.
    void OpenLevels(int count) {
        for (game::LevelModel& level : game.Data().GetMode(0)->levels)
            level.Unlock = level.ID <= count;
    }
    // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function
    // that returns one. A timeout is therefore recorded but does not stop the test, which is why
    // callers check the pointer.
    UIWorldClass* Show() {
        game::Seams(*game.world).garage.openWorldClass();
        EXPECT_TRUE(game.RunUntil([&] { return game.Shown<UIWorldClass>(); }, 3.0));
        return game.Screen<UIWorldClass>();
    }
    ScreensWorld game;
};

TEST_F(WorldClass, ListsCandyAndVillageWithTheirProgressOrRequirement) {
    game.Boot();
    OpenLevels(10); // CANDY asks for 10, VILLAGE for 20
    UIWorldClass* screen = Show();
    ASSERT_NE(screen, nullptr);
    UIWorldTheme* candy = screen->EntryFor(1);
    UIWorldTheme* village = screen->EntryFor(2);
    ASSERT_NE(candy, nullptr);
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(candy->txtName->Text(), "Candy Land");
    EXPECT_TRUE(candy->btnRace->GetObject().ActiveSelf());
    // Race button and requirement exclude each other: ten open levels meet CANDY's price exactly,
    // while VILLAGE at 20 still shows what it asks for.
    EXPECT_FALSE(candy->Required->ActiveSelf());
    EXPECT_FALSE(village->btnRace->GetObject().ActiveSelf());
    EXPECT_TRUE(village->Required->ActiveSelf());
    EXPECT_EQ(village->txtRequired->Text(), "Unlock at level 20");
    EXPECT_FALSE(candy->imgBG->picture.Empty());
    // Shown again: the race button is still hooked once.
    const std::size_t handlers = candy->btnRace->onClick.HandlerCount();
    screen->OnClose();
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 3.0));
    game.RunFor(0.5);
    Show();
    // Hooking the button again on each showing would raise this count, and one click would then
    // start the race twice.
    EXPECT_EQ(candy->btnRace->onClick.HandlerCount(), handlers);
}

TEST_F(WorldClass, AnEntryExistsExactlyWhenItsModeDoes) {
    game.Boot();
    // Removed before the first showing, so the list is built without mode 2. Erasing moves the
    // later modes down, so pointers to modes must be taken after this, not before.
    auto& modes = game.Data().levels.Modes;
    modes.erase(std::remove_if(modes.begin(), modes.end(), [](const LevelMode& m) { return m.ID == 2; }),
                modes.end());
    UIWorldClass* screen = Show();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->EntryFor(1), nullptr);
    EXPECT_TRUE(screen->EntryFor(1)->GetObject().ActiveSelf());
    EXPECT_EQ(screen->EntryFor(2), nullptr);
    // The entry is absent, not merely hidden: a hidden one would still count as a child.
    EXPECT_EQ(screen->Content->ChildCount(), 1u);
}

TEST_F(WorldClass, AModePlayableByTheTotalIsOpenedAndSavedBeforeItsLevelSelect) {
    game.Boot();
    // Twelve is above CANDY's price of 10, yet the mode itself is still closed, as the assertion
    // below confirms. The race button thus has to open it by the total.
    OpenLevels(12);
    LevelMode* candy = game.Data().GetMode(1);
    ASSERT_FALSE(candy->IsUnlock());
    UIWorldClass* screen = Show();
    screen->EntryFor(1)->btnRace->Click();
    EXPECT_TRUE(candy->levels[0].Unlock);
    EXPECT_EQ(game.Player().currentMode, 1);
    EXPECT_EQ(game.Player().currentLevel, 1);
    // Read from disk right after the click, before any more time runs, so the save must be made by
    // the click itself and not by a later screen change. The fixed date keeps the load independent
    // of the machine's clock.
    game::ProfileLoad saved =
        game::FileDataHelper::Load(game.Data().SavePath(), game::DateTime::FromUtc(2026, 12, 23, 9, 0, 0));
    ASSERT_TRUE(saved.profile);
    // Turns true if any saved level is the open CANDY 1, wherever it stands in the list.
    bool savedOpen = false;
    for (const game::LevelModelSave& level : saved.profile->levelData)
        savedOpen |= level.Mode == game::LEVEL_MODE::CANDY && level.ID == 1 && level.Unlock;
    EXPECT_TRUE(savedOpen);
    // Its level select opens on CANDY 1, which starts.
    ASSERT_TRUE(game.RunUntil([&] { return game.LevelSelectSettled(); }, 5.0));
    game::UILevel* select = game.Screen<game::UILevel>();
    // Compared by address: the level select must work on the data manager's own mode object, not
    // on a copy.
    EXPECT_EQ(select->CurrentMode, candy);
    select->raceButton->Click();
    ASSERT_TRUE(game.RunUntil([&] { return game.controller->IsPlay(); }, 15.0));
}

TEST_F(WorldClass, TheAnnouncementShowsTheNewModeOnceAndRacesIt) {
    game.Boot();
    game.Data().levels.UnlockMode(1, false);
    // The pending announcement lives in these two fields. They are set before the screen is asked
    // for, and showing it clears both, so the same mode is not announced twice.
    game.Data().modeToUnlock = 1;
    game.Data().isUnlockMode = true;
    game::Seams(*game.world).garage.showUnlockMode();
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UIUnlockMode>(); }, 3.0));
    UIUnlockMode* screen = game.Screen<UIUnlockMode>();
    EXPECT_EQ(screen->ModeUnlocked, game.Data().GetMode(1));
    EXPECT_EQ(game.Data().modeToUnlock, 0);
    EXPECT_FALSE(game.Data().isUnlockMode);
    EXPECT_EQ(screen->txtName->Text(), "Candy Land");
    ASSERT_FALSE(screen->imgBg->picture.Empty());
    // A copy, so the later comparison is against the first picture's values and not the live
    // picture with itself.
    const std::vector<float> heights = screen->imgBg->picture.heights;

    // A second showing has nothing to announce: the picture stays, and Race goes to the garage.
    screen->OnClose();
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 3.0));
    game.RunFor(0.5);
    game::Seams(*game.world).garage.showUnlockMode();
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UIUnlockMode>(); }, 3.0));
    EXPECT_EQ(screen->ModeUnlocked, nullptr);
    EXPECT_EQ(screen->imgBg->picture.heights, heights);
    // With no mode held by the screen there is nothing to enter, so no ride may start.
    screen->btnRace->Click();
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 3.0));
    EXPECT_FALSE(game.controller->IsPlay());
    game.RunFor(0.5);

    // Announced again with a mode: Race enters it and starts its first level.
    game.Data().modeToUnlock = 1;
    // Only the mode number was set again; the flag is still false from the first showing. The
    // number alone is enough for the screen to find its mode.
    game::Seams(*game.world).garage.showUnlockMode();
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UIUnlockMode>(); }, 3.0));
    screen->btnRace->Click();
    ASSERT_TRUE(game.RunUntil([&] { return game.controller->IsPlay(); }, 15.0));
    EXPECT_EQ(game.Player().currentMode, 1);
    EXPECT_EQ(game.Player().currentLevel, 1);
}

TEST_F(WorldClass, TheNoticePutsThePlayerBackOnLevelOneAndGoesToTheGarage) {
    game.Boot();
    // Any level other than 1 would do; it makes the reset visible.
    game.Player().currentLevel = 5;
    game::UIManager::ShowPopup<game::UINotify>(true);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<game::UINotify>(); }, 3.0));
    game.Screen<game::UINotify>()->btnDone->Click();
    // Checked without running time: the reset and its save belong to the click, and the garage
    // follows later.
    EXPECT_EQ(game.Player().currentLevel, 1);
    game::ProfileLoad saved =
        game::FileDataHelper::Load(game.Data().SavePath(), game::DateTime::FromUtc(2026, 12, 23, 9, 0, 0));
    ASSERT_TRUE(saved.profile);
    EXPECT_EQ(saved.profile->currentLevel, 1);
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 10.0));
}

} // namespace
