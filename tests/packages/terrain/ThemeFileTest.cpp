/*
 * Checks the theme reader in two ways: the shipped theme file must be complete and its themes must
 * look distinct, and small themes built in the test must be read or refused with an exact path.
 * The broken themes all start from one minimal valid theme, changed either by adding a field at
 * its end or by swapping a piece of its text. The shipped file is opened by a relative path, so
 * these tests have to run from the directory that holds content.
 */
#include "packages/terrain/ThemeFile.h"

#include <gtest/gtest.h>

namespace packages::terrain {
namespace {

// Straight-line distance between two colours in red, green and blue. Dropping the fourth component
// keeps alpha out of it, and black to white is about 1.73.
float Distance(const Vec4& a, const Vec4& b) {
    return glm::length(Vec3(a) - Vec3(b));
}

TEST(ThemeFile, ShippedThemesAreCompleteAndTellApartAtAGlance) {
    ThemeReadResult r = LoadThemeFile("content/themes/themes.json");
    ASSERT_TRUE(r.Ok()) << r.error;
    std::vector<std::string> names;
    for (const TerrainTheme& t : r.themes) {
        names.push_back(t.name);
        EXPECT_EQ(t.foliageSettings.size(), 3u) << t.name;
        EXPECT_EQ(t.curves.size(), 3u) << t.name;
    }
    // The order counts as well as the names, since the first theme is the one used for unknown
    // names.
    EXPECT_EQ(names,
              (std::vector<std::string>{"AUTUMN", "BEACH", "FOREST", "GEM", "WINTER", "CANDY", "SHEEP"}));
    // What the eye meets first: the sky and the riding surface. No two themes may share both.
    for (size_t i = 0; i < r.themes.size(); ++i) {
        // Starting at i + 1 visits each pair once and never compares a theme with itself; seven
        // themes make 21 pairs.
        for (size_t j = i + 1; j < r.themes.size(); ++j) {
            const TerrainTheme& a = r.themes[i];
            const TerrainTheme& b = r.themes[j];
            float difference = Distance(a.sky.top, b.sky.top) +
                               Distance(a.ground.surfaceColour, b.ground.surfaceColour) +
                               Distance(a.ground.frontColour, b.ground.frontColour);
            // The three distances are added, so themes may share one colour as long as the others
            // differ enough.
            EXPECT_GT(difference, 0.35f) << a.name << " and " << b.name << " look alike";
        }
    }
    // The line to ride reads on every theme, the pale ones most of all: the lip stands out from the
    // face below it, and the worn line from the surface around it.
    for (const TerrainTheme& t : r.themes) {
        EXPECT_GT(Distance(t.ground.lipColour, t.ground.frontColour), 0.6f) << t.name;
        EXPECT_GT(Distance(t.ground.surfaceEdgeColour, t.ground.topsoilColour), 0.35f) << t.name;
        EXPECT_GT(Distance(t.ground.pathColour, t.ground.surfaceColour), 0.1f) << t.name;
    }
}

TEST(ThemeFile, UnknownNameFallsBackToTheFirstTheme) {
    ThemeReadResult r = LoadThemeFile("content/themes/themes.json");
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(FindTheme(r.themes, "CANDY")->name, "CANDY");
    EXPECT_EQ(FindTheme(r.themes, "MOON")->name, "AUTUMN");
    // With an empty list there is no first theme to fall back to, so callers have to expect a null
    // pointer.
    EXPECT_EQ(FindTheme({}, "AUTUMN"), nullptr);
}

// Builds a file with one theme. The patch lands just before the theme's closing brace, so it must
// be empty or begin with a comma. The bad cases look up pieces of this text, and if one is no
// longer found, the replace call throws, so edits here must keep those pieces.
std::string Theme(const std::string& patch) {
    std::string base = R"({"ID":1,"Name":"AUTUMN",
      "Sky":{"Top":"#6f9fd8","Horizon":"#f6c89a","Bottom":"#fbe3c4"},
      "Ground":{"Front":"#7a4a2a","Side":"#5e3820","Surface":"#d8632a","SurfaceEdge":"#e98b3a"},
      "Material":{"Name":"Loop","Base":"#c4622d","Pattern":"#8e3f1c","Kind":"Stripes"},
      "Foliage":[{"Shape":"Cone","Colour":"#000000","Accent":"#000000","Trunk":"#000000"}],
      "Curves":[[[0,1]]],
      "BridgePart":{"Size":[0.5,0.15,1.5],"Colour":"#8b5a32","Accent":"#5b3a1f"},
      "BridgeEdgePart":{"Size":[0.3,1.4,1.7],"Colour":"#6b4226","Accent":"#3f2613"}PATCH})";
    return R"({"Themes":[)" + base.replace(base.find("PATCH"), 5, patch) + "]}";
}

struct BadTheme {
    const char* name;
    std::string text;
    std::string error;
};

TEST(ThemeFile, MinimalThemeReadsWithDefaults) {
    ThemeReadResult r = ParseThemes(Theme(""), "themes.json");
    ASSERT_TRUE(r.Ok()) << r.error;
    ASSERT_EQ(r.themes.size(), 1u);
    EXPECT_EQ(r.themes[0].foliageSettings[0].shape, PlantShape::Cone);
    // The text gives no depth, so this is the default. The bad case with a FrontDepth of 4 depends
    // on it being smaller than that.
    EXPECT_FLOAT_EQ(r.themes[0].ground.depth, 3.0f);
    // Hex pairs are scaled to 0..1: 6f is 111, and 111 / 255 is about 0.435.
    EXPECT_FLOAT_EQ(r.themes[0].sky.top.x, 0x6f / 255.0f);
}

class BadThemes : public ::testing::TestWithParam<BadTheme> {};

TEST_P(BadThemes, AreRefusedWithPathAndProblem) {
    ThemeReadResult r = ParseThemes(GetParam().text, "themes.json");
    EXPECT_FALSE(r.Ok());
    // One bad theme refuses the whole file; no partly read list is handed back.
    EXPECT_TRUE(r.themes.empty());
    EXPECT_NE(r.error.find(GetParam().error), std::string::npos) << r.error;
}

// Each swap builds the base text twice, once to edit and once to search; both are equal, so the
// offset fits. The count must match the length of the replaced text: 7 for a colour with its hash
// sign, 13 for the quoted SurfaceEdge. A curve key is a time followed by a value, so [2,1] fails
// on its time of 2. The unknown Door sits beside a valid Roof, which shows that the message picks
// out the wrong field.
INSTANTIATE_TEST_SUITE_P(
    ThemeFile, BadThemes,
    ::testing::Values(
        BadTheme{"NoThemes", R"({"Themes":[]})", "themes.json: Themes: expected a list of 1 to 32 themes"},
        BadTheme{"UnknownField", Theme(R"(,"Fog":1)"), "themes.json: Themes[0].Fog: unknown field"},
        BadTheme{"UnknownName", std::string(Theme("")).replace(Theme("").find("AUTUMN"), 6, "MOON"),
                 "themes.json: Themes[0].Name: \"MOON\" is not a theme of the game"},
        BadTheme{"BadColour", std::string(Theme("")).replace(Theme("").find("#6f9fd8"), 7, "#6f9fzz"),
                 "themes.json: Themes[0].Sky.Top: \"#6f9fzz\" is not a hex colour"},
        BadTheme{"BadShape", std::string(Theme("")).replace(Theme("").find("Cone"), 4, "Cube"),
                 "themes.json: Themes[0].Foliage[0].Shape: \"Cube\" is not one of"},
        BadTheme{"CurveKeyOutsideTheCourse",
                 std::string(Theme("")).replace(Theme("").find("[[0,1]]"), 7, "[[2,1]]"),
                 "themes.json: Themes[0].Curves[0][0]: time must lie in 0..1"},
        BadTheme{"UnknownHazard", Theme(R"(,"Hazard":{"Kind":"Lava"})"),
                 "themes.json: Themes[0].Hazard.Kind: expected Water, Spikes or Pit"},
        BadTheme{"FrontOfTheGroundDeeperThanTheGround",
                 std::string(Theme("")).replace(Theme("").find(R"("SurfaceEdge")"), 13,
                                                R"("FrontDepth":4,"SurfaceEdge")"),
                 "themes.json: Themes[0].Ground.FrontDepth: must be between"},
        BadTheme{"UnknownPropColour", Theme(R"(,"Props":{"Roof":"#ffffff","Door":"#000000"})"),
                 "themes.json: Themes[0].Props.Door: unknown field"},
        BadTheme{"ZeroPlank",
                 std::string(Theme("")).replace(Theme("").find("[0.5,0.15,1.5]"), 14, "[0,0.15,1.5]"),
                 "themes.json: Themes[0].BridgePart.Size[0]: expected a size above 0"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace packages::terrain
