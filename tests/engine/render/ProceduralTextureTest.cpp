/*
 * Checks the generated images by reading single pixels on the CPU, with no GL context. Colours go
 * in as floats from 0 to 1 and come back as bytes from 0 to 255. Patterns with exact cells are
 * compared exactly, while blended or noisy ones get a tolerance or a range.
 */
#include "engine/render/ProceduralTexture.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

namespace PT = ProceduralTexture;

const glm::vec4 Black{0, 0, 0, 1};
const glm::vec4 White{1, 1, 1, 1};

TEST(ProceduralTexture, CheckerAlternatesCells) {
    Image img = PT::Checker(64, 4, Black, White);
    ASSERT_EQ(img.width, 64);
    EXPECT_EQ(img.At(0, 0), glm::u8vec4(0, 0, 0, 255));
    // 64 pixels over 4 cells make cells 16 wide, so x = 16 is the first pixel of the second cell.
    EXPECT_EQ(img.At(16, 0), glm::u8vec4(255, 255, 255, 255));
    EXPECT_EQ(img.At(16, 16), glm::u8vec4(0, 0, 0, 255));
    EXPECT_EQ(img.At(63, 63), img.At(0, 0)); // even cell count tiles
}

TEST(ProceduralTexture, GradientsRunFromEndToEnd) {
    Image v = PT::VerticalGradient(4, 32, White, Black);
    EXPECT_EQ(v.At(0, 0).x, 255);
    EXPECT_EQ(v.At(0, 31).x, 0);
    // Row 16 of 0 to 31 lies 16 / 31 of the way to black: 255 * (1 - 16 / 31) = 123.
    EXPECT_NEAR(v.At(3, 16).x, 123, 3);
    Image h = PT::HorizontalGradient(32, 4, Black, White);
    EXPECT_EQ(h.At(0, 0).x, 0);
    EXPECT_EQ(h.At(31, 3).x, 255);
    Image r = PT::RadialGradient(64, White, glm::vec4(1, 1, 1, 0));
    EXPECT_GT(r.At(32, 32).w, 250);
    EXPECT_LT(r.At(0, 0).w, 5);
}

TEST(ProceduralTexture, StripesUseBothColoursInEqualShare) {
    Image img = PT::Stripes(64, 8, Black, White, 0.0f, 0.5f);
    int white = 0;
    for (int x = 0; x < 64; ++x) {
        // The threshold puts blended edge pixels on one side or the other, which the tolerance of
        // 2 absorbs.
        white += img.At(x, 10).x > 127 ? 1 : 0;
    }
    EXPECT_NEAR(white, 32, 2);
    EXPECT_EQ(img.At(3, 0), img.At(3, 63)); // vertical bands at 0 degrees
}

TEST(ProceduralTexture, NoiseIsDeterministicPerSeedAndSpansTheRange) {
    PT::NoiseDef def;
    def.size = 64;
    Image a = PT::Noise(def);
    Image b = PT::Noise(def);
    EXPECT_EQ(a.pixels, b.pixels);
    def.seed = 2;
    EXPECT_NE(PT::Noise(def).pixels, a.pixels);
    int lo = 255;
    int hi = 0;
    // Pixels are four bytes apart, so this reads the red channel alone.
    for (size_t i = 0; i < a.pixels.size(); i += 4) {
        lo = std::min<int>(lo, a.pixels[i]);
        hi = std::max<int>(hi, a.pixels[i]);
    }
    EXPECT_LT(lo, 90);
    EXPECT_GT(hi, 165);
}

TEST(ProceduralTexture, SillySizesAreClampedNotFatal) {
    EXPECT_EQ(PT::Checker(0, 0, Black, White).width, 1);
    EXPECT_EQ(PT::Stripes(-5, 0, Black, White).width, 1);
    // With a single row there is no distance between the two ends, and the start colour must win.
    EXPECT_EQ(PT::VerticalGradient(1, 1, White, Black).At(0, 0).x, 255);
}

} // namespace
} // namespace engine
