/*
 * Follows one popup through its entrance and exit, reading its position, alpha and visibility as
 * simulated frames go by. The world from PopupTestWorld supplies the popup, its parent container
 * and the recorded hook calls. Most tests start a transition, run 0.4 s, which is longer than
 * either transition takes, and look at the result. Others act in the middle of one, where a new
 * request is refused or the parent is switched off.
 */
#include "shell/PopupBase.h"

#include "engine/ui/FadeGroup.h"
#include "tests/shell/PopupTestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using shelltest::PopupTestWorld;

namespace {
// GoogleTest builds a new fixture object for each test, so every test gets a fresh world with its
// popups hidden.
class PopupBaseTest : public ::testing::Test, public PopupTestWorld {};
} // namespace

TEST_F(PopupBaseTest, EntranceSlidesUpFromBelowTheScreenInAQuarterSecondAndTheExitTakes0175) {
    ASSERT_TRUE(a->Show());
    // Half the screen height plus half the popup's, 1920 / 2 + 400 / 2 = 1160, puts its top edge
    // exactly on the bottom edge of the screen.
    EXPECT_EQ(a->Rect().anchoredPosition, Vec2(0.0f, -1160.0f));
    Step(); // the tween takes its first step on the next frame
    double start = Now();
    // Half of the 0.25 s entrance; about 1160 * 0.125 = 145 units are still to go by then.
    RunFor(0.125);
    // Ease-out cubic: half the time covers seven eighths of the way.
    EXPECT_NEAR(a->Rect().anchoredPosition.y, -1160.0f * 0.125f, 40.0f);
    EXPECT_TRUE(a->Animating());
    ASSERT_TRUE(a->Animating());
    while (a->Animating())
        Step();
    EXPECT_NEAR(Now() - start, 0.25, 2 * Frame);
    EXPECT_EQ(a->Rect().anchoredPosition, Vec2(0.0f));
    EXPECT_TRUE(a->IsShow());

    ASSERT_TRUE(a->Hide());
    start = Now();
    while (a->Animating())
        Step();
    // The clock starts at the Hide call here, one frame before the tween's first step, hence the
    // added frame.
    EXPECT_NEAR(Now() - start, 0.175 + Frame, 2 * Frame);
    EXPECT_FALSE(Visible(a));
    EXPECT_FALSE(a->IsShow());
    EXPECT_EQ(a->Rect().anchoredPosition, Vec2(0.0f, -1160.0f));
}

TEST_F(PopupBaseTest, RequestsDuringATransitionAreRefusedAndSaySo) {
    ASSERT_TRUE(a->Show());
    EXPECT_FALSE(a->Hide()) << "hide right after show is ignored";
    EXPECT_FALSE(a->Show());
    RunFor(0.4);
    EXPECT_TRUE(Visible(a));
    EXPECT_TRUE(a->IsShow());
}

TEST_F(PopupBaseTest, HideRunsTheShowsHideCallbackThenTheEventThenItsOwn) {
    std::vector<std::string> order;
    auto sub = a->onHideCompleted.Subscribe([&] { order.push_back("event"); });
    // The first two callbacks have run by the time the entrance is over; the third is kept until
    // the popup is hidden.
    a->Show([&] { order.push_back("a"); }, [&] { order.push_back("b"); }, [&] { order.push_back("c"); });
    RunFor(0.4);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    ASSERT_TRUE(a->Hide([&] { order.push_back("d"); }));
    // A refused call drops its callback too, so "second d" must never turn up in the list.
    EXPECT_FALSE(a->Hide([&] { order.push_back("second d"); }));
    RunFor(0.4);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "event", "d"}));
    // c was forgotten: the next hide does not run it again.
    a->Show();
    RunFor(0.4);
    a->Hide();
    RunFor(0.4);
    // Five entries from the first round and one more "event", since the subscription lasts while c
    // and d were good for one hide.
    EXPECT_EQ(order.size(), 6u);
}

TEST_F(PopupBaseTest, EntranceDelayPostponesShowStart) {
    a->timeDelayIn = 0.5f;
    double shownAt = Now();
    a->Show();
    RunFor(1.0);
    EXPECT_NEAR(a->showStartAt - shownAt, 0.5, 2 * Frame);
}

TEST_F(PopupBaseTest, TransitionsRunOnRealTimeWhileTheGameClockIsStopped) {
    // Stops scaled time only. RunFor counts real time, so its loop still ends.
    world.Time().SetTimeScale(0.0f);
    a->Show();
    RunFor(0.4);
    EXPECT_EQ(a->Rect().anchoredPosition, Vec2(0.0f));
    EXPECT_FALSE(a->Animating());
    a->Hide();
    RunFor(0.4);
    EXPECT_FALSE(Visible(a));
}

TEST_F(PopupBaseTest, AFadingPopupFadesInPlace) {
    a->animationIn = game::PopupAnim::FadeIn;
    a->positionStart = game::MoveDirection::ParentPosition;
    ASSERT_TRUE(a->Fades());
    a->Show();
    EXPECT_FLOAT_EQ(a->Fade().Alpha(), 0.0f);
    RunFor(0.4);
    EXPECT_FLOAT_EQ(a->Fade().Alpha(), 1.0f);
    EXPECT_EQ(a->Rect().anchoredPosition, Vec2(0.0f));
    a->Hide();
    RunFor(0.4);
    EXPECT_FLOAT_EQ(a->Fade().Alpha(), 0.0f);
    EXPECT_EQ(a->Rect().anchoredPosition, Vec2(0.0f));
    EXPECT_FALSE(Visible(a));
}

TEST_F(PopupBaseTest, SwitchedOffMidTransitionItCanStillBeShownAgain) {
    a->Show();
    // Three frames are 0.05 s, well inside the 0.25 s entrance.
    Step(3);
    container->SetActive(false); // its parent was hidden from outside
    // Being switched off has to end the transition; if it still counted as running, the Show below
    // would be refused.
    EXPECT_FALSE(a->Animating());
    EXPECT_FALSE(a->IsShow());
    container->SetActive(true);
    EXPECT_TRUE(a->Show());
    RunFor(0.4);
    EXPECT_TRUE(a->IsShow());
    EXPECT_EQ(a->Rect().anchoredPosition, Vec2(0.0f));
}

TEST_F(PopupBaseTest, ShowingAShownPopupReplaysItsEntrance) {
    a->Show();
    RunFor(0.4);
    int starts = log.Count("A ShowStart");
    ASSERT_TRUE(a->Show());
    // Show itself puts the popup back at its starting place, before any frame has run.
    EXPECT_EQ(a->Rect().anchoredPosition, Vec2(0.0f, -1160.0f));
    RunFor(0.4);
    EXPECT_EQ(log.Count("A ShowStart"), starts + 1);
}
