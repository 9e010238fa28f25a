/*
 * Feeds argument lists to ParseAppOptions and checks both halves of its result: the filled
 * options, and an error text that is empty when the arguments were accepted. Tables of cases drive
 * the refusals, matched by a fragment of the message so the rest of the wording can change freely.
 * Options that parsed without error are also handed to NeedsDisplay. No game process is started,
 * and the tests share no state, so their order does not matter.
 */
#include "app/AppOptions.h"

#include <gtest/gtest.h>

using game::ParseAppOptions;

TEST(AppOptions, LevelFlags) {
    auto ok = ParseAppOptions({"--offscreen", "--level", "0:5", "--autopilot", "--seconds", "20"});
    // Asserted rather than expected, so the options of a refused parse are not examined.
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
    // The mode may be a word as well as a number, and the text is stored as given: "RACE:3" is not
    // turned into a numeric mode here.
    auto replay = ParseAppOptions({"--replay", "RACE:3", "--offscreen", "--bike", "4"});
    ASSERT_EQ(replay.error, "");
    EXPECT_EQ(replay.options.replay, "RACE:3");
    EXPECT_EQ(replay.options.bike, 4);
    // A replay file takes --level beside it, whereas --replay already names its level and is
    // refused with one in the table below.
    auto shared = ParseAppOptions({"--replay-file", "friend.txt", "--level", "1:2"});
    ASSERT_EQ(shared.error, "");
    EXPECT_EQ(shared.options.replayFile, "friend.txt");
    EXPECT_EQ(shared.options.level, "1:2");

    struct Bad {
        std::vector<std::string> args;
        const char* message;
    };
    // Argument order must not matter: "--bike 0" ahead of --check-levels still gets the bike
    // number message. "--bike 2" is a good number, refused because nothing in the list uses it.
    for (const Bad& b :
         {Bad{{"--level"}, "needs a value"}, Bad{{"--level", "5"}, "MODE:ID"},
          Bad{{"--level", ":5"}, "MODE:ID"}, Bad{{"--check-levels", "--level", "0:1"}, "leave out --level"},
          Bad{{"--check-levels", "--offscreen"}, "runs headless"},
          Bad{{"--bike", "0", "--check-levels"}, "bike number"},
          Bad{{"--check-levels", "--bike", "x"}, "bike number"},
          Bad{{"--bike", "2"}, "goes with --check-levels"}, Bad{{"--course"}, "needs a value"},
          Bad{{"--course", "a.json", "--level", "0:1"}, "leave out --level"},
          Bad{{"--theme", "GEM"}, "dresses a --course run"}, Bad{{"--replay", "5"}, "MODE:ID"},
          Bad{{"--replay", "0:5", "--replay-file", "Level0_5.txt"}, "give one of them"},
          Bad{{"--replay", "0:5", "--level", "0:5"}, "leave out --level"},
          Bad{{"--replay", "0:5", "--autopilot"}, "leave out --check-levels"},
          Bad{{"--replay-file", "Level0_5.txt", "--course", "a.json"}, "leave out --check-levels"}}) {
        std::string error = ParseAppOptions(b.args).error;
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
    }
}

TEST(AppOptions, EmptyFileAndFolderNamesAreRefused) {
    for (const char* flag : {"--dump-save", "--data-dir", "--log", "--screenshot", "--level", "--seconds",
                             "--replay", "--replay-file", "--analytics-report", "--remote-config"}) {
        std::string error = ParseAppOptions({flag, ""}).error;
        // The flag's own name is part of the expected text, so a complaint about another option
        // does not pass.
        EXPECT_NE(error.find(std::string(flag) + " needs a value"), std::string::npos) << error;
    }
}

TEST(AppOptions, OnlyARunThatOpensAWindowNeedsADisplay) {
    struct Case {
        std::vector<std::string> args;
        bool needsDisplay;
    };
    for (const Case& c :
         {Case{{}, true}, Case{{"--level", "0:5", "--autopilot"}, true}, Case{{"--help"}, false},
          Case{{"--check-levels"}, false}, Case{{"--dump-save", "game.gd"}, false},
          Case{{"--analytics-report", "events.jsonl"}, false}, Case{{"--remote-config", "remote.json"}, true},
          Case{{"--headless", "--seconds", "5"}, false},
          Case{{"--offscreen", "--screenshot", "shot.png"}, false}}) {
        auto parsed = ParseAppOptions(c.args);
        ASSERT_EQ(parsed.error, "");
        EXPECT_EQ(game::NeedsDisplay(parsed.options), c.needsDisplay) << ::testing::PrintToString(c.args);
    }
}

TEST(AppOptions, ADateSetsTheCalendarAndOnlyARealDayIsTaken) {
    using Date = std::array<int, 6>;
    EXPECT_FALSE(ParseAppOptions({}).options.date.has_value());
    struct Case {
        const char* text;
        std::optional<Date> date;
    };
    // 2028 is a leap year and 2027 is not, which is why February 29 passes once and fails once.
    // Hours stop at 23, each field after the year needs two digits, and only a T may join date and
    // time.
    for (const Case& c :
         {Case{"2027-01-05", Date{2027, 1, 5, 0, 0, 0}},
          Case{"2027-01-05T18:30", Date{2027, 1, 5, 18, 30, 0}},
          Case{"2028-02-29T23:59:59", Date{2028, 2, 29, 23, 59, 59}}, Case{"2027-02-29", {}},
          Case{"2027-13-01", {}}, Case{"2027-1-5", {}}, Case{"2027-01-05T24:00", {}},
          Case{"2027-01-05 18:30", {}}, Case{"2027-01-05T18:30:1", {}}, Case{"tomorrow", {}}}) {
        SCOPED_TRACE(c.text);
        auto parsed = ParseAppOptions({"--headless", "--date", c.text});
        // Two empty optionals compare equal, so a refused text must also leave the date unset.
        EXPECT_EQ(parsed.options.date, c.date);
        EXPECT_EQ(parsed.error.empty(), c.date.has_value()) << parsed.error;
    }
}
