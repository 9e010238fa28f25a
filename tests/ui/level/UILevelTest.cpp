/*
 * Checks the level select in two layers: the page, slot and swipe arithmetic on its own, then the
 * screen in a booted game. OpenIn cuts the catalogue to 13 levels, sets the locks and the current
 * level, and then opens the screen through the garage's Drive button, so the screen finds the data
 * in place. While a page slides or bounces isMoved is true and further turns are ignored, so tests
 * wait for it to clear before they turn again. The entrance test opens the screen itself, because
 * OpenIn returns after the buttons have settled.
 */
#include "ui/level/UILevel.h"

#include "engine/ui/DragSurface.h"
#include "engine/ui/Label.h"
#include "tests/ui/level/ScreensWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using game::LevelItem;
using game::UILevel;
using screenstest::ScreensWorld;
namespace levelgrid = game::levelgrid;

TEST(LevelGrid, PagesSlotsAndSwipes) {
    struct PageCase {
        int level, page;
    } pages[] = {{1, 1}, {6, 1}, {7, 2}, {12, 2}, {13, 3}, {0, 1}, {-4, 1}};
    for (auto c : pages)
        EXPECT_EQ(levelgrid::PageOfLevel(c.level), c.page) << c.level;
    struct CountCase {
        int levels, pages;
    } counts[] = {{1, 1}, {6, 1}, {7, 2}, {12, 2}, {13, 3}, {20, 4}, {0, 1}};
    for (auto c : counts)
        EXPECT_EQ(levelgrid::PageCount(c.levels), c.pages) << c.levels;
    EXPECT_EQ(levelgrid::LevelInSlot(1, 0), 1);
    EXPECT_EQ(levelgrid::LevelInSlot(2, 0), 7);
    EXPECT_EQ(levelgrid::LevelInSlot(3, 5), 18);
    struct SwipeCase {
        float from, to;
        int turn;
    } swipes[] = {{100, 115, 0},   {100, 115.5f, -1}, {100, 85, 0},
                  {100, 84.5f, 1}, {100, 400, -1},    {100, 100, 0}};
    for (auto c : swipes)
        EXPECT_EQ(levelgrid::SwipeTurn(c.from, c.to), c.turn) << c.from << " -> " << c.to;
}

// The classic mode cut to 13 levels, the first `open` of them open, the player on `current`, and
// the level select opened from the garage.
UILevel* OpenIn(ScreensWorld& game, int open, int current, bool debug = false) {
    game.Boot();
    game::LevelMode* classic = game.Data().GetMode(0);
    classic->levels.resize(13);
    for (game::LevelModel& level : classic->levels)
        level.Unlock = level.ID <= open;
    game.Data().DebugMode = debug;
    game.Player().currentLevel = current;
    game.garage()->driveButton->Click();
    UILevel* screen = game.Screen<UILevel>();
    EXPECT_TRUE(game.RunUntil([&] { return game.LevelSelectSettled(); }, 5.0));
    return screen;
}

class LevelSelect : public testing::Test {
protected:
    UILevel* Open(int open, int current, bool debug = false) { return OpenIn(game, open, current, debug); }
    int ShownItems(UILevel& screen) const {
        int shown = 0;
        for (std::size_t i = 0; i < screen.levelContent->ChildCount(); ++i)
            shown += screen.levelContent->Child(i)->ActiveSelf() ? 1 : 0;
        return shown;
    }
    // A positive dx drags to the right, toward the previous page. The drag handlers are called
    // directly and no frame passes, so isMoved can be checked straight after.
    void Swipe(UILevel& screen, float dx) {
        PointerEventData e;
        e.position = {500.0f, 400.0f};
        screen.swipeArea->OnBeginDrag(e);
        e.position.x += dx;
        screen.swipeArea->OnDrag(e);
        screen.swipeArea->OnEndDrag(e);
    }
    ScreensWorld game;
};

// Level 7 is the first on page 2, which holds 7 to 12. Its stars are given after the screen has
// opened, so SetLevelData is called again below to bring them onto the button.
TEST_F(LevelSelect, ThirteenLevelsMakeThreePagesAndTheCurrentLevelOpensItsPage) {
    UILevel* screen = Open(7, 7);
    ASSERT_NE(screen, nullptr);
    game.Data().GetLevel(7)->Star = 2;
    EXPECT_EQ(screen->maxPage, 3);
    EXPECT_EQ(screen->currentPage, 2);
    EXPECT_EQ(ShownItems(*screen), 6);
    LevelItem* seven = screen->ItemFor(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_TRUE(seven->Current->ActiveSelf());
    EXPECT_FALSE(screen->ItemFor(8)->Current->ActiveSelf());
    // The slots sit where the grid puts them.
    for (int s = 0; s < 6; ++s) {
        // Three columns 220 apart and two rows 256 apart: slot 4 is column 1, row 1, at (180 +
        // 220, -100 - 256) = (400, -356).
        Vec2 at = screen->levelContent->Child(static_cast<std::size_t>(s))
                      ->GetComponent<RectTransform>()
                      ->anchoredPosition;
        EXPECT_EQ(at, Vec2(180.0f + 220.0f * (s % 3), -100.0f - 256.0f * (s / 3))) << s;
    }
    // Two stars lit, one not.
    seven->SetLevelData(7);
    std::vector<Vec4> colors;
    for (std::size_t j = 0; j < seven->Stars->ChildCount(); ++j)
        colors.push_back(seven->Stars->Child(j)->GetComponentInChildren<Label>(true)->color);
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_EQ(colors[0], seven->starOn.color);
    EXPECT_EQ(colors[1], seven->starOn.color);
    EXPECT_EQ(colors[2], seven->starOff.color);

    // The last page shows one button and hides five; a further next bounces and stays.
    screen->btnNext->Click();
    EXPECT_TRUE(screen->isMoved);
    ASSERT_TRUE(game.RunUntil([&] { return !screen->isMoved; }, 2.0));
    EXPECT_EQ(screen->currentPage, 3);
    EXPECT_EQ(ShownItems(*screen), 1);
    screen->btnNext->Click();
    // Caught in mid-bounce: the content has moved more than 10 to the left, and it must be back at
    // 0 when isMoved clears.
    game.RunFor(0.1);
    EXPECT_LT(screen->levelContent->GetComponent<RectTransform>()->anchoredPosition.x, -10.0f);
    ASSERT_TRUE(game.RunUntil([&] { return !screen->isMoved; }, 2.0));
    EXPECT_EQ(screen->currentPage, 3);
    EXPECT_FLOAT_EQ(screen->levelContent->GetComponent<RectTransform>()->anchoredPosition.x, 0.0f);
}

TEST_F(LevelSelect, SwipesTurnOnePageAndNeverPastTheEnds) {
    UILevel* screen = Open(7, 7);
    ASSERT_NE(screen, nullptr);
    Swipe(*screen, 15.0f); // not far enough
    EXPECT_FALSE(screen->isMoved);
    EXPECT_EQ(screen->currentPage, 2);
    // A swipe to the left turns to the next page; the page stays busy after the finger lifts,
    // so quick swipes in mid-slide change nothing.
    Swipe(*screen, -40.0f);
    EXPECT_TRUE(screen->isMoved);
    game.RunFor(0.1);
    Swipe(*screen, -40.0f);
    screen->btnNext->Click();
    EXPECT_TRUE(screen->isMoved);
    ASSERT_TRUE(game.RunUntil([&] { return !screen->isMoved; }, 2.0));
    EXPECT_EQ(screen->currentPage, 3);
    for (int i = 0; i < 4; ++i) {
        Swipe(*screen, -60.0f);
        ASSERT_TRUE(game.RunUntil([&] { return !screen->isMoved; }, 2.0));
    }
    EXPECT_EQ(screen->currentPage, 3);
    EXPECT_EQ(ShownItems(*screen), 1);
    // Back to the first page, where a swipe to the right bounces.
    for (int i = 0; i < 4; ++i) {
        // From page 3 the first two swipes turn to 2 and 1, and the last two bounce.
        Swipe(*screen, 60.0f);
        ASSERT_TRUE(game.RunUntil([&] { return !screen->isMoved; }, 2.0));
    }
    EXPECT_EQ(screen->currentPage, 1);
    EXPECT_EQ(screen->ItemFor(1)->currentId, 1);
}

TEST_F(LevelSelect, TheEntranceUnfoldsTheButtonsOneAfterAnotherThenSlidesThePlayButtonIn) {
    game.Boot();
    game.Player().currentLevel = 1;
    UILevel* screen = game.Screen<UILevel>();
    bool completed = false;
    // Subscribed before Drive is pressed, so the end of the entrance cannot be missed; it is the
    // zero point for the times below.
    auto sub = screen->onShowCompleted.Subscribe([&] { completed = true; });
    game.garage()->driveButton->Click();
    game.Step();
    ASSERT_TRUE(screen->IsShow());
    for (std::size_t i = 0; i < screen->levelContent->ChildCount(); ++i)
        EXPECT_EQ(screen->levelContent->Child(i)->LocalScale(), Vec3(0.1f, 0.0f, 1.0f));
    RectTransform* race = screen->btnRace->GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(race->anchoredPosition.x, screen->btnRacePos + 600.0f);
    ASSERT_TRUE(game.RunUntil([&] { return completed; }, 2.0));
    // Child k (from 1) starts after 0.2 k s and takes 0.25 s.
    double t = 0.0;
    // Takes a time since the entrance ended and runs just the difference, so the calls must come
    // in rising order.
    auto runTo = [&](double at) {
        game.RunFor(at - t);
        t = at;
    };
    auto scaleY = [&](int k) {
        return screen->levelContent->Child(static_cast<std::size_t>(k - 1))->LocalScale().y;
    };
    // Child 1 unfolds from 0.2 to 0.45 s, child 2 from 0.4 to 0.65 and child 3 from 0.6. At 0.5 s
    // the first is done, the second part way and the third untouched.
    runTo(0.18);
    EXPECT_FLOAT_EQ(scaleY(1), 0.0f);
    runTo(0.5);
    EXPECT_FLOAT_EQ(scaleY(1), 1.0f);
    EXPECT_GT(scaleY(2), 0.0f);
    EXPECT_LT(scaleY(2), 1.0f);
    EXPECT_FLOAT_EQ(scaleY(3), 0.0f);
    // The play button waits 0.2 x 6 + 0.25 s, then slides 0.25 s.
    runTo(1.4);
    // At 1.4 s child 5 (1.0 to 1.25) is done and child 6 (1.2 to 1.45) is still unfolding. The
    // play button leaves at 1.45 and arrives at 1.7, just before the last look at 1.75.
    EXPECT_FLOAT_EQ(race->anchoredPosition.x, screen->btnRacePos + 600.0f);
    EXPECT_FLOAT_EQ(scaleY(5), 1.0f);
    EXPECT_LT(scaleY(6), 1.0f);
    runTo(1.75);
    EXPECT_FLOAT_EQ(scaleY(6), 1.0f);
    EXPECT_FLOAT_EQ(race->anchoredPosition.x, screen->btnRacePos);
}

TEST(LevelSelectLocks, LockedLevelsCannotBeChosenUnlessInDebugMode) {
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "debug" : "normal");
        ScreensWorld game;
        UILevel* screen = OpenIn(game, 3, 3, debug);
        ASSERT_NE(screen, nullptr);
        LevelItem* five = screen->ItemFor(5);
        ASSERT_NE(five, nullptr);
        EXPECT_EQ(five->button->Interactable(), debug);
        EXPECT_EQ(five->Lock->ActiveSelf(), !debug);
        EXPECT_EQ(five->LockIcon->ActiveSelf(), !debug);
        EXPECT_EQ(five->Stars->ActiveSelf(), debug);
        EXPECT_FALSE(five->Current->ActiveSelf());
        // The handler is called directly because the locked button is not interactable; the lock
        // has to hold in the handler too.
        five->OnSelectLevel();
        game.Step();
        EXPECT_EQ(game.Player().currentLevel, debug ? 5 : 3);
        EXPECT_EQ(game::RouteController::Instance()->TransitionRunning(), debug);
    }
}

TEST_F(LevelSelect, ThePlayButtonStartsOnlyAnOpenLevel) {
    // The player is put on level 5 with three levels open, so the play button meets a locked
    // level.
    UILevel* screen = Open(3, 5);
    ASSERT_NE(screen, nullptr);
    screen->raceButton->Click();
    game.Step();
    EXPECT_FALSE(game::RouteController::Instance()->TransitionRunning());
    EXPECT_EQ(game.ToastText(), "This level is locked. Finish the one before it first.");
    // Tapping an open level chooses it and rides it.
    screen->ItemFor(2)->button->Click();
    EXPECT_EQ(game.Player().currentLevel, 2);
    ASSERT_TRUE(game.RunUntil([&] { return game.controller->IsPlay(); }, 15.0));
    EXPECT_EQ(game.Data().CurrentLevel()->ID, 2);
}

TEST_F(LevelSelect, MissingModesAndGapsInTheLevelsHideTheirSlots) {
    game.Boot();
    game::LevelMode* classic = game.Data().GetMode(0);
    classic->levels.resize(9);
    // Index 7 is level 8. Taking it out leaves eight entries, and eight levels make two pages.
    classic->levels.erase(classic->levels.begin() + 7); // no level 8
    game.Player().currentLevel = 7;
    game.garage()->driveButton->Click();
    ASSERT_TRUE(game.RunUntil([&] { return game.LevelSelectSettled(); }, 5.0));
    UILevel* screen = game.Screen<UILevel>();
    // Eight levels: two pages, the second holding 7 and the slot of the missing 8, hidden.
    EXPECT_EQ(screen->maxPage, 2);
    EXPECT_NE(screen->ItemFor(7), nullptr);
    EXPECT_EQ(screen->ItemFor(8), nullptr);
    EXPECT_EQ(ShownItems(*screen), 1);
    // A profile on a mode the catalogue lacks: an empty grid, no crash.
    screen->OnClose();
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 3.0));
    game.RunFor(0.5);
    game.Player().currentMode = 9;
    // The same screen object is shown again, so it must look up the mode afresh: mode 9 is not
    // found, and the buttons of the first opening must not linger.
    game::UIManager::ShowPopup<UILevel>(true);
    game.RunFor(1.0);
    EXPECT_EQ(screen->CurrentMode, nullptr);
    EXPECT_EQ(ShownItems(*screen), 0);
    screen->NextPage();
    game.RunFor(1.0);
    EXPECT_EQ(screen->currentPage, 1);
}

} // namespace
