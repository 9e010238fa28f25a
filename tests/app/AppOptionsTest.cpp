#include "app/AppOptions.h"

#include <gtest/gtest.h>

using game::ParseAppOptions;

TEST(AppOptions, LevelFlags) {
    auto ok = ParseAppOptions({"--offscreen", "--level", "0:5", "--autopilot", "--seconds", "20"});
    ASSERT_EQ(ok.error, "");
    EXPECT_EQ(ok.options.level, "0:5");
    EXPECT_TRUE(ok.options.autopilot);
    EXPECT_TRUE(ParseAppOptions({"--check-levels"}).options.checkLevels);

    struct Bad {
        std::vector<std::string> args;
        const char* message;
    };
    for (const Bad& b :
         {Bad{{"--level"}, "needs a value"}, Bad{{"--level", "5"}, "MODE:ID"},
          Bad{{"--level", ":5"}, "MODE:ID"}, Bad{{"--check-levels", "--level", "0:1"}, "leave out --level"},
          Bad{{"--check-levels", "--offscreen"}, "runs headless"}}) {
        std::string error = ParseAppOptions(b.args).error;
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
    }
}
