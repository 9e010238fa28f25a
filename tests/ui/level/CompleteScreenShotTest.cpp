// The complete screen at the end of its count and the pause screen on keys, drawn offscreen
// through the real boot from the shared screenshot table, and written to the temp folder
// ($TMPDIR/crestline-shots) to be looked at.

#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "level/GameSetting.h"
#include "level/ScoreText.h"
#include "tests/ui/Screenshots.h"

#include <cctype>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using namespace engine;
using screenstest::ScreensWorld;

Vec2 WindowPoint(UISystem& ui, RectTransform& rect) {
    Vec2 c = rect.CanvasRect().Center();
    float scale = ui.PixelSize().y / 1080.0f;
    return {c.x * scale, ui.WindowSize().y - c.y * scale};
}

TEST(CompleteScreenShot, TheCountedScreenLooksFinished) {
    Log::SetConsole(false);
    shelltest::ShellWorldDef def = shots::OffscreenDef();
    ASSERT_NE(def.video, nullptr);
    {
        ScreensWorld game({}, false, def);
        UISystem* ui = game.ui;
        RenderSystem* render = game.render;
        ASSERT_NE(render->GetRenderer(), nullptr);
        Image frame = shots::Shoot(game, shots::Row("complete"));
        auto* complete = game.Screen<game::UIComplete>();
        ASSERT_TRUE(complete->btnNext->ActiveSelf());
        EXPECT_EQ(complete->Counter(3)->Value(), 770);

        // The stored quality goes onto the renderer.
        game.Player().quality = 1;
        game::GameSetting::ApplyStoredQuality(*game.world);
        EXPECT_EQ(render->GetRenderer()->MsaaSamples(), 1);
        game.Player().quality = 3;
        game::GameSetting::ApplyStoredQuality(*game.world);
        EXPECT_EQ(render->GetRenderer()->MsaaSamples(), 4);

        ASSERT_EQ(frame.width, shots::Width);
        // Every lit star is drawn in gold at its slot, the Next button in the accent colour.
        for (int i = 0; i < 3; ++i) {
            Vec2 at = WindowPoint(*ui, *complete->Stars->Child(i)->GetComponent<RectTransform>());
            glm::u8vec4 c = frame.At(static_cast<int>(at.x), static_cast<int>(at.y));
            EXPECT_GT(c.x, 200) << "star " << i;
            EXPECT_GT(c.y, 160) << "star " << i;
            EXPECT_LT(c.z, 140) << "star " << i;
        }
        Vec2 next = WindowPoint(*ui, complete->nextButton->GetRect());
        glm::u8vec4 n = frame.At(static_cast<int>(next.x) - 60, static_cast<int>(next.y) + 14);
        EXPECT_GT(n.x, 200);
        EXPECT_LT(n.z, 120);
        // The run's time and the star times read beside the stars.
        EXPECT_EQ(complete->txtFinishTime->Text(), "00:31:40");
        EXPECT_EQ(complete->txtTime3Star->Text(), "00:35:00");
        EXPECT_EQ(complete->txtTime2Star->Text(), "00:50:00");
        EXPECT_EQ(complete->txtInAll->Text(), "With the X3 reward: 3,080 gold in all");
    }

    // The pause screen with the focus on Restart, as a player on keys sees it.
    ScreensWorld game({}, false, def);
    UISystem* ui = game.ui;
    Image pause = shots::Shoot(game, shots::Row("pause on keys"));
    auto* pauseScreen = game.Screen<game::UIPause>();
    // The ring sits just outside the focused button's edge, in the focus colour.
    RectTransform& restart = pauseScreen->btnRestart->GetRect();
    Vec2 centre = WindowPoint(*ui, restart);
    const float half = restart.CanvasRect().Height() * 0.5f * ui->PixelSize().y / 1080.0f;
    glm::u8vec4 ring = pause.At(static_cast<int>(centre.x), static_cast<int>(centre.y - half - 4.0f));
    EXPECT_GT(ring.x, 180);
    EXPECT_GT(ring.y, 150);
    // Nothing rings the other buttons.
    RectTransform& home = pauseScreen->btnHome->GetRect();
    Vec2 homeCentre = WindowPoint(*ui, home);
    glm::u8vec4 clear =
        pause.At(static_cast<int>(homeCentre.x), static_cast<int>(homeCentre.y - half - 4.0f));
    EXPECT_LT(clear.y, 150);
    EXPECT_TRUE(pauseScreen->keyHelp->ActiveInHierarchy());
}

// Every row of the table is reached through the boot and leaves its screen up in its picture; one
// test per row, so each has its own time and they run side by side.
class ScreenshotRow : public ::testing::TestWithParam<size_t> {};

TEST_P(ScreenshotRow, IsReachedAndWritten) {
    Log::SetConsole(false);
    shelltest::ShellWorldDef def = shots::OffscreenDef();
    ASSERT_NE(def.video, nullptr);
    const shots::ShotRow& row = shots::Rows()[GetParam()];
    SCOPED_TRACE(row.screen);
    shelltest::ShellWorldDef rowDef = def;
    if (row.ads)
        row.ads(rowDef.ads);
    if (row.debugKeys)
        setenv("CRESTLINE_DEBUG_KEYS", "1", 1);
    ScreensWorld game({}, false, rowDef);
    Log::SetConsole(std::getenv("SCREENS_LOG") != nullptr);
    unsetenv("CRESTLINE_DEBUG_KEYS");
    Image frame = shots::Shoot(game, row);
    EXPECT_EQ(frame.width, shots::Width);
    EXPECT_TRUE(std::filesystem::exists(shots::ShotPath(row.file)));
    // Something is drawn: the frame is not one flat colour.
    bool varied = false;
    for (int y = 0; y < frame.height && !varied; y += 9)
        for (int x = 0; x < frame.width && !varied; x += 9)
            varied = frame.At(x, y) != frame.At(0, 0);
    EXPECT_TRUE(varied);
}

INSTANTIATE_TEST_SUITE_P(Screenshots, ScreenshotRow, ::testing::Range<size_t>(0, shots::Rows().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name = shots::Rows()[info.param].file;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
