// The reward screens drawn offscreen through the real boot from the shared screenshot table: the
// daily calendar, the wheel mid-spin, the lucky cards and the lucky board, written to the temp
// folder ($TMPDIR/crestline-shots) to be looked at.

#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIImage.h"
#include "tests/ui/Screenshots.h"
#include "ui/rewards/RewardRules.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using screenstest::ScreensWorld;

// Turns a point on a drawn widget into the colour the shot holds there, so the tests below can
// judge looks by channel. The rect's centre plus offset is in canvas units, 1080 to the screen
// height, and scale brings it to pixels. Canvas y grows upward while image rows count down, hence
// the subtraction: in a 540 pixel high window the scale is 0.5, and canvas (200, 300) reads column
// 100, row 540 - 150 = 390.
glm::u8vec4 PixelAt(ScreensWorld& game, const Image& frame, RectTransform& rect, Vec2 offset = Vec2(0.0f)) {
    Vec2 c = rect.CanvasRect().Center() + offset;
    const float scale = game.ui->PixelSize().y / 1080.0f;
    return frame.At(static_cast<int>(c.x * scale), static_cast<int>(game.ui->WindowSize().y - c.y * scale));
}

TEST(RewardScreenShots, TheCalendarShowsClaimedTodayAndLockedDays) {
    Log::SetConsole(false);
    shelltest::ShellWorldDef def = shots::OffscreenDef();
    ASSERT_NE(def.video, nullptr);
    ScreensWorld game({}, false, def);
    Image frame = shots::Shoot(game, shots::Row("daily"));
    auto* daily = game.Screen<game::UIDaily>();
    ASSERT_EQ(daily->Items().size(), 7u);
    // Day 1 wears the green tick, day 3 (today) the accent, day 5 the locked slate.
    glm::u8vec4 ticked = PixelAt(game, frame, daily->Items()[0]->imgTick->GetRect());
    EXPECT_GT(ticked.y, ticked.x) << "green tick";
    // A negative y offset moves down the canvas, so this samples the background 100 units below
    // the entry's centre.
    glm::u8vec4 today = PixelAt(game, frame, daily->Items()[2]->imgBg->GetRect(), {0.0f, -100.0f});
    EXPECT_GT(today.x, 200) << "orange";
    EXPECT_LT(today.z, 120);
    glm::u8vec4 locked = PixelAt(game, frame, daily->Items()[4]->imgBg->GetRect(), {0.0f, -100.0f});
    EXPECT_LT(locked.x, 90) << "slate";
}

TEST(RewardScreenShots, TheWheelTurnsAndThePointerSitsOnTop) {
    Log::SetConsole(false);
    shelltest::ShellWorldDef def = shots::OffscreenDef();
    ASSERT_NE(def.video, nullptr);
    {
        // The block destroys this world before the next one is booted for the reward shot.
        ScreensWorld game({}, false, def);
        shots::Shoot(game, shots::Row("wheel"));
        auto* gacha = game.Screen<game::UIGacha>();
        auto* wheel = dynamic_cast<game::UILuckyWheel*>(gacha->luckyGacha);
        ASSERT_NE(wheel, nullptr);
        EXPECT_TRUE(wheel->IsSpinning());
        // The wheel turns toward negative angles, so "smaller" means "further". Being below -360
        // and still above the final angle proves more than one full turn is done and the winner is
        // not reached yet.
        EXPECT_LT(wheel->Angle(), -360.0f);
        EXPECT_GT(wheel->Angle(), wheel->FinalAngleOfSpin());
    }

    // The win, turned over on its card.
    ScreensWorld won({}, false, def);
    shots::Shoot(won, shots::Row("wheel reward"));
    auto* after = won.Screen<game::UIGacha>();
    EXPECT_TRUE(after->RewardPanel->ActiveSelf());
    EXPECT_EQ(after->txtValue->Text(), std::to_string(after->LastReward().Value));
}

TEST(RewardScreenShots, CardsAndBoardAreDrawn) {
    Log::SetConsole(false);
    shelltest::ShellWorldDef def = shots::OffscreenDef();
    ASSERT_NE(def.video, nullptr);
    {
        ScreensWorld game({}, false, def);
        shots::Shoot(game, shots::Row("lucky cards"));
        auto* box = game.Screen<game::UILuckyBox>();
        ASSERT_EQ(box->luckyGacha->Cards().size(), 3u);
        // The middle card is the one already turned, while its neighbour at index 0 still offers
        // itself for a video.
        EXPECT_TRUE(box->luckyGacha->Cards()[1]->Shown());
        EXPECT_TRUE(box->luckyGacha->Cards()[1]->CardHide->ActiveSelf());
        EXPECT_TRUE(box->luckyGacha->Cards()[0]->AdsButton->ActiveSelf());
    }
    ScreensWorld game({}, false, def);
    shots::Shoot(game, shots::Row("lucky board"));
    auto* board = game.Screen<game::UILuckyBoardPopup>()->board;
    EXPECT_EQ(board->Tiles().size(), 10u);
    EXPECT_TRUE(board->Spinning());
    // Lit is an index into Tiles, and which tile it names depends on the moment of the shot, so
    // just its sign is checked.
    EXPECT_GE(board->Lit(), 0);
}

} // namespace
