/*
 * Checks that skin text turns into named colours, fonts and sizes, and that damaged input gives an
 * error message instead of a skin. LoadSkin starts from a path, ParseSkin from text already in
 * memory, and both return a result that holds either the skin or the reason it was refused.
 * Skin::Default needs no file and is compared name by name with the shipped skin, so a name added
 * to one has to be added to the other.
 */
#include "engine/ui/Skin.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace engine;

TEST(Skin, TheShippedSkinLoadsAndHasWhatTheGalleryUses) {
    auto result = LoadSkin("content/ui/skin.json");
    // An ASSERT, because the lines below dereference the skin and must not run without one.
    ASSERT_TRUE(result.skin) << result.error;
    for (const char* name : {"panel", "accent", "text", "textDim", "disabled", "track", "backdropTop"})
        EXPECT_TRUE(result.skin->colors.count(name)) << name;
    for (const char* name : {"regular", "bold", "icons"})
        EXPECT_TRUE(result.skin->fonts.count(name)) << name;
    EXPECT_FLOAT_EQ(result.skin->Size("radius"), 22.0f);
}

TEST(Skin, ColoursParseWithAndWithoutAlpha) {
    // Each pair of hex digits is one channel divided by 255: 80 is 128, about 0.502. Six digits
    // leave alpha at 1, and lower-case digits count the same.
    EXPECT_EQ(ParseColor("#FF8000"), Vec4(1.0f, 128 / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(ParseColor("#ff800080"), Vec4(1.0f, 128 / 255.0f, 0.0f, 128 / 255.0f));
    for (const char* bad : {"", "#", "FF8000", "#FF800", "#FF80000", "#GG8000", "#FF8000800"})
        EXPECT_FALSE(ParseColor(bad).has_value()) << bad;
}

TEST(Skin, BadFilesAreRejectedWithTheirPlaceNamed) {
    struct Case {
        const char* json;
        const char* error; // part of the message
    };
    // Where a single entry is at fault, the message names it as section.key. 1e40 is valid JSON
    // but beyond the largest float, about 3.4e38, so it is refused like the negative size.
    const Case cases[] = {
        {"[1, 2]", "skin.json: expected an object"},
        {"{\"colors\": {}, \"fonts\": {}}", "skin.json: sizes: missing"},
        {"{\"colors\": {}, \"fonts\": {}, \"sizes\": {}, \"extra\": 1}", "skin.json: extra: unknown section"},
        {"{\"colors\": {\"accent\": \"orange\"}, \"fonts\": {}, \"sizes\": {}}",
         "colors.accent: expected a colour"},
        {"{\"colors\": [], \"fonts\": {}, \"sizes\": {}}", "colors: expected an object"},
        {"{\"colors\": {}, \"fonts\": {\"x\": \"../../etc/passwd\"}, \"sizes\": {}}",
         "fonts.x: expected a relative"},
        {"{\"colors\": {}, \"fonts\": {\"x\": \"/usr/share/a.ttf\"}, \"sizes\": {}}",
         "fonts.x: expected a relative"},
        {"{\"colors\": {}, \"fonts\": {}, \"sizes\": {\"radius\": -1}}",
         "sizes.radius: expected a number from 0"},
        {"{\"colors\": {}, \"fonts\": {}, \"sizes\": {\"radius\": \"22\"}}",
         "sizes.radius: expected a number"},
        {"{\"colors\": {}, \"fonts\": {}, \"sizes\": {\"r\": 1e40}}", "sizes.r: expected a number from 0"},
        {"{\"colors\": {", "not valid JSON"},
    };
    for (const auto& c : cases) {
        auto result = ParseSkin(c.json, "skin.json");
        EXPECT_FALSE(result.skin) << c.json;
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    }
    EXPECT_NE(LoadSkin("/nonexistent/skin.json").error.find("cannot be read"), std::string::npos);
}

TEST(Skin, MissingNamesFallBackAndAreReportedOnce) {
    // Has to exist before the lookups, so that it sees what they log.
    LogCapture log;
    Skin skin = Skin::Default();
    EXPECT_EQ(skin.Color("nope", Vec4(0.5f)), Vec4(0.5f));
    EXPECT_EQ(skin.Color("nope", Vec4(0.5f)), Vec4(0.5f));
    EXPECT_FLOAT_EQ(skin.Size("nope", 3.0f), 3.0f);
    EXPECT_EQ(log.Count("Skin has no colour \"nope\""), 1);
    EXPECT_EQ(log.Count("Skin has no size \"nope\""), 1);
}

// With a bad skin file the game draws with the built-in one: every name the shipped skin defines
// must be there, or buttons and coins come out in the missing-colour magenta.
TEST(Skin, TheBuiltInSkinHasEveryNameOfTheShippedOne) {
    auto shipped = LoadSkin("content/ui/skin.json");
    ASSERT_TRUE(shipped.skin) << shipped.error;
    const Skin fallback = Skin::Default();
    // Sorted, so that the comparison does not depend on the order in which a map hands out its
    // names.
    auto keys = [](const auto& map) {
        std::vector<std::string> names;
        for (const auto& [name, value] : map)
            names.push_back(name);
        std::sort(names.begin(), names.end());
        return names;
    };
    // Equality works both ways: a name found only in the built-in skin fails here too.
    EXPECT_EQ(keys(fallback.colors), keys(shipped.skin->colors));
    EXPECT_EQ(keys(fallback.fonts), keys(shipped.skin->fonts));
    EXPECT_EQ(keys(fallback.sizes), keys(shipped.skin->sizes));
}
