/*
 * Compares an app version with a required minimum, part by part as numbers, and forces an update
 * only when both texts parse and the minimum is newer.
 */
#include "shell/UpdateCheck.h"

#include <gtest/gtest.h>

using game::ForceUpdateNeeded;

TEST(UpdateCheck, OnlyAParsedNewerMinimumForcesAnUpdate) {
    // A part that is absent counts as -1, below 0, so 1.0 is older than 1.0.0 but not the other
    // way round. In 1.2.3 against 1.10 the second parts decide, 2 < 10, where a text comparison
    // would say the opposite.
    struct Case {
        const char* app;
        const char* minimum;
        bool forced;
    } cases[] = {
        {"1.0", "1.0", false},
        {"1.0", "1.0.1", true},
        {"1.0", "1.0.0", true},
        {"1.0.0", "1.0", false},
        {"1.2.3", "1.10", true},
        {"2.0", "1.9.9.9", false},
        {"1.0.0.1", "1.0.0.2", true},
        {"1.0", "", false},
        {"1.0", "junk", false},
        {"1.0", "1..2", false},
        {"1.0", "1.0.0.0.1", false},
        {"1.0", "-1.5", false},
        {"1.0", "99999999999.0", false},
        {"1.0", "1.0.0000000000000000000000000000001", false}, // over-long text
        {"bad", "9.9", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(ForceUpdateNeeded(c.app, c.minimum), c.forced) << c.app << " vs " << c.minimum;
}

TEST(UpdateCheck, DebugTextPrintsAbsentPartsAsMinusOne) {
    EXPECT_EQ(game::VersionDebugText(*engine::AppVersion::Parse("1.0")), "1 - 0 - -1 - -1");
    EXPECT_EQ(game::VersionDebugText(*engine::AppVersion::Parse("1.0.1")), "1 - 0 - 1 - -1");
}
