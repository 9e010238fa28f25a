/*
 * Turns the command line into an AppOptions record, or into one error message for the user.
 * ParseAppOptions walks the words once, checking the form of a value where it reads it, and after
 * the walk checks which options may stand together. Level addresses, themes and file names get at
 * most a rough look here, so whoever uses them still has to handle bad ones. NeedsDisplay then
 * works from the finished record alone. No state is kept between calls.
 */
#include "app/AppOptions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace game {

namespace {
// Accepts a finite number from 0 to 1e7 that fills the whole text, so "10s" fails on the leftover
// "s". A negative number is refused because a negative seconds field means running until the
// window closes. On failure out is left untouched.
bool ParseSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // The empty test is needed on its own: for "" strtod converts nothing and leaves end on the
    // terminating zero, which looks like a fully read number. isfinite turns away "inf" and "nan",
    // which strtod reads as valid.
    if (text.empty() || *end != '\0' || !std::isfinite(v) || v < 0 || v > 1e7)
        return false;
    out = v;
    return true;
}
} // namespace

// Reads the date, then hours and minutes, then seconds, each part only if text is left for it.
// Parts that are left out stay 0, so "2027-01-05" gives {2027, 1, 5, 0, 0, 0}.
std::optional<std::array<int, 6>> ParseUtcDate(const std::string& text) {
    std::array<int, 6> d{0, 0, 0, 0, 0, 0};
    int used = 0;
    // %n stores how many characters were consumed and does not count towards sscanf's result,
    // hence 3 and not 4. Requiring 10 turns away shortened fields: "2027-1-05" yields three
    // numbers but stops at 9. If the match breaks off early, used keeps its 0.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &d[0], &d[1], &d[2], &used) != 3 || used != 10)
        return std::nullopt;
    if (text.size() > 10) {
        int more = 0;
        const std::string rest = text.substr(10);
        // "T18:30" is 6 characters. Text after them is not looked at here; the next block must
        // account for it.
        if (std::sscanf(rest.c_str(), "T%2d:%2d%n", &d[3], &d[4], &more) != 2 || more != 6)
            return std::nullopt;
        if (rest.size() > 6) {
            int secs = 0;
            // For "T18:30:15" this reads ":15", 3 characters, and the total of 9 shows that
            // nothing follows. A trailing "Z" makes it 10 and is refused.
            if (std::sscanf(rest.c_str() + 6, ":%2d%n", &d[5], &secs) != 1 || secs != 3 || rest.size() != 9)
                return std::nullopt;
        }
    }
    // February has 29 here so that the table serves every year; the leap test below takes the 29th
    // away again in common years.
    static constexpr int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (d[0] % 4 == 0 && d[0] % 100 != 0) || d[0] % 400 == 0;
    // The month's range is tested before days[d[1] - 1] is read, and the short circuit keeps a
    // month of 0 or 13 from indexing outside the table. 2027-02-29 passes the table (29 of 29) and
    // falls to the leap test, while 2028-02-29 is accepted.
    if (d[0] < 1970 || d[0] > 9998 || d[1] < 1 || d[1] > 12 || d[2] < 1 || d[2] > days[d[1] - 1] ||
        (d[1] == 2 && d[2] == 29 && !leap) || d[3] > 23 || d[4] > 59 || d[5] > 59)
        return std::nullopt;
    return d;
}

std::string AppUsage() {
    // Nothing ties this text to the parser: a new option, a changed range or another
    // BenchmarkLevel has to be entered here by hand as well.
    return "Usage: crestline [options]\n"
           "  --data-dir DIR      folder for saves and settings (default: $XDG_DATA_HOME/<app id>)\n"
           "  --headless          no window and no audio device; frames run as fast as possible on a\n"
           "                      fixed 1/60 s game frame (for tests and tools)\n"
           "  --offscreen         render without a window, for screenshots on machines without a display\n"
           "  --seconds S         run S seconds of game time, then exit\n"
           "  --screenshot FILE   write the last rendered frame as PNG at exit (exits non-zero when\n"
           "                      it cannot be written)\n"
           "  --log FILE          also append the log to FILE (a regular file)\n"
           "  --verbose           include debug lines in the log\n"
           "  --level MODE:ID     start that level directly (mode 0-4 or CLASSIC, CANDY, VILLAGE, RACE,\n"
           "                      HARDCORE; for example 0:5)\n"
           "  --autopilot         the autopilot rides instead of the player\n"
           "  --check-levels      headless: ride every course with the autopilot, one line each, then\n"
           "                      \"N passed, M failed\"; exits non-zero when any failed\n"
           "  --bike N            with --check-levels, --course or a replay: bike N of the catalogue\n"
           "                      (default 1)\n"
           "  --course FILE       ride a course file of your own (format in docs/courses.md); with\n"
           "                      --offscreen, --seconds, --screenshot and --autopilot as for --level\n"
           "  --theme NAME        with --course: AUTUMN, BEACH, FOREST, GEM, WINTER, CANDY or SHEEP\n"
           "  --dump-save FILE    print a save file as JSON and exit (non-zero when it cannot be read)\n"
           "  --analytics-report FILE  summarise an analytics events file (events per name, level funnel,\n"
           "                      revenue) and exit\n"
           "  --remote-config FILE  take the remote settings from this JSON file\n"
           "  --replay MODE:ID    play back the best run kept for that level, to its finish; with\n"
           "                      --offscreen, --seconds and --screenshot as for --level\n"
           "  --replay-file FILE  play back a ghost file (a shared run) on the course --level names, else\n"
           "                      on the one its name gives (Level<mode>_<id>.txt)\n"
           "  --benchmark [MODE:ID]\n"
           "                      ride a fixed autopilot run of a level (default 0:5, classic level 5)\n"
           "                      drawing every frame unthrottled at 1280x720, then print one line:\n"
           "                      frames, seconds, fps, median/p90/p99 frame time, peak memory;\n"
           "                      with --headless the physics-and-logic time per step instead\n"
           "  --quality N         graphics quality for this run: 1 Low, 2 Medium, 3 High, 4 Ultra\n"
           "  --date YYYY-MM-DD[THH:MM[:SS]]\n"
           "                      live on this UTC date (the daily rewards' calendar), from this time on\n"
           "  --help              show this help\n";
}

// A bad word or value ends the walk at once with error set; conflicts between options are looked
// for only after a complete walk. When an option with a value is repeated, the later value
// replaces the earlier one.
ParsedOptions ParseAppOptions(const std::vector<std::string>& args) {
    ParsedOptions result;
    AppOptions& o = result.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Fetches the word after the flag. On failure it has already set the error, so the callers
        // just return result.
        auto value = [&](const char* flag) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                result.error = std::string(flag) + " needs a value";
                return std::nullopt;
            }
            // An empty file or folder name would quietly mean "none" or "the default".
            if (args[i + 1].empty()) {
                result.error = std::string(flag) + " needs a value, got an empty one";
                return std::nullopt;
            }
            // Moves the loop's own index, so the value is not read again as an option. The word is
            // taken as it stands, even when it begins with "--".
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            // Does not stop the walk: a faulty word after --help still sets error.
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--offscreen") {
            o.offscreen = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--dump-save") {
            auto v = value("--dump-save");
            if (!v)
                return result;
            o.dumpSave = *v;
        } else if (a == "--analytics-report" || a == "--remote-config") {
            // The reference a stays on the flag although value moves i forward, so the comparison
            // that picks the target field still sees the option's name.
            auto v = value(a.c_str());
            if (!v)
                return result;
            (a == "--analytics-report" ? o.analyticsReport : o.remoteConfig) = *v;
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--benchmark") {
            o.benchmark = true;
            // The level is optional: a following word that is not an option.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                // Taken without the value helper, since a missing word is no error here:
                // "--benchmark --headless" leaves the level empty for the default after the loop.
                // The address goes into the same field that --level fills.
                const std::string& v = args[++i];
                if (v.find(':') == std::string::npos || v.size() > 32) {
                    result.error = "--benchmark takes MODE:ID, for example 0:5, got \"" + v + "\"";
                    return result;
                }
                o.level = v;
            }
        } else if (a == "--quality") {
            auto v = value("--quality");
            if (!v)
                return result;
            // Comparing whole strings leaves only four single digits, so stoi below cannot throw.
            // 0 is refused because it stands for "use the stored quality".
            if (*v != "1" && *v != "2" && *v != "3" && *v != "4") {
                result.error = "--quality needs 1 (Low) to 4 (Ultra), got \"" + *v + "\"";
                return result;
            }
            o.quality = std::stoi(*v);
        } else if (a == "--check-levels") {
            o.checkLevels = true;
        } else if (a == "--bike") {
            auto v = value("--bike");
            if (!v)
                return result;
            // At most three digits keeps stoi from throwing or overflowing, and the digit test
            // must come before it. "0" and "000" are refused, as 0 in the field means that no bike
            // was named. Whether the catalogue has that bike is not checked here.
            if (v->empty() || v->size() > 3 || v->find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(*v) < 1) {
                result.error = "--bike needs a bike number, got \"" + *v + "\"";
                return result;
            }
            o.bike = std::stoi(*v);
        } else if (a == "--course") {
            auto v = value("--course");
            if (!v)
                return result;
            o.course = *v;
        } else if (a == "--theme") {
            auto v = value("--theme");
            if (!v)
                return result;
            o.theme = *v;
        } else if (a == "--level") {
            auto v = value("--level");
            if (!v)
                return result;
            size_t colon = v->find(':');
            // Needs text on both sides of the first colon: "0:5" passes, ":5" and "0:" do not.
            // What stands there is not checked, so "9:xyz" gets through to the full check.
            if (colon == std::string::npos || colon == 0 || colon + 1 == v->size() || v->size() > 32) {
                result.error = "--level needs MODE:ID, for example 0:5, got \"" + *v + "\"";
                return result;
            }
            o.level = *v;
        } else if (a == "--replay") {
            auto v = value("--replay");
            if (!v)
                return result;
            if (v->find(':') == std::string::npos || v->size() > 32) {
                result.error = "--replay needs MODE:ID, for example 0:5, got \"" + *v + "\"";
                return result;
            }
            o.replay = *v;
        } else if (a == "--replay-file") {
            auto v = value("--replay-file");
            if (!v)
                return result;
            o.replayFile = *v;
        } else if (a == "--data-dir") {
            auto v = value("--data-dir");
            if (!v)
                return result;
            o.dataDir = *v;
        } else if (a == "--seconds") {
            auto v = value("--seconds");
            if (!v)
                return result;
            if (!ParseSeconds(*v, o.seconds)) {
                result.error = "--seconds needs a number of seconds, got \"" + *v + "\"";
                return result;
            }
        } else if (a == "--screenshot") {
            auto v = value("--screenshot");
            if (!v)
                return result;
            o.screenshot = *v;
        } else if (a == "--date") {
            auto v = value("--date");
            if (!v)
                return result;
            o.date = ParseUtcDate(*v);
            if (!o.date) {
                result.error =
                    "--date needs a UTC date YYYY-MM-DD, optionally with THH:MM[:SS], got \"" + *v + "\"";
                return result;
            }
        } else if (a == "--log") {
            auto v = value("--log");
            if (!v)
                return result;
            o.logFile = *v;
        } else {
            result.error = "unknown option \"" + a + "\"";
            return result;
        }
    }
    // Must run before the conflict checks, which then see a benchmark as a run with a level:
    // "--benchmark --course my.txt" is refused by the --course rule because level now holds "0:5".
    if (o.benchmark && o.level.empty())
        o.level = BenchmarkLevel;
    // The first rule that matches supplies the message, so one conflict is reported at a time.
    // --replay-file may go with --level, which names its course, but --replay may not, as its
    // value is already a level.
    if (o.benchmark && (o.checkLevels || !o.dumpSave.empty()))
        result.error = "--benchmark rides one level: leave out --check-levels and --dump-save";
    else if (o.checkLevels && !o.level.empty())
        result.error = "--check-levels rides every level: leave out --level";
    else if (o.checkLevels && (o.offscreen || !o.screenshot.empty()))
        result.error = "--check-levels runs headless: leave out --offscreen and --screenshot";
    else if (!o.course.empty() && (o.checkLevels || !o.level.empty()))
        result.error = "--course rides one course file: leave out --level and --check-levels";
    else if (!o.replay.empty() && !o.replayFile.empty())
        result.error = "--replay and --replay-file each play one run: give one of them";
    else if ((!o.replay.empty() || !o.replayFile.empty()) &&
             (o.checkLevels || o.benchmark || !o.course.empty() || !o.dumpSave.empty() || o.autopilot))
        result.error =
            "a replay plays a kept run: leave out --check-levels, --benchmark, --course, --dump-save "
            "and --autopilot";
    else if (!o.replay.empty() && !o.level.empty())
        result.error = "--replay names its level: leave out --level";
    else if (!o.theme.empty() && o.course.empty())
        result.error = "--theme dresses a --course run";
    else if (o.bike && !o.checkLevels && o.course.empty() && o.replay.empty() && o.replayFile.empty())
        result.error = "--bike goes with --check-levels or --course";
    else if (o.headless && o.offscreen)
        result.error = "--headless and --offscreen exclude each other";
    else if (o.headless && !o.screenshot.empty())
        result.error = "--screenshot needs a rendered frame: use --offscreen or a window, not --headless";
    // The options come back filled in even when a conflict was found, so a caller has to look at
    // error first.
    return result;
}

bool NeedsDisplay(const AppOptions& o) {
    // checkLevels is listed because the parser does not set headless for it. A benchmark is not:
    // it draws to a window unless --headless or --offscreen is given.
    const bool exitsWithoutPlaying =
        o.help || !o.dumpSave.empty() || o.checkLevels || !o.analyticsReport.empty();
    return !exitsWithoutPlaying && !o.headless && !o.offscreen;
}

} // namespace game
