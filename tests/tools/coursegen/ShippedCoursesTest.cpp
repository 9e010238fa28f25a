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

namespace game::coursegen {
namespace {

using namespace packages::terrain;

const std::map<std::string, int> ModeCounts = {
    {"CLASSIC", 20}, {"CANDY", 15}, {"VILLAGE", 15}, {"RACE", 10}, {"HARDCORE", 10}};

std::string CoursePath(const std::string& mode, int id) {
    return "content/courses/" + mode + "/" + std::to_string(id) + ".json";
}

TEST(ShippedCourses, EveryCourseReadsBuildsAndRides) {
    int courses = 0;
    for (const auto& [mode, count] : ModeCounts) {
        float previousLength = 0.0f;
        float lengthSum[2] = {0.0f, 0.0f};
        for (int id = 1; id <= count; ++id) {
            SCOPED_TRACE(CoursePath(mode, id));
            CourseReadResult read = LoadCourseFile(CoursePath(mode, id));
            ASSERT_TRUE(read.Ok()) << read.error;
            const TerrainLevelData& data = *read.data;

            SplineController controller;
            AddCourseShapes(controller, data);
            Outline outline = controller.CombinedOutline();
            ASSERT_FALSE(outline.Empty());
            EXPECT_EQ(outline.polygons.size(), data.Bridges.size() + 1) << "each gap splits the ground once";
            EXPECT_EQ(ColliderGenerator2D{}.Generate(outline).size(), outline.polygons.size());
            MeshGenerator meshes;
            const std::vector<MeshData>& built = meshes.GenerateFull(outline);
            EXPECT_GT(built[0].TriangleCount(), 100u);
            EXPECT_GT(built[1].TriangleCount(), 100u);

            float steepest = 0.0f;
            EXPECT_EQ(CheckRideable(data, CourseTuning{}.maxClimbSlope, steepest), "");
            EXPECT_EQ(data.foliagePos.size(), 3u);
            for (const FolliagePos& set : data.foliagePos) {
                EXPECT_FALSE(set.Position.empty());
            }
            for (const BridgePoint& b : data.Bridges) {
                packages::bridge::Bridge25D bridge;
                bridge.spline.SetMode2D(true);
                bridge.spline.AddPoint(b.Pos1).handle2LocalPos = b.Handle2;
                bridge.spline.AddPoint(b.Pos2).handle1LocalPos = b.Handle1;
                bridge.Rebuild();
                EXPECT_GE(bridge.Parts().size(), 8u);
            }
            for (const SplinePoint& o : data.Objects) {
                EXPECT_TRUE(IsSafeTemplateName(o.Name));
            }
            float length = 0.0f;
            for (const SplinePoint& o : data.Objects) {
                length = o.Name == "FinishPoint" ? o.Position.x : length;
            }
            lengthSum[id * 2 <= count ? 0 : 1] += length;
            previousLength = length;
            ++courses;
        }
        EXPECT_GT(lengthSum[1], lengthSum[0]) << mode << ": the second half is longer than the first";
        (void)previousLength;
    }
    EXPECT_EQ(courses, 70);
}

TEST(ShippedCourses, IndexListsEveryCourseWithAShippedTheme) {
    std::ifstream in("content/courses/index.json");
    ASSERT_TRUE(in) << "content/courses/index.json";
    nlohmann::json index = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(index.is_array());
    EXPECT_EQ(index.size(), 70u);
    ThemeReadResult themes = LoadThemeFile("content/themes/themes.json");
    ASSERT_TRUE(themes.Ok()) << themes.error;
    for (const nlohmann::json& entry : index) {
        std::string theme = entry.at("Theme").get<std::string>();
        EXPECT_EQ(FindTheme(themes.themes, theme)->name, theme);
        EXPECT_TRUE(ModeCounts.count(entry.at("Mode").get<std::string>()));
    }
}

} // namespace
} // namespace game::coursegen
