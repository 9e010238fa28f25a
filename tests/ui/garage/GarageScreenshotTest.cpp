// The garage as the player sees it, offscreen through the real boot: a locked bike shows its lock
// and price above the plate, the ridden one does not.

#include "tests/ui/Screenshots.h"

#include <gtest/gtest.h>

namespace {

using shots::Height;
using shots::Width;

// The skin's gold of amounts and prices.
bool IsGold(glm::u8vec4 c) {
    return c.x > 220 && c.y > 170 && c.z < 140 && c.x > c.z + 100;
}
int CountIn(const engine::Image& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += IsGold(img.At(x, y)) ? 1 : 0;
    return n;
}

TEST(GarageScreenshot, ALockedBikeShowsItsPriceAboveThePlate) {
    shelltest::ShellWorldDef def = shots::OffscreenDef();
    ASSERT_NE(def.video, nullptr);
    // Above the plate at the bottom, a little left of the middle.
    const int x0 = 340, y0 = 415, x1 = 500, y1 = 462;
    {
        screenstest::ScreensWorld game({}, false, def);
        engine::Image ridden = shots::Shoot(game, shots::Row("garage"));
        EXPECT_LT(CountIn(ridden, x0, y0, x1, y1), 20) << "the ridden bike has no price";
    }
    screenstest::ScreensWorld game({}, false, def);
    engine::Image locked = shots::Shoot(game, shots::Row("garage locked bike"));
    ASSERT_EQ(locked.height, Height);
    ASSERT_EQ(locked.width, Width);
    EXPECT_GT(CountIn(locked, x0, y0, x1, y1), 150) << "the coin and the price";
}

} // namespace
