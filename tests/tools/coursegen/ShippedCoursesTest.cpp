/*
 * Checks the course files that ship with the game, in two passes. The first loads each course,
 * builds its colliders, meshes and bridges as a level would need them, and runs the generator's
 * two ride checks on it. The second starts from the course index and holds the level catalogue and
 * the README table against it, so that theme, file and times agree in each place. Paths are
 * relative to the folder that holds content.
 */
#include "packages/bridge/Bridge25D.h"
#include "packages/terrain/ColliderGenerator2D.h"
#include "packages/terrain/CourseFile.h"
#include "packages/terrain/MeshGenerator.h"
#include "packages/terrain/SplineController.h"
#include "packages/terrain/ThemeFile.h"
#include "tools/coursegen/CourseGenerator.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace game::coursegen {
namespace {

using namespace packages::terrain;

// IDs run from 1 to the count without gaps. The counts add up to 70, a number that both tests also
// state on their own, so adding a course means changing it there too.
const std::map<std::string, int> ModeCounts = {
    {"CLASSIC", 20}, {"CANDY", 15}, {"VILLAGE", 15}, {"RACE", 10}, {"HARDCORE", 10}};

std::string CoursePath(const std::string& mode, int id) {
    return "content/courses/" + mode + "/" + std::to_string(id) + ".json";
}

// Parsing with exceptions off turns a bad or absent file into a discarded value, which is neither
// an array nor an object. Callers must test the kind before they use the result.
nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(ShippedCourses, EveryCourseReadsBuildsAndPassesTheCourseChecks) {
    ThemeReadResult themes = LoadThemeFile("content/themes/themes.json");
    ASSERT_TRUE(themes.Ok()) << themes.error;
    int courses = 0;
    std::set<std::string> templates;
    for (const auto& [mode, count] : ModeCounts) {
        for (int id = 1; id <= count; ++id) {
            SCOPED_TRACE(CoursePath(mode, id));
            CourseReadResult read = LoadCourseFile(CoursePath(mode, id));
            // Stops the test before the data is dereferenced, since a failed read has no course to
            // look at.
            ASSERT_TRUE(read.Ok()) << read.error;
            const TerrainLevelData& data = *read.data;

            SplineController controller;
            AddCourseShapes(controller, data);
            Outline outline = controller.CombinedOutline();
            ASSERT_FALSE(outline.Empty());
            // Every separate piece of ground must get its own collider; a lower count would leave
            // ground the bike falls through.
            EXPECT_EQ(ColliderGenerator2D{}.Generate(outline).size(), outline.polygons.size());
            MeshGenerator meshes;
            const std::vector<MeshData>& built = meshes.GenerateFull(outline);
            EXPECT_GT(built[0].TriangleCount(), 100u);
            EXPECT_GT(built[1].TriangleCount(), 100u);

            float steepest = 0.0f;
            EXPECT_EQ(CheckRideable(data, CourseTuning{}.maxClimbSlope, steepest), "");
            EXPECT_EQ(CheckRiderInView(data, themes.themes), "");
            EXPECT_EQ(data.foliagePos.size(), 3u);
            for (const FolliagePos& set : data.foliagePos) {
                EXPECT_FALSE(set.Position.empty());
            }
            for (const BridgePoint& b : data.Bridges) {
                packages::bridge::Bridge25D bridge;
                // The flat mode is set before the points go in, and Rebuild comes after both
                // points have their handles, because the parts are made from the finished curve.
                // The first end takes Handle2 and the second Handle1: these are the two handles
                // that face each other along the span.
                bridge.spline.SetMode2D(true);
                bridge.spline.AddPoint(b.Pos1).handle2LocalPos = b.Handle2;
                bridge.spline.AddPoint(b.Pos2).handle1LocalPos = b.Handle1;
                bridge.Rebuild();
                EXPECT_GE(bridge.Parts().size(), 8u);
            }
            for (const SplinePoint& o : data.Objects) {
                EXPECT_TRUE(IsSafeTemplateName(o.Name));
                // Gathered over all courses, because a single course need not use each template.
                // The check after the loops is on the whole set.
                templates.insert(o.Name);
            }
            ++courses;
        }
    }
    EXPECT_EQ(courses, 70);
    for (const char* name : {"Tree", "Rock", "Windmill", "Sign", "DeadZone", "Looping", "CheckPoint", "Coin"})
        EXPECT_TRUE(templates.count(name)) << "no shipped course places a " << name;
}

// The generator decides each course's theme once and writes it to the catalogue and the index.
TEST(ShippedCourses, CatalogueIndexAndTableAgree) {
    nlohmann::json index = ReadJson("content/courses/index.json");
    nlohmann::json catalogue = ReadJson("content/catalogues/levels.json");
    ASSERT_TRUE(index.is_array());
    ASSERT_TRUE(catalogue.is_object());
    EXPECT_EQ(index.size(), 70u);
    ThemeReadResult themes = LoadThemeFile("content/themes/themes.json");
    ASSERT_TRUE(themes.Ok()) << themes.error;
    std::ifstream readme("content/courses/README.md");
    std::stringstream table;
    // Reads the whole README once, so that each index entry can be looked up in it as text.
    table << readme.rdbuf();
    std::set<std::string> classicThemes;
    for (const nlohmann::json& entry : index) {
        std::string mode = entry.at("Mode"), theme = entry.at("Theme");
        int id = entry.at("ID");
        SCOPED_TRACE(mode + " " + std::to_string(id));
        // Comparing the name that comes back also catches a lookup that answers with some other
        // theme.
        EXPECT_EQ(FindTheme(themes.themes, theme)->name, theme);
        // Expects a row that begins like "| CLASSIC 3 | " followed by the theme, so the spacing of
        // the table is part of the check.
        EXPECT_NE(table.str().find("| " + mode + " " + std::to_string(id) + " | " + theme + " |"),
                  std::string::npos);
        if (mode == "CLASSIC")
            classicThemes.insert(theme);
        bool found = false;
        for (const nlohmann::json& m : catalogue.at("Modes")) {
            if (m.at("Mode") != mode)
                continue;
            for (const nlohmann::json& level : m.at("levels")) {
                if (level.at("ID") != id)
                    continue;
                found = true;
                EXPECT_EQ(level.at("Theme"), theme);
                EXPECT_EQ(level.at("TerrainData"), "courses/" + entry.at("File").get<std::string>());
                EXPECT_EQ(level.at("BaseTime"), entry.at("BaseTime"));
                // Three stars (BaseTime + 5 s) take about the autopilot's best; the throttle alone
                // earns at most two beyond the first courses.
                double best = entry.at("AutopilotBestSeconds"), throttle = entry.at("ThrottleOnlySeconds");
                // With a BaseTime of 30 the best run must take more than 31 s and at most 35 s, so
                // three stars are within reach but leave little to spare.
                EXPECT_LE(best, level.at("BaseTime").get<double>() + 5.0);
                EXPECT_GT(best, level.at("BaseTime").get<double>() + 1.0);
                // The first three CLASSIC courses may be won on throttle alone, and a negative
                // throttle time is left out of the comparison. For the rest it must exceed 35 s in
                // the same example.
                if (!(mode == "CLASSIC" && id <= 3) && throttle >= 0.0) {
                    EXPECT_GT(throttle, level.at("BaseTime").get<double>() + 5.0);
                }
            }
        }
        // Without this flag an entry that is not in the catalogue would pass, as none of the
        // comparisons inside the loops would run.
        EXPECT_TRUE(found) << "the catalogue has no such level";
    }
    EXPECT_EQ(classicThemes.size(), 7u) << "CLASSIC tours every theme";
}

} // namespace
} // namespace game::coursegen
