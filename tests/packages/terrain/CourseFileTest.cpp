/*
 * Checks the course reader and writer against JSON held in the test itself. One good course is
 * read field by field, written and read again, and loaded from disk; a table of broken courses
 * must each be refused with a message that names the file, the path to the field and the problem.
 * Parsing takes text plus a file name used for messages, so only the two load tests go through the
 * file system. Limits on counts and on template names are tested on their own.
 */
#include "packages/terrain/CourseFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace packages::terrain {
namespace {

// The smallest course that uses each section: one three-point shape, two objects, three foliage
// lists of which two are empty, and one bridge. Several tests share it, and the values expected in
// ReadsAllFieldsOfAGoodCourse must change along with it.
const char* Good = R"({
 "CameraZoom": {"x": 60, "y": 6, "z": -70},
 "Shapes": [{"Mode2D": true, "CombinationType": 0, "Position": {"x":0,"y":0,"z":0}, "Rotation": {"x":0,"y":0,"z":0},
   "Points": [{"ID":0,"Position":{"x":-10,"y":0,"z":0},"HandleType":2},
              {"ID":1,"Position":{"x":30,"y":0,"z":0},"HandleType":0,"Handle1Pos":{"x":-4,"y":0,"z":0},"Handle2Pos":{"x":4,"y":0,"z":0}},
              {"ID":2,"Position":{"x":30,"y":-20,"z":0},"HandleType":2}]}],
 "Objects": [{"ID":0,"Name":"StartPoint","Position":{"x":2,"y":0.5,"z":0}},
             {"ID":1,"Name":"FinishPoint","Position":{"x":25,"y":0,"z":0},"Rotation":{"x":0,"y":90,"z":0}}],
 "foliagePos": [{"Position":[{"x":8,"y":0,"z":3}]}, {"Position":[]}, {"Position":[]}],
 "Bridges": [{"Position":{"x":0,"y":0,"z":0},"Rotation":{"x":0,"y":0,"z":0},"Scale":{"x":1,"y":1,"z":1},
   "Pos1":{"x":66,"y":0,"z":0},"Handle2":{"x":2,"y":-0.8,"z":0},"Pos2":{"x":74,"y":0,"z":0},"Handle1":{"x":-2,"y":-0.8,"z":0}}]
})";

TEST(CourseFile, ReadsAllFieldsOfAGoodCourse) {
    CourseReadResult r = ParseCourse(Good, "good.json");
    // Stops here on failure, because the next line dereferences data, which is only there to read
    // after a successful parse.
    ASSERT_TRUE(r.Ok()) << r.error;
    const TerrainLevelData& d = *r.data;
    EXPECT_EQ(d.CameraZoom, Vec3(60, 6, -70));
    ASSERT_EQ(d.Shapes.size(), 1u);
    EXPECT_EQ(d.Shapes[0].Points[1].Handle2Pos, Vec3(4, 0, 0));
    ASSERT_EQ(d.Objects.size(), 2u);
    EXPECT_EQ(d.Objects[1].Name, "FinishPoint");
    EXPECT_EQ(d.Objects[1].Rotation.y, 90.0f);
    EXPECT_EQ(d.foliagePos.size(), 3u);
    ASSERT_EQ(d.Bridges.size(), 1u);
    EXPECT_EQ(d.Bridges[0].Handle2, Vec3(2, -0.8f, 0));
    EXPECT_EQ(d.Bridges[0].Handle1, Vec3(-2, -0.8f, 0));
}

TEST(CourseFile, WrittenCourseReadsBackTheSame) {
    TerrainLevelData d = *ParseCourse(Good, "good.json").data;
    CourseReadResult again = ParseCourse(WriteCourse(d), "again.json");
    ASSERT_TRUE(again.Ok()) << again.error;
    // Comparing the written texts covers whatever WriteCourse emits without needing an equality
    // operator on the level data.
    EXPECT_EQ(WriteCourse(*again.data), WriteCourse(d));
}

struct BadCase {
    const char* name;
    // The whole course as JSON text, broken in one place so that a single problem decides the
    // message.
    std::string text;
    std::string error; // the expected "file: path: problem"
};

// A valid three-point list, the minimum for a shape, so that cases about other fields are not
// refused for their points.
std::string Points3 =
    R"([{"ID":0,"Position":{"x":0,"y":0,"z":0}},{"ID":1,"Position":{"x":1,"y":0,"z":0}},{"ID":2,"Position":{"x":0,"y":1,"z":0}}])";

// Wraps the object text in an otherwise valid course. The text is pasted in as it stands, so it
// may also hold several objects separated by commas, as CountsAreBounded does.
std::string WithObject(const std::string& object) {
    return R"({"Shapes":[{"Points":)" + Points3 + R"(}],"Objects":[)" + object + "]}";
}

class BadCourse : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadCourse, IsRefusedWithFilePathAndProblem) {
    CourseReadResult r = ParseCourse(GetParam().text, "bad.json");
    EXPECT_FALSE(r.Ok());
    // Searches for the expected text instead of comparing the whole message, so a case may give
    // only its beginning.
    EXPECT_NE(r.error.find(GetParam().error), std::string::npos) << r.error;
}

// The two oversized numbers fail at different stages: 1e300 fits a double but not a float and is
// reported at its field, while 1e999 exceeds even a double and is refused as JSON. Empty points
// after a faulty first one only bring the count to three, so the message must concern Points[0].
// Bridge length counts the scale: ends 150 apart with an x scale of 2 make 300, over the limit of
// 200, though 150 alone would pass.
INSTANTIATE_TEST_SUITE_P(
    CourseFile, BadCourse,
    ::testing::Values(
        BadCase{"NotJson", "{\"Shapes\": [", "bad.json: (top): not valid JSON"},
        BadCase{"NotAnObject", "[1, 2]", "bad.json: (top): expected an object"},
        BadCase{"NoShapes", "{}", "bad.json: Shapes: missing"},
        BadCase{"UnknownField", R"({"Shapes":[],"Shape":[]})", "bad.json: Shape: unknown field"},
        BadCase{"TooFewPoints", R"({"Shapes":[{"Points":[{"ID":0,"Position":{"x":0,"y":0,"z":0}}]}]})",
                "bad.json: Shapes[0].Points: a ground shape needs at least 3 points"},
        BadCase{"PointWithoutId", R"({"Shapes":[{"Points":[{"Position":{"x":0,"y":0,"z":0}},{},{}]}]})",
                "bad.json: Shapes[0].Points[0].ID: missing"},
        BadCase{"StringForNumber", WithObject(R"({"Name":"Coin","Position":{"x":"1","y":0,"z":0}})"),
                "bad.json: Objects[0].Position.x: expected a number"},
        BadCase{"HugeNumber", WithObject(R"({"Name":"Coin","Position":{"x":1e300,"y":0,"z":0}})"),
                "bad.json: Objects[0].Position.x: out of range"},
        BadCase{"OverflowingNumber", WithObject(R"({"Name":"Coin","Position":{"x":1e999,"y":0,"z":0}})"),
                "bad.json: (top): not valid JSON"},
        BadCase{"MissingComponent", WithObject(R"({"Name":"Coin","Position":{"x":1,"y":0}})"),
                "bad.json: Objects[0].Position.z: missing"},
        BadCase{"PathInName", WithObject(R"({"Name":"../../save","Position":{"x":1,"y":0,"z":0}})"),
                "bad.json: Objects[0].Name: \"../../save\" is not a plain template name"},
        BadCase{"EmptyName", WithObject(R"({"Name":"","Position":{"x":1,"y":0,"z":0}})"),
                "bad.json: Objects[0].Name: \"\" is not a plain template name"},
        BadCase{"HandleTypeOutOfRange",
                R"({"Shapes":[{"Points":[{"ID":0,"HandleType":3,"Position":{"x":0,"y":0,"z":0}},{},{}]}]})",
                "bad.json: Shapes[0].Points[0].HandleType: must be between 0 and 2"},
        BadCase{"CombinationOutOfRange", R"({"Shapes":[{"CombinationType":2,"Points":)" + Points3 + "}]}",
                "bad.json: Shapes[0].CombinationType: must be between 0 and 1"},
        BadCase{
            "FlatBridge",
            R"({"Shapes":[],"Bridges":[{"Scale":{"x":1,"y":0,"z":1},"Pos1":{"x":0,"y":0,"z":0},"Pos2":{"x":5,"y":0,"z":0}}]})",
            "bad.json: Bridges[0].Scale: a zero scale folds the bridge flat"},
        BadCase{"BridgeWithoutLength",
                R"({"Shapes":[],"Bridges":[{"Pos1":{"x":0,"y":0,"z":0},"Pos2":{"x":0.1,"y":0,"z":0}}]})",
                "bad.json: Bridges[0]: the two ends are less than 0.5 apart"},
        BadCase{
            "EndlessBridge",
            R"({"Shapes":[],"Bridges":[{"Pos1":{"x":0,"y":0,"z":0},"Pos2":{"x":150,"y":0,"z":0},"Scale":{"x":2,"y":1,"z":1}}]})",
            "bad.json: Bridges[0]: longer than 200"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CourseFile, CountsAreBounded) {
    CourseLimits limits;
    // Lowering the limit to 2 lets three objects exceed it, so the test needs no huge course.
    limits.maxObjects = 2;
    std::string three = WithObject(R"({"Name":"Coin","Position":{"x":1,"y":0,"z":0}},
        {"Name":"Coin","Position":{"x":2,"y":0,"z":0}},{"Name":"Coin","Position":{"x":3,"y":0,"z":0}})");
    CourseReadResult r = ParseCourse(three, "many.json", limits);
    EXPECT_EQ(r.error, "many.json: Objects: too many entries (3, at most 2)");
}

TEST(CourseFile, MissingFileNamesThePath) {
    CourseReadResult r = LoadCourseFile("/nonexistent/course.json");
    EXPECT_EQ(r.error, "/nonexistent/course.json: (top): cannot be opened");
}

TEST(CourseFile, LoadsFromDisk) {
    // A fixed name in the temporary directory, so two runs at the same time would share this file.
    auto path = std::filesystem::temp_directory_path() / "crestline_course_file_test.json";
    {
        // The stream lives in its own block because its destructor flushes and closes the file,
        // which must happen before the course is read back.
        std::ofstream out(path);
        out << Good;
    }
    CourseReadResult r = LoadCourseFile(path.string());
    // Removed before the check, so a failed read leaves no file behind.
    std::filesystem::remove(path);
    EXPECT_TRUE(r.Ok()) << r.error;
}

TEST(CourseFile, TemplateNamesArePlain) {
    for (const char* ok : {"Coin", "StartPoint", "Wind_mill-2", "Big Rock"}) {
        EXPECT_TRUE(IsSafeTemplateName(ok)) << ok;
    }
    // Separators, dots, a drive colon and non-ASCII bytes are refused, which keeps a name from
    // pointing outside its folder or carrying its own extension.
    for (const char* bad : {"", "..", "a/b", "a\\b", "Coin.json", "C:x", "\xc3\xa9t\xc3\xa9"}) {
        EXPECT_FALSE(IsSafeTemplateName(bad)) << bad;
    }
    // Each letter is allowed, so these 65 characters can only fail on length.
    EXPECT_FALSE(IsSafeTemplateName(std::string(65, 'a')));
}

} // namespace
} // namespace packages::terrain
