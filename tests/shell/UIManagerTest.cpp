/*
 * Drives the popup manager through showing, hiding, history and the back key, with three popups
 * that register from the container. Requests go through static calls that find a popup by its
 * type, and the popup then moves in or out over several frames. The tests therefore run the world
 * for a while between requests: a popup refuses to hide while it moves, and a step taken too early
 * would test that refusal instead. History is kept when useStack is switched on before the shows.
 */
#include "shell/UIManager.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "shell/ShellSeams.h"
#include "tests/shell/PopupTestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using game::MoveDirection;
using game::UIManager;
using shelltest::NeverRegistered;
using shelltest::PopupA;
using shelltest::PopupB;
using shelltest::PopupC;
using shelltest::PopupTestWorld;

namespace {
class UIManagerTest : public ::testing::Test, public PopupTestWorld {};
} // namespace

// A lookup by type also accepts derived types and returns the first match in registration order,
// so the order of the popups in the container decides what a base type finds.
TEST_F(UIManagerTest, ThePopupsOfTheContainerRegisterInOrderAndTypeQueriesTakeTheFirst) {
    ASSERT_EQ(UIManager::PopupList().size(), 3u);
    EXPECT_EQ(UIManager::GetUI<PopupA>(), a);
    EXPECT_EQ(UIManager::GetUI<PopupB>(), b) << "C derives from B, but B registered first";
    EXPECT_EQ(UIManager::GetUI<PopupC>(), c);
    EXPECT_EQ(UIManager::GetUI<NeverRegistered>(), nullptr);
}

TEST_F(UIManagerTest, GetPosByPlacesAPopupJustOutOfSight) {
    struct Case {
        MoveDirection direction;
        Vec2 expected;
    } cases[] = {
        {MoveDirection::BottomScreenEdge, {0.0f, -1160.0f}}, // 1920 / 2 + 400 x 0.5
        {MoveDirection::TopScreenEdge, {0.0f, 1160.0f}},
        {MoveDirection::RightScreenEdge, {940.0f, 0.0f}}, // 1080 / 2 + 800 x 0.5
        {MoveDirection::LeftScreenEdge, {-940.0f, 0.0f}},
        {MoveDirection::ParentPosition, {0.0f, 0.0f}},
    };
    a->GetObject().SetActive(true); // laid out like a shown popup
    ui->LayoutAll();
    for (auto& c : cases)
        EXPECT_EQ(UIManager::GetPosBy(a->Rect(), c.direction), c.expected) << static_cast<int>(c.direction);

    // The offset is half the parent plus the popup's size times its pivot. With the pivot at the
    // top left that gives 960 + 400 x 1 = 1360 downwards and 540 + 800 x 0 = 540 to the right.
    a->Rect().pivot = {0.0f, 1.0f};
    ui->LayoutAll();
    EXPECT_EQ(UIManager::GetPosBy(a->Rect(), MoveDirection::BottomScreenEdge), Vec2(0.0f, -1360.0f));
    EXPECT_EQ(UIManager::GetPosBy(a->Rect(), MoveDirection::RightScreenEdge), Vec2(540.0f, 0.0f));

    // The capture must exist before the call to catch its message. A direction outside the enum
    // yields the zero position and a log line.
    LogCapture capture;
    EXPECT_EQ(UIManager::GetPosBy(a->Rect(), static_cast<MoveDirection>(42)), Vec2(0.0f));
    EXPECT_TRUE(capture.Contains(
        "[UIManager] This should not happen! DoMoveIn in UIAnimator went to the default setting!"));
}

TEST_F(UIManagerTest, HideAllShowsTheRequestedPopupNowAndSendsTheOthersOutInTheSameFrame) {
    a->Show();
    b->Show();
    // 0.4 s lets both entrances finish; otherwise A and B would refuse to leave at once.
    RunFor(0.4);
    UIManager::ShowPopup<PopupC>(true);
    EXPECT_TRUE(a->IsLeaving());
    EXPECT_TRUE(b->IsLeaving());
    EXPECT_TRUE(c->Animating()) << "shown at once with no delay";
    RunFor(0.4);
    EXPECT_FALSE(Visible(a));
    EXPECT_FALSE(Visible(b));
    EXPECT_TRUE(c->IsShow());
}

TEST_F(UIManagerTest, ADelayOfMinusOneShowsAfter0175OfGameTime) {
    a->Show();
    RunFor(0.4);
    double asked = world.Time().TimeSinceStart();
    double shownAt = -1;
    // The callback notes the game time at which it runs. A leaves immediately, and only the
    // entrance of B is held back.
    UIManager::ShowPopup<PopupB>([&] { shownAt = world.Time().TimeSinceStart(); }, {}, -1.0f, true);
    EXPECT_TRUE(a->IsLeaving());
    EXPECT_FALSE(b->Animating());
    RunFor(0.6);
    EXPECT_NEAR(shownAt - asked, 0.175, 2 * Frame);

    // The overload with a bare -1 means the same.
    UIManager::ShowPopup<PopupA>(-1);
    // A finished its exit during the 0.6 s above, so standing still here means that its new
    // entrance is waiting.
    EXPECT_FALSE(a->Animating());
    RunFor(0.6);
    EXPECT_TRUE(a->IsShow());
}

TEST_F(UIManagerTest, AnOverlayIsDeferredAFrameAndHidesNothing) {
    a->Show();
    RunFor(0.4);
    UIManager::ShowPopup<PopupB>(false);
    EXPECT_FALSE(b->Animating()) << "even a delay of 0 waits for the next frame";
    Step();
    EXPECT_TRUE(b->Animating());
    RunFor(0.4);
    EXPECT_TRUE(a->IsShow());
    EXPECT_TRUE(b->IsShow());
    EXPECT_TRUE(manager->PopupStack.empty());
}

TEST_F(UIManagerTest, TheHistoryStackShowsThePreviousScreenAgain) {
    // The stack goes from [A], still [A] after the repeated show, to [A, C]. Hiding the top one
    // takes C off and brings A back, which leaves [A].
    manager->useStack = true;
    UIManager::ShowPopup<PopupA>(true);
    RunFor(0.4);
    UIManager::ShowPopup<PopupA>(true);
    RunFor(0.4);
    EXPECT_EQ(manager->PopupStack.size(), 1u) << "showing A twice pushes it once";
    UIManager::ShowPopup<PopupC>(true);
    RunFor(0.4);
    ASSERT_EQ(manager->PopupStack.size(), 2u);
    bool hidden = false;
    EXPECT_TRUE(UIManager::HidePopup([&] { hidden = true; }, true));
    RunFor(0.6);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(Visible(c));
    EXPECT_TRUE(a->IsShow());
    EXPECT_EQ(manager->PopupStack, std::vector<game::PopupBase*>{a});
}

TEST_F(UIManagerTest, UnregisteredTypesHideEverythingOrNothing) {
    a->Show();
    RunFor(0.4);
    // The request to hide the others is carried out although there is nothing to show in their
    // place.
    UIManager::ShowPopup<NeverRegistered>(true);
    RunFor(0.4);
    EXPECT_FALSE(Visible(a));

    bool called = false;
    // With no popup of that type the call returns false and drops the callback, so a caller can't
    // count on the callback to continue.
    EXPECT_FALSE(UIManager::HidePopup<NeverRegistered>([&] { called = true; }));
    RunFor(0.4);
    EXPECT_FALSE(called);
}

TEST_F(UIManagerTest, APopupOutsideTheContainerRegistersOnItsFirstShowAndLeavesWhenDestroyed) {
    // Its parent is the manager's object and not the container, so nothing registers it until Show
    // does.
    auto* outside = Add<NeverRegistered>("Outside", managerObject);
    EXPECT_FALSE(UIManager::IsRegistered(outside));
    outside->Show();
    EXPECT_EQ(UIManager::GetUI<NeverRegistered>(), outside);
    World::Destroy(&outside->GetObject());
    // The registry is read a frame after Destroy, once the popup has gone.
    Step();
    EXPECT_EQ(UIManager::GetUI<NeverRegistered>(), nullptr);
    UIManager::ShowPopup<PopupA>(true); // walks the registry: nothing dangling in it
    RunFor(0.4);
    EXPECT_TRUE(a->IsShow());
}

TEST_F(UIManagerTest, AHideRefusedWhileMovingNeverRunsItsCallback) {
    a->Show();
    bool called = false;
    // The refused callback is dropped, not kept for later: 0.6 s on, A has arrived and the flag is
    // still false. The same request then succeeds.
    EXPECT_FALSE(UIManager::HidePopup<PopupA>([&] { called = true; }));
    RunFor(0.6);
    EXPECT_FALSE(called);
    EXPECT_TRUE(UIManager::HidePopup<PopupA>([&] { called = true; }));
    RunFor(0.6);
    EXPECT_TRUE(called);
}

TEST_F(UIManagerTest, EscapeGoesBackThroughTheHistoryUnlessTheBackSeamTakesIt) {
    auto* input = world.AddSystem<InputSystem>();
    manager->useStack = true;
    UIManager::ShowPopup<PopupA>(true);
    RunFor(0.4);
    UIManager::ShowPopup<PopupC>(true);
    RunFor(0.4);
    // Held for one frame and then released, so the key counts as one press and goes back one
    // screen.
    input->Get().InjectKey(SDL_SCANCODE_ESCAPE, true);
    Step();
    input->Get().InjectKey(SDL_SCANCODE_ESCAPE, false);
    RunFor(0.6);
    EXPECT_TRUE(a->IsShow());
    EXPECT_FALSE(Visible(c));
    EXPECT_FALSE(manager->Back()) << "nothing left to go back to";

    int taken = 0;
    // The seam is asked before the history: Back returns true here although the stack has no
    // earlier screen.
    game::Seams(world).onBack = [&] { return ++taken > 0; };
    EXPECT_TRUE(manager->Back());
    EXPECT_EQ(taken, 1);
}

TEST_F(UIManagerTest, APopupStillArrivingWhenAnotherIsShownLeavesOnceItHasArrived) {
    a->Show();
    // Two frames in, A is still arriving, so the manager has to remember the hide and carry it out
    // later.
    Step(2);
    UIManager::ShowPopup<PopupC>(true);
    EXPECT_FALSE(a->IsLeaving()) << "the popup itself refuses while it moves";
    RunFor(0.8);
    EXPECT_FALSE(Visible(a)) << "but the manager sends it out once it has arrived";
    EXPECT_TRUE(c->IsShow());
    EXPECT_TRUE(UIManager::PendingHides().empty());

    // Asked for again before it could leave: it stays.
    c->Hide();
    RunFor(0.4);
    a->Show();
    Step(2);
    // This marks A to leave on arrival, and the next call takes the mark away again, so A stays.
    UIManager::ShowPopup<PopupB>(true);
    UIManager::ShowPopup<PopupA>(true);
    RunFor(0.8);
    EXPECT_TRUE(a->IsShow());
}
