/*
 * Checks what a toast does with a new text in each phase of its life. While it arrives only the
 * text changes, when fully shown it starts over, and while it leaves the request is queued until
 * it is gone. Its life is a 3 s wait followed by a 0.175 s exit, both on the game clock, and the
 * tests measure it by stepping frames until the toast is no longer visible.
 */
#include "shell/UIToast.h"

#include "engine/ui/Label.h"
#include "tests/shell/PopupTestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using game::UIToast;
using shelltest::PopupTestWorld;

namespace {
class UIToastTest : public ::testing::Test, public PopupTestWorld {
protected:
    void SetUp() override {
        Object* o = world.CreateObject("UIToast", container);
        o->AddComponent<RectTransform>()->Place({0.5f, 1.0f}, {900.0f, 150.0f}, Vec2(0.0f), Vec2(0.5f, 1.0f));
        // Switched off before the component is added, so the toast starts hidden and has its
        // positions and label before the first Show.
        o->SetActive(false);
        toast = o->AddComponent<UIToast>();
        toast->positionStart = game::MoveDirection::TopScreenEdge;
        toast->positionOut = game::MoveDirection::TopScreenEdge;
        toast->text = world.CreateObject("Text", o)->AddComponent<Label>();
        ui->LayoutAll();
    }
    // Game seconds until the toast has fully left, or -1.
    double TimeUntilGone(double limit = 10.0) {
        double start = world.Time().TimeSinceStart();
        // Both the result and the limit are game time, so the time scale must be above zero or the
        // loop would not end.
        while (Visible(toast)) {
            if (world.Time().TimeSinceStart() - start > limit)
                return -1;
            Step();
        }
        return world.Time().TimeSinceStart() - start;
    }
    UIToast* toast = nullptr;
};
} // namespace

TEST_F(UIToastTest, ASecondToastReplacesTheFirstAndRestartsTheWait) {
    toast->Show("first");
    // Uses up 1 s of the first wait. Without a restart the toast would be gone about 2.175 s after
    // the second request.
    RunFor(1.0);
    toast->Show("second");
    EXPECT_EQ(toast->text->Text(), "second");
    EXPECT_TRUE(toast->Animating()) << "fully shown, so the entrance replays";
    // Leaves 3 s after the second request, then takes its 0.175 s exit.
    double gone = TimeUntilGone();
    EXPECT_NEAR(gone, 3.0 + 0.175, 3 * Frame);
}

TEST_F(UIToastTest, ARequestDuringTheEntranceOnlyChangesTheText) {
    toast->Show("first");
    Step(3);
    toast->Show("second");
    EXPECT_EQ(toast->text->Text(), "second");
    double gone = TimeUntilGone();
    // The second request came three frames after the first, so this tolerance holds whichever of
    // the two the wait is counted from.
    EXPECT_NEAR(gone, 3.0 + 0.175, 3 * Frame);
}

TEST_F(UIToastTest, ARequestWhileTheToastLeavesWaitsAndThenComesIn) {
    toast->Show("first");
    // 3.05 s lies between the end of the wait at 3 s and the end of the exit at 3.175 s.
    RunFor(3.05); // the exit is under way
    ASSERT_TRUE(toast->IsLeaving());
    toast->Show("second");
    EXPECT_EQ(toast->text->Text(), "first") << "never written on a leaving toast";
    EXPECT_TRUE(toast->HasQueued());
    RunFor(0.6);
    EXPECT_TRUE(toast->IsShow());
    EXPECT_EQ(toast->text->Text(), "second");
    EXPECT_FALSE(toast->HasQueued());
    double gone = TimeUntilGone();
    EXPECT_GT(gone, 2.5);
    EXPECT_LT(gone, 3.3);
}

TEST_F(UIToastTest, TheWaitIsOnTheGameClock) {
    toast->Show("paused");
    RunFor(0.5);
    world.Time().SetTimeScale(0.0f);
    RunFor(5.0);
    EXPECT_TRUE(toast->IsShow()) << "a toast under a full-screen ad stays until the ad closes";
    world.Time().SetTimeScale(1.0f);
    // Only 0.5 s of game time had passed before the pause, so about 2.7 s remain.
    EXPECT_GT(TimeUntilGone(), 2.0);
}
