#include "app/AppOptions.h"

#include <gtest/gtest.h>

using game::ParseAppOptions;

TEST(AppOptions, LevelFlags) {
    auto ok = ParseAppOptions({"--offscreen", "--level", "0:5", "--autopilot", "--seconds", "20"});
    ASSERT_EQ(ok.error, "");
    EXPECT_EQ(ok.options.level, "0:5");
    EXPECT_TRUE(ok.options.autopilot);
    EXPECT_TRUE(ParseAppOptions({"--check-levels"}).options.checkLevels);
    EXPECT_EQ(ParseAppOptions({"--check-levels", "--bike", "8"}).options.bike, 8);
    auto course = ParseAppOptions(
        {"--course", "docs/example-course.json", "--offscreen", "--bike", "2", "--theme", "GEM"});
    ASSERT_EQ(course.error, "");
    EXPECT_EQ(course.options.course, "docs/example-course.json");
    EXPECT_EQ(course.options.bike, 2);
    EXPECT_EQ(course.options.theme, "GEM");

    struct Bad {
        std::vector<std::string> args;
        const char* message;
    };
    for (const Bad& b :
         {Bad{{"--level"}, "needs a value"}, Bad{{"--level", "5"}, "MODE:ID"},
          Bad{{"--level", ":5"}, "MODE:ID"}, Bad{{"--check-levels", "--level", "0:1"}, "leave out --level"},
          Bad{{"--check-levels", "--offscreen"}, "runs headless"},
          Bad{{"--bike", "0", "--check-levels"}, "bike number"},
          Bad{{"--check-levels", "--bike", "x"}, "bike number"},
          Bad{{"--bike", "2"}, "goes with --check-levels"}, Bad{{"--course"}, "needs a value"},
          Bad{{"--course", "a.json", "--level", "0:1"}, "leave out --level"},
          Bad{{"--theme", "GEM"}, "dresses a --course run"}}) {
        std::string error = ParseAppOptions(b.args).error;
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
    }
}
