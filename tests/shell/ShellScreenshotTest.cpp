// The loading screen and the garage screen as the player sees them, rendered offscreen through the
// real boot from the shared screenshot table. The pictures are written to the temp folder for a
// look; the checks pick out the parts that must be there.

#include "tests/ui/Screenshots.h"

#include <gtest/gtest.h>

using namespace engine;
using screenstest::ScreensWorld;
using shots::Height;
using shots::Width;

namespace {

// The skin's accent: a warm orange.
bool IsAccent(glm::u8vec4 c) {
    return c.x > 200 && c.y > 100 && c.y < 190 && c.z < 110;
}
bool IsBright(glm::u8vec4 c) {
    return c.x > 200 && c.y > 200 && c.z > 200;
}
int CountIn(const Image& img, int x0, int y0, int x1, int y1, bool (*test)(glm::u8vec4)) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += test(img.At(x, y)) ? 1 : 0;
    return n;
}
} // namespace

TEST(ShellScreenshot, LoadingScreenThenGarage) {
    shelltest::ShellWorldDef def = shots::OffscreenDef();
    ASSERT_NE(def.video, nullptr);
    {
        ScreensWorld game({}, false, def);
        Image loading = shots::Shoot(game, shots::Row("loading"));
        ASSERT_EQ(loading.width, Width);
        // The title in the middle, the full bar near the bottom.
        EXPECT_GT(CountIn(loading, Width / 4, Height / 2 - 60, Width * 3 / 4, Height / 2 + 30, IsBright),
                  500);
        EXPECT_GT(CountIn(loading, Width / 4, Height - 100, Width * 3 / 4, Height - 70, IsAccent), 2000);
    }
    ScreensWorld game({}, false, def);
    Image garage = shots::Shoot(game, shots::Row("garage"));
    // The drive button at the bottom right, the stand's glowing rim in the middle.
    EXPECT_GT(CountIn(garage, Width * 3 / 5, Height * 3 / 4, Width - 20, Height - 10, IsAccent), 4000);
    EXPECT_GT(CountIn(garage, Width / 4, Height / 2, Width * 3 / 4, Height * 4 / 5, IsAccent), 1000);
    // Where the loading bar was, between the course chip and the drive button.
    EXPECT_LT(CountIn(garage, 370, Height - 100, 590, Height - 80, IsAccent), 100)
        << "the loading bar has gone";
}

// The focus ring colour of the skin, a pale gold (the gold of the amounts is deeper).
static bool IsFocus(glm::u8vec4 c) {
    return c.x > 230 && c.y > 200 && c.z > 105 && c.z < 190;
}

TEST(ShellScreenshot, TheGarageShowsWhereTheKeysAre) {
    shelltest::ShellWorldDef def = shots::OffscreenDef();
    ASSERT_NE(def.video, nullptr);
    // The settings button, left of the gold chip at the top right.
    const int x0 = 696, y0 = 12, x1 = 756, y1 = 72;
    {
        ScreensWorld game({}, false, def);
        Image before = shots::Shoot(game, shots::Row("garage"));
        EXPECT_LT(CountIn(before, x0, y0, x1, y1, IsFocus), 30) << "no ring before a key is used";
    }
    ScreensWorld game({}, false, def);
    Image focused = shots::Shoot(game, shots::Row("garage on keys"));
    EXPECT_EQ(game.ui->Navigation().Focused(), game.garage()->settingsButton);
    EXPECT_GT(CountIn(focused, x0, y0, x1, y1, IsFocus), 120) << "a ring around the settings button";
}
