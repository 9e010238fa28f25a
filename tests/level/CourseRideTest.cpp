// Riding whole courses headless with the game's templates: hazards, rider-made course files and
// the hand-written example in docs/.
#include "app/GameWorld.h"
#include "app/LevelCheck.h"
#include "app/LevelRun.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "level/CourseConstants.h"
#include "level/GameItems.h"
#include "level/LevelAddress.h"
#include "level/LevelController.h"
#include "packages/terrain/CourseFile.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/level/LevelFixtures.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

using namespace leveltest;

namespace {

// Rides one course from start to end with the given style and bike and returns the verdict. The
// course is only read, so a test can ride the same one again with another style or bike.
game::CheckResult Ride(const TerrainLevelData& course, game::RideStyle style, int bike = 1) {
    game::LevelSelection selection;
    selection.data = course;
    game::RideOptions options;
    options.carId = bike;
    options.style = style;
    options.limit = 60.0f;
    return game::RideCourse(selection, options);
}

TEST(CourseRide, TouchingAHazardEndsTheRunAsACrash) {
    // Flat ground, a hazard set into it at x 40: raised so the bike runs into it, or sunk so only
    // the wheels roll over its top and the rider never comes near it.
    struct Case {
        const char* name;
        float top; // of the hazard's solid box, relative to the ground
    };
    // A top at 0.6 stands in the bike's way, while one at 0.03 is low enough to roll over; both
    // must count as a crash.
    for (const Case& c : {Case{"standing proud", 0.6f}, Case{"flush with the ground", 0.03f}}) {
        SCOPED_TRACE(c.name);
        TerrainLevelData course = FlatCourse(140.0f);
        // The box is placed by its centre, so half its height is taken off to bring its top to
        // c.top above the ground.
        course.Objects.push_back(Point(9, 40, c.top - game::DeadZoneHalfHeight, "DeadZone"));
        for (game::RideStyle style : {game::RideStyle::Autopilot, game::RideStyle::ThrottleOnly}) {
            game::CheckResult r = Ride(course, style);
            EXPECT_FALSE(r.finished);
            EXPECT_NE(r.problem.find("crashed at x"), std::string::npos) << r.problem;
            // The problem text carries the place of the crash: for "crashed at x 39.5" the search
            // finds "x ", skips those two characters and stof reads 39.5.
            float x = std::stof(r.problem.substr(r.problem.find("x ") + 2));
            // The crash may be reported up to half the hazard's width plus 2 away from its centre,
            // since the bike touches an edge before it reaches x 40.
            EXPECT_NEAR(x, 40.0f, game::DeadZoneHalfWidth + 2.0f);
        }
    }
    // Without the hazard the same course finishes.
    EXPECT_TRUE(Ride(FlatCourse(140.0f), game::RideStyle::ThrottleOnly).finished);
}

// Compares the two lists in both directions: a name without a template fails, and so does a
// template that is missing from the names. Both are sorted first, so their order does not matter.
TEST(CourseRide, TheNamesACourseMayUseAreTheRegisteredTemplates) {
    std::unique_ptr<engine::World> world = game::BuildGameWorld(game::LevelWorldDef());
    std::vector<std::string> registered;
    // rfind with position 0 matches only at the start of the path; the prefix "GameItem/" is 9
    // characters long, and substr(9) leaves the bare name.
    for (const std::string& path : world->GetResources().TemplatePaths())
        if (path.rfind("GameItem/", 0) == 0)
            registered.push_back(path.substr(9));
    std::vector<std::string> names = game::GameItemNames();
    std::sort(registered.begin(), registered.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, registered);
}

// Builds one good course text and spoils it in a different way for each case, so every refusal has
// one cause. The good text is loaded and ridden at the end to show that the base itself is
// accepted.
TEST(CourseRide, ARiderCourseFileIsRefusedWithTheFileAndTheMember) {
    test::TempFolder folder;
    struct Case {
        const char* name;
        const char* text;
        const char* error; // after "<file>: "
    };
    // A slab from x -20 to 200 with its top at y 0. The text stops after the comma with the outer
    // object still open, so each variant adds its own Objects list and closes it.
    const std::string ground =
        R"({"Shapes":[{"Points":[{"ID":0,"Position":{"x":-20,"y":0,"z":0}},)"
        R"({"ID":1,"Position":{"x":200,"y":0,"z":0}},{"ID":2,"Position":{"x":200,"y":-20,"z":0}},)"
        R"({"ID":3,"Position":{"x":-20,"y":-20,"z":0}}]}],)";
    const std::string start = R"({"Name":"StartPoint","Position":{"x":2,"y":0.5,"z":0}})";
    const std::string finish = R"({"Name":"FinishPoint","Position":{"x":150,"y":0,"z":0}})";
    const std::string good = ground + R"("Objects":[)" + start + "," + finish + "]}";
    // The unknown item stands between start and finish, second in the list, which is why the error
    // names Objects[1].
    const std::string unknown = ground + R"("Objects":[)" + start +
                                R"(,{"Name":"Ufo","Position":{"x":9,"y":0,"z":0}},)" + finish + "]}";
    const std::string noFinish = ground + R"("Objects":[)" + start + "]}";
    const std::string cutFirst =
        R"({"Shapes":[{"CombinationType":1,"Points":[{"ID":0,"Position":{"x":0,"y":0,"z":0}},)"
        R"({"ID":1,"Position":{"x":1,"y":0,"z":0}},{"ID":2,"Position":{"x":1,"y":1,"z":0}}]}],"Objects":[)" +
        start + "," + finish + "]}";
    std::string badNumber = good;
    // The first "y":-20 in the text belongs to the third point, so the error must name Points[2].
    // The 7 is the length of the text being replaced.
    badNumber.replace(badNumber.find(R"("y":-20)"), 7, R"("y":"deep")");
    // Takes off the closing brace, adds one more member and closes the object again.
    const std::string strangeMember = good.substr(0, good.size() - 1) + R"(,"Theme":"CANDY"})";
    for (const Case& c :
         {Case{"unknown template", unknown.c_str(), "Objects[1].Name: \"Ufo\" is no course template"},
          Case{"no finish", noFinish.c_str(), "Objects: no FinishPoint"},
          Case{"cut first", cutFirst.c_str(), "Shapes: the first shape must add ground"},
          Case{"not a number", badNumber.c_str(), "Shapes[0].Points[2].Position.y: expected a number"},
          Case{"unknown member", strangeMember.c_str(), "Theme: unknown field"},
          Case{"not JSON", "{\"Shapes\": [", "(top): not valid JSON"}}) {
        SCOPED_TRACE(c.name);
        std::string file = (folder / "course.json").string();
        // The stream is a temporary, so it is closed at the end of this statement and the file is
        // complete before it is loaded.
        std::ofstream(file) << c.text;
        packages::terrain::CourseReadResult read = game::LoadPlayableCourse(file);
        EXPECT_FALSE(read.Ok());
        // Position 0 makes this a test for the beginning of the message: file, member and reason
        // must match, and more text may follow.
        EXPECT_EQ(read.error.rfind(file + ": " + c.error, 0), 0u) << read.error;
    }
    // Overwrites the last spoiled file; from here on the load must succeed.
    std::ofstream(folder / "course.json") << good;
    packages::terrain::CourseReadResult read = game::LoadPlayableCourse((folder / "course.json").string());
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_TRUE(Ride(*read.data, game::RideStyle::Autopilot).finished);
}

// The path is relative, so the test has to run from the folder that contains docs.
TEST(CourseRide, TheHandWrittenExampleRidesOnTheSlowestAndTheFastestBike) {
    packages::terrain::CourseReadResult read = game::LoadPlayableCourse("docs/example-course.json");
    ASSERT_TRUE(read.Ok()) << read.error;
    for (int bike : {1, 8}) {
        game::CheckResult r = Ride(*read.data, game::RideStyle::Autopilot, bike);
        EXPECT_TRUE(r.finished) << "bike " << bike << ": " << r.problem;
        EXPECT_GE(r.coins, 10) << "bike " << bike << " rides through the coin lines";
    }
}

} // namespace
