/*
 * Checks the build-supplied identity, its overrides, and how version texts are parsed and ordered.
 * The identity and version text are process-wide state behind static calls, so a test that
 * overrides them must reset them before another test compares them with CRESTLINE_APP_ID and
 * CRESTLINE_APP_VERSION. The version tests work on parsed values and need no reset.
 */
#include "engine/platform/AppInfo.h"

#include <gtest/gtest.h>

using engine::AppInfo;
using engine::AppVersion;

TEST(AppInfo, ComesFromTheBuildAndCanBeOverridden) {
    EXPECT_EQ(AppInfo::Identifier(), CRESTLINE_APP_ID);
    EXPECT_EQ(AppInfo::VersionText(), CRESTLINE_APP_VERSION);
    EXPECT_TRUE(AppVersion::Parse(AppInfo::VersionText())) << "the build's version must parse";

    EXPECT_TRUE(AppInfo::SetIdentifier("com.other.game"));
    EXPECT_TRUE(AppInfo::SetVersion("2.3.4"));
    EXPECT_EQ(AppInfo::Identifier(), "com.other.game");
    EXPECT_EQ(AppInfo::VersionText(), "2.3.4");

    AppInfo::ResetToBuild();
    EXPECT_EQ(AppInfo::Identifier(), CRESTLINE_APP_ID);
}

TEST(AppInfo, RefusesIdentifiersThatAreNotPlainFileNames) {
    for (const char* bad : {"", ".", "..", "../escape", "a/b", ".hidden", "name with space", "tab\tname"}) {
        EXPECT_FALSE(AppInfo::SetIdentifier(bad)) << bad;
    }
    // A refused value must leave the one before it in place, so the identifier still reads as the
    // build's after all the attempts above.
    EXPECT_EQ(AppInfo::Identifier(), CRESTLINE_APP_ID);
    EXPECT_FALSE(AppInfo::SetVersion("1.x"));
    EXPECT_EQ(AppInfo::VersionText(), CRESTLINE_APP_VERSION);
}

TEST(AppVersion, ParsesTwoToFourWholeNumbersOnly) {
    struct Case {
        const char* text;
        bool valid;
    };
    // The last two numbers mark the range of a part: 2147483647 is the largest 32-bit signed value
    // and parses, while 99999999999 does not fit and is refused rather than wrapped.
    const Case cases[] = {
        {"1.0", true},
        {"1.0.1", true},
        {"1.2.3.4", true},
        {"1", false},
        {"1.2.3.4.5", false},
        {"1..2", false},
        {"1.-2", false},
        {" 1.0", false},
        {"1.0 ", false},
        {"v1.0", false},
        {"", false},
        {"1.0.", false},
        {"99999999999.0", false},
        {"2147483647.0", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppVersion::Parse(c.text).has_value(), c.valid) << '"' << c.text << '"';
}

TEST(AppVersion, MissingPartsRankLower) {
    struct Case {
        const char* lower;
        const char* higher;
    };
    // Parts compare as numbers, so 1.9 is below 1.10 although text order says the opposite. A
    // missing part is not a zero: 1.0 ranks below 1.0.0.
    const Case cases[] = {
        {"1.0", "1.0.1"}, {"1.0", "1.0.0"}, {"1.9", "1.10"}, {"1.0.9", "1.1"}, {"1.0.0", "1.0.0.0"},
    };
    for (const auto& c : cases) {
        auto lower = AppVersion::Parse(c.lower);
        auto higher = AppVersion::Parse(c.higher);
        ASSERT_TRUE(lower && higher);
        EXPECT_LT(*lower, *higher) << c.lower << " < " << c.higher;
    }
    EXPECT_EQ(*AppVersion::Parse("1.0"), *AppVersion::Parse("1.0"));
    EXPECT_EQ(AppVersion::Parse("1.2.3")->ToString(), "1.2.3");
}
