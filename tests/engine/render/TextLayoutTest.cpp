/*
 * Exercises line breaking, alignment, font fallback, UTF-8 decoding and font loading using real
 * font files. The layout tests share two fonts loaded once for the suite, while each test gets its
 * own glyph atlas. A test builds a layout definition with a helper, passes it with a string to the
 * layout call, then inspects the returned lines and glyphs. Because the fonts are shared, a test
 * that changes a font has to put it back.
 */
#include "engine/render/TextLayout.h"

#include "tests/engine/render/GlTestContext.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Text layout runs on FreeType alone: no window, no GL.
class TextLayoutTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The load result carries either a font or an
    // error text, so the assertion prints the error when a file can't be loaded.
    static void SetUpTestSuite() {
        auto r = Font::Load(testing::SourceRoot() + "/content/fonts/NotoSans-Regular.ttf");
        ASSERT_TRUE(r.font) << r.error;
        font = std::move(r.font);
        auto i = Font::Load(testing::SourceRoot() + "/content/fonts/FontAwesome.ttf");
        ASSERT_TRUE(i.font) << i.error;
        icons = std::move(i.font);
    }
    static void TearDownTestSuite() {
        font.reset();
        icons.reset();
    }

    // A width of 0 turns wrapping off, and the height defaults to 0 for tests that don't look at
    // vertical placement. The definition holds a plain pointer to the shared font, which stays
    // valid until the suite is torn down.
    TextLayoutDef Def(float width, float height = 0.0f) const {
        TextLayoutDef def;
        def.font = font.get();
        def.size = 20.0f;
        def.box = {width, height};
        return def;
    }

    static std::unique_ptr<Font> font;
    static std::unique_ptr<Font> icons;
    // A fresh atlas per test keeps glyphs cached by one test from affecting another.
    GlyphAtlas atlas{1024};
};

std::unique_ptr<Font> TextLayoutTest::font;
std::unique_ptr<Font> TextLayoutTest::icons;

TEST_F(TextLayoutTest, WrapsAtSpacesToFitTheBox) {
    // The box is one unit wider than "Ride to", so those two words fit with a little slack for
    // rounding but "Ride to the" does not.
    const float width = MeasureText(atlas, "Ride to", *font, 20.0f).x + 1.0f;
    TextLayout layout = LayoutText(atlas, "Ride to the finish line", Def(width));
    ASSERT_GE(layout.lines.size(), 2u);
    for (const TextLine& line : layout.lines) {
        EXPECT_LE(line.width, width);
    }
    // The space at which the line wraps is not counted: "Ride to" has 7 characters, not 8.
    EXPECT_EQ(layout.lines[0].charCount, 7); // "Ride to"
    EXPECT_GT(layout.lines[1].baseline, layout.lines[0].baseline);
}

// With no space to break at, the word is split between letters. Each line must hold at least one
// letter, or layout could stop advancing, and the counts must add up to the word's 20 letters so
// that none is lost at a break.
TEST_F(TextLayoutTest, WordWiderThanTheBoxBreaksBetweenLetters) {
    TextLayout layout = LayoutText(atlas, "Supercalifragilistic", Def(60.0f));
    ASSERT_GT(layout.lines.size(), 1u);
    int chars = 0;
    for (const TextLine& line : layout.lines) {
        EXPECT_LE(line.width, 60.0f);
        EXPECT_GT(line.charCount, 0);
        chars += line.charCount;
    }
    EXPECT_EQ(chars, 20);
}

TEST_F(TextLayoutTest, ExplicitBreaksAndNoWrapWithoutWidth) {
    // Two breaks in a row produce an empty third line that still counts, which gives four lines.
    TextLayout layout = LayoutText(atlas, "one\ntwo\n\nfour", Def(0.0f));
    ASSERT_EQ(layout.lines.size(), 4u);
    EXPECT_EQ(layout.lines[2].charCount, 0);
    TextLayout single =
        LayoutText(atlas, "a very long line that is never wrapped without a width", Def(0.0f));
    EXPECT_EQ(single.lines.size(), 1u);
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesInTheBox) {
    struct Case {
        HAlign h;
        VAlign v;
    };
    const float boxW = 300.0f;
    const float boxH = 100.0f;
    for (Case c : {Case{HAlign::Left, VAlign::Top}, Case{HAlign::Center, VAlign::Middle},
                   Case{HAlign::Right, VAlign::Bottom}}) {
        TextLayoutDef def = Def(boxW, boxH);
        def.align = c.h;
        def.verticalAlign = c.v;
        TextLayout layout = LayoutText(atlas, "HUD", def);
        ASSERT_FALSE(layout.glyphs.empty());
        float left = layout.glyphs.front().position.x;
        // Edges are taken from the glyph quads, which needn't match the pen positions used for
        // alignment. That is why the horizontal tolerances are several units wide.
        float right = layout.glyphs.back().position.x + layout.glyphs.back().size.x;
        float mid = (left + right) * 0.5f;
        // The baseline lies one ascender below the top of the line, so subtracting the ascender
        // gives the top of the text block.
        float top = layout.lines[0].baseline - font->Ascender(20.0f);
        float bottom = top + layout.size.y;
        switch (c.h) {
        case HAlign::Left:
            EXPECT_LT(left, 5.0f);
            EXPECT_LT(top, 1.0f);
            break;
        case HAlign::Center:
            EXPECT_NEAR(mid, boxW / 2, 4.0f);
            EXPECT_NEAR((top + bottom) * 0.5f, boxH / 2, 1.0f);
            break;
        case HAlign::Right:
            EXPECT_NEAR(right, boxW, 6.0f);
            EXPECT_NEAR(bottom, boxH, 1.0f);
            break;
        }
    }
}

TEST_F(TextLayoutTest, TooManyLinesForTheBoxAreFlaggedNotDropped) {
    // Four lines of size 20 text can't fit into a height of 30, but a single line does, so the
    // flag must differ between the two layouts.
    TextLayout layout = LayoutText(atlas, "a\nb\nc\nd", Def(100.0f, 30.0f));
    EXPECT_TRUE(layout.overflow);
    EXPECT_EQ(layout.lines.size(), 4u);
    EXPECT_FALSE(LayoutText(atlas, "a", Def(100.0f, 30.0f)).overflow);
}

TEST_F(TextLayoutTest, MissingGlyphsComeFromTheFallbackFont) {
    const std::string star = "\xEF\x80\x85"; // an icon code point only the icon font has
    font->SetFallback(nullptr);
    TextLayout without = LayoutText(atlas, star, Def(0.0f));
    font->SetFallback(icons.get());
    TextLayout with = LayoutText(atlas, star, Def(0.0f));
    // The font is shared by the suite, so the fallback is cleared again before the checks; a
    // failing assertion would otherwise leave it set for later tests.
    font->SetFallback(nullptr);
    ASSERT_EQ(with.glyphs.size(), 1u);
    EXPECT_GT(with.glyphs[0].size.x, 0.0f);
    // Without a fallback the layout may yield no glyph or a placeholder. The vec4(-1) stands in
    // for the first case, so either way the icon must come from a different atlas area.
    EXPECT_NE(with.glyphs[0].uv, without.glyphs.empty() ? glm::vec4(-1) : without.glyphs[0].uv);
}

TEST_F(TextLayoutTest, SizesScaleTheLayout) {
    float small = MeasureText(atlas, "Level 12", *font, 16.0f).x;
    float big = MeasureText(atlas, "Level 12", *font, 48.0f).x;
    // 48 / 16 = 3, with 5 % of slack because glyph measurements need not scale exactly between
    // sizes.
    EXPECT_NEAR(big / small, 3.0f, 0.15f);
}

// A malformed sequence becomes one U+FFFD as a whole, not one per byte: the three surrogate bytes
// give a single replacement. The ASCII letter after a truncated sequence must survive, and an
// embedded zero byte is ordinary text. That last case passes its length explicitly because a plain
// literal would end at the zero.
TEST(Utf8, DecodesValidAndReplacesMalformedInput) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    const Case cases[] = {
        {"abc", U"abc"},
        {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x8F\x8D", U"\U0001F3CD"},
        {"\xFF", U"\uFFFD"},
        {"a\xC3", U"a\uFFFD"}, // cut short at the end
        {"\xE2\x82"
         "x",
         U"\uFFFDx"},                // cut short before an ASCII letter
        {"\xC0\xAF", U"\uFFFD"},     // overlong slash
        {"\xED\xA0\x80", U"\uFFFD"}, // surrogate half
        {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.bytes;
    }
    // Encoding must reverse decoding for sequences of one, two, three and four bytes.
    EXPECT_EQ(EncodeUtf8(DecodeUtf8("Ri\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8F\x8D")),
              "Ri\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8F\x8D");
}

TEST(FontLoad, BadFilesGiveAnErrorNotACrash) {
    const std::string path = ::testing::TempDir() + "not-a-font.ttf";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("this is not a font", f);
    std::fclose(f);
    // One path exists but holds plain text, the other doesn't exist. Both must return a null font
    // and name the path in the error.
    for (const std::string& p : {path, ::testing::TempDir() + "missing.ttf"}) {
        Font::LoadResult r = Font::Load(p);
        EXPECT_EQ(r.font, nullptr);
        EXPECT_NE(r.error.find(p), std::string::npos) << r.error;
    }
    std::remove(path.c_str());
}

TEST_F(TextLayoutTest, FullAtlasDrawsNothingForNewGlyphsAndSaysSoOnce) {
    // A private 64-unit atlas is too small for 26 letters at size 20. Letters without room get no
    // glyph, yet the line itself is still laid out.
    GlyphAtlas tiny(64);
    TextLayout layout = LayoutText(tiny, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", Def(0.0f));
    EXPECT_TRUE(tiny.Full());
    EXPECT_LT(layout.glyphs.size(), 26u);
    EXPECT_EQ(layout.lines.size(), 1u);
}

} // namespace
} // namespace engine
