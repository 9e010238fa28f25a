/*
 * Checks recorded ghost runs from their text form up to their replay in a level. The GhostFile
 * tests work on plain data: they write and parse the text, sample poses, compute split times and
 * build file names. The Ghost tests put a GhostManager in a world and follow a run from its
 * recorded shots, through the best-run rule and the file on disk, to the ghost that rides it
 * again. Files go to a temp folder made by each test, and writes are flushed before they are read
 * back. Shot counts serve as fingerprints that tell which file was loaded.
 */
#include "data/Model.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "level/GhostFile.h"
#include "level/GhostManager.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/level/LevelFixtures.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace leveltest;
using engine::Quat;
using engine::Vec3;
using game::GhostData;
using game::GhostManager;
using game::GhostShot;

namespace {

// The stream is a temporary, so it is flushed and closed before the function returns and the file
// can be read at once. An existing file is replaced, which lets a test swap a good ghost for a
// damaged one.
void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Builds a steady made-up run whose shot i stands at i * stepMs. Line(4) ends at 60 ms, x 1.5, y
// 1.3, turned 0.15 radians. Shot 0 is at time 0 with no rotation, and the check of the written
// text relies on that.
GhostData Line(int shots, float stepMs = 20.0f) {
    GhostData d;
    for (int i = 0; i < shots; ++i)
        d.ghostShots.push_back(
            {i * stepMs, Vec3(i * 0.5f, 1.0f + 0.1f * i, 0.0f), glm::angleAxis(0.05f * i, Vec3(0, 0, 1))});
    return d;
}

// A level world whose controller carries a ghost recorder keeping its files in a temp folder,
// riding the flat course with the throttle held, for a level record of the test's own.
struct GhostWorld {
    // Both references belong to the test and must outlive this object. Two GhostWorlds built on
    // the same folder and record stand for two rides of the same level.
    test::TempFolder& folder;
    game::LevelModel& record;
    Scripted input;
    GhostManager* ghosts = nullptr;
    // Keep this member last. Its setup callback reaches record, input and ghosts through this, so
    // they must be constructed before it. It is also destroyed first, while the input its
    // controller points to still exists.
    LevelWorld w;

    GhostWorld(test::TempFolder& f, game::LevelModel& r, int mode = 0, bool throttle = true)
        : folder(f), record(r), w(
                                    [this](game::LevelController& c) {
                                        // Changes a copy of the current selection and sets it
                                        // again, so that only the record is swapped and the
                                        // fixture's other values stay.
                                        game::LevelSelection s = *c.CurrentLevel();
                                        s.record = &record;
                                        c.SetLevel(s);
                                        ghosts = c.GetObject().AddComponent<GhostManager>();
                                        ghosts->folder = folder.Path();
                                        // The controller keeps a pointer, so a test can change
                                        // input.throttle in the middle of a run and be obeyed.
                                        c.inputOverride = &input;
                                    },
                                    FlatCourse(), 3, mode) {
        input.throttle = throttle;
    }
    // Rides to the goal and lets the best-run rule write its file.
    bool RideToGoal() {
        // At 0.02 s a step, 1500 steps give the ride 30 seconds to reach the goal.
        if (!w.Playing() || !w.StepUntil([&] { return w.controller->isComplete; }, 1500))
            return false;
        // The write may still be pending when the run completes; without the flush a following
        // load could miss the file.
        ghosts->FlushWrites();
        return true;
    }
};

} // namespace

TEST(GhostFile, WritesTheFileShapeAndReadsItBackExactly) {
    GhostData d = Line(4);
    // A large, a tiny and a not exactly representable value: they survive the trip only if the
    // text carries enough digits for a float.
    d.ghostShots[1].posMark = Vec3(-1234.5678f, 3.0e-7f, 0.1f);
    const std::string text = game::WriteGhost(d);
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // check. It pins the member names, their order and the short form of whole numbers.
    EXPECT_EQ(text.rfind("{\"ghostShots\":[{\"timeMark\":0,\"posMark\":{\"x\":0,\"y\":1,\"z\":0},"
                         "\"rotMark\":{\"x\":0,\"y\":0,\"z\":0,\"w\":1}},",
                         0),
              0u)
        << text.substr(0, 120);
    game::GhostReadResult read = game::ParseGhost(text, "ghost");
    ASSERT_TRUE(read.Ok()) << read.error;
    ASSERT_EQ(read.data->ghostShots.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(read.data->ghostShots[i].timeMark, d.ghostShots[i].timeMark);
        EXPECT_EQ(read.data->ghostShots[i].posMark, d.ghostShots[i].posMark);
        // Parsing normalises rotations, yet one that was written as a unit rotation has to come
        // back with equal components.
        EXPECT_EQ(read.data->ghostShots[i].rotMark, d.ghostShots[i].rotMark);
    }
    // A ghost without shots is still a valid file; it is the missing list that is refused, as the
    // next test shows.
    EXPECT_TRUE(game::ParseGhost("{\"ghostShots\":[]}", "empty").Ok());
}

TEST(GhostFile, RefusesWhatIsNotAGhostAndSaysWhy) {
    // A valid shot, used to build texts in which something else is the one thing wrong.
    const std::string shot =
        R"({"timeMark":0,"posMark":{"x":0,"y":0,"z":0},"rotMark":{"x":0,"y":0,"z":0,"w":1}})";
    struct Case {
        std::string text;
        const char* why;
    };
    // Some rows sit close to a neighbouring rule. 2e6 is finite but still refused as a position,
    // while 1e999 does not fit a double and already fails as JSON. An all-zero rotation has no
    // length to normalise by. Shots count from 0 in messages, so marks of 50 and then 0 blame shot
    // 1. The repeated timeMark is reported ahead of the members that shot lacks.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"[1,2]", "unexpected array"},
        {R"({"ghostShots":[)" + shot + ",]}", "not valid JSON"},
        {"{}", "no ghostShots"},
        {R"({"ghostShots":[],"extra":1})", "unknown member \"extra\""},
        {R"({"ghostShots":[{"timeMark":0,"posMark":{"x":0,"y":0,"z":0}}]})",
         "needs timeMark, posMark and rotMark"},
        {R"({"ghostShots":[{"timeMark":"0","posMark":{"x":0,"y":0,"z":0},"rotMark":{"x":0,"y":0,"z":0,"w":1}}]})",
         "expected a number, got a text"},
        {R"({"ghostShots":[{"timeMark":0,"posMark":{"x":2e6,"y":0,"z":0},"rotMark":{"x":0,"y":0,"z":0,"w":1}}]})",
         "posMark: expected a finite number"},
        {R"({"ghostShots":[{"timeMark":1e999,"posMark":{"x":0,"y":0,"z":0},"rotMark":{"x":0,"y":0,"z":0,"w":1}}]})",
         "not valid JSON"},
        {R"({"ghostShots":[{"timeMark":-5,"posMark":{"x":0,"y":0,"z":0},"rotMark":{"x":0,"y":0,"z":0,"w":1}}]})",
         "timeMark must be from 0"},
        {R"({"ghostShots":[{"timeMark":0,"posMark":{"x":0,"y":0,"z":0},"rotMark":{"x":0,"y":0,"z":0,"w":0}}]})",
         "rotMark is not a rotation"},
        {R"({"ghostShots":[{"timeMark":0,"posMark":{"x":0,"y":0,"w":0},"rotMark":{"x":0,"y":0,"z":0,"w":1}}]})",
         "posMark: unknown member \"w\""},
        {R"({"ghostShots":[{"timeMark":50,"posMark":{"x":0,"y":0,"z":0},"rotMark":{"x":0,"y":0,"z":0,"w":1}},)" +
             shot + "]}",
         "shot 1: timeMark goes back in time"},
        {R"({"ghostShots":[{"timeMark":0,"timeMark":0}]})", "timeMark given twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        game::GhostReadResult read = game::ParseGhost(c.text, "Level0_3.txt");
        EXPECT_FALSE(read.Ok());
        // The message has to name the file as well as the reason, since the caller's log line is
        // built for someone looking for that file.
        EXPECT_NE(read.error.find("Level0_3.txt: "), std::string::npos) << read.error;
        EXPECT_NE(read.error.find(c.why), std::string::npos) << read.error;
    }
    // Rotations come in normalised.
    game::GhostReadResult scaled = game::ParseGhost(
        R"({"ghostShots":[{"timeMark":0,"posMark":{"x":0,"y":0,"z":0},"rotMark":{"x":0,"y":0,"z":0,"w":4}}]})",
        "s");
    ASSERT_TRUE(scaled.Ok()) << scaled.error;
    // The rotation (0, 0, 0, 4) has length 4, so its w becomes 4 / 4 = 1.
    EXPECT_FLOAT_EQ(scaled.data->ghostShots[0].rotMark.w, 1.0f);
}

TEST(GhostFile, AnOversizedFileOrTooManyShotsAreRefused) {
    test::TempFolder folder;
    const std::string shot =
        R"({"timeMark":0,"posMark":{"x":0,"y":0,"z":0},"rotMark":{"x":0,"y":0,"z":0,"w":1}})";
    std::string many = "{\"ghostShots\":[";
    // The <= is deliberate: it makes one shot more than the limit, 100001 of them, the smallest
    // count to be refused.
    for (size_t i = 0; i <= game::GhostLimits::MaxShots; ++i)
        many += (i ? "," : "") + shot;
    many += "]}";
    // If the text were over the byte limit too, the refusal could come from its size and the shot
    // limit would go untested.
    ASSERT_LE(many.size(), game::GhostLimits::MaxBytes);
    game::GhostReadResult tooMany = game::ParseGhost(many, "many");
    EXPECT_FALSE(tooMany.Ok());
    EXPECT_NE(tooMany.error.find("more than 100000 shots"), std::string::npos) << tooMany.error;

    // Trailing spaces are legal JSON, so the size is the only thing wrong here: the text is 17
    // bytes longer than the limit.
    WriteText(folder / "big.txt", "{\"ghostShots\":[]}" + std::string(game::GhostLimits::MaxBytes, ' '));
    game::GhostReadResult big = game::ReadGhostFile(folder / "big.txt");
    EXPECT_FALSE(big.Ok());
    EXPECT_NE(big.error.find("big.txt"), std::string::npos) << big.error;
}

TEST(GhostFile, PositionsInterpolateLinearlyAndRotationsSpherically) {
    // The turn is 90 degrees in the first span but only 45 in the second, so a sample that used
    // the wrong span would show in the angle. At 125 ms the second span is a quarter done: x is 10
    // + 0.25 * 10 = 12.5 and the angle 0.5 pi + 0.25 * 0.25 pi = 0.5625 pi.
    std::vector<GhostShot> shots = {
        {0.0f, Vec3(0, 10, 0), glm::identity<Quat>()},
        {100.0f, Vec3(10, 10, 0), glm::angleAxis(glm::half_pi<float>(), Vec3(0, 0, 1))},
        {200.0f, Vec3(20, 10, 0), glm::angleAxis(glm::pi<float>() * 0.75f, Vec3(0, 0, 1))},
    };
    struct Case {
        float t;
        Vec3 position;
        float angle; // about z, radians
    };
    const Case cases[] = {
        {-50.0f, {0, 10, 0}, 0.0f},                           // before the first shot: the first
        {50.0f, {5, 10, 0}, glm::quarter_pi<float>()},        // halfway on a straight line, half the turn
        {125.0f, {12.5f, 10, 0}, glm::pi<float>() * 0.5625f}, // a quarter into the second span
        {200.0f, {20, 10, 0}, glm::pi<float>() * 0.75f},      // the last
        {900.0f, {20, 10, 0}, glm::pi<float>() * 0.75f},      // after the last: held
    };
    // One index is handed through all the calls while the times rise, as they do in a replay. Keep
    // the cases in time order when adding to them.
    std::size_t index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        game::GhostPose pose = game::SampleGhost(shots, c.t, index);
        EXPECT_NEAR(glm::distance(pose.position, c.position), 0.0f, 1e-4f);
        // This compares the size of the turn and not its axis.
        EXPECT_NEAR(glm::angle(pose.rotation), c.angle, 1e-4f);
    }
}

TEST(GhostFile, SplitsTellTheGapAtTheFurthestPointReached) {
    // The recorded run rolls back once (x 4 -> 3) before going on: the first time it reached a point counts.
    std::vector<GhostShot> shots;
    // One shot a second. The shot at x 3 lies behind the furthest point so far, x 4, and must not
    // take part in the splits.
    const float xs[] = {0, 2, 4, 3, 6, 8};
    for (int i = 0; i < 6; ++i)
        shots.push_back({i * 1000.0f, Vec3(xs[i], 0, 0), glm::identity<Quat>()});
    game::GhostSplits splits(shots);
    EXPECT_FLOAT_EQ(splits.TimeAt(-1.0f), 0.0f);
    // Halfway between x 2 at 1000 ms and x 4 at 2000 ms, on the way out and not on the later roll
    // back through 3.
    EXPECT_FLOAT_EQ(splits.TimeAt(3.0f), 1500.0f);
    // Interpolated between the furthest points, x 4 at 2000 ms and x 6 at 4000 ms. Using the
    // rolled-back shot at x 3 would give about 3667 ms instead.
    EXPECT_FLOAT_EQ(splits.TimeAt(5.0f), 3000.0f);
    // Beyond the end of the recording the last time is held, just as a point before its start
    // gives the first.
    EXPECT_FLOAT_EQ(splits.TimeAt(20.0f), 5000.0f);
    EXPECT_FLOAT_EQ(splits.GapSeconds(4.0f, 1000.0f), -1.0f); // there a second sooner
    // The ghost first reached x 4 at 2000 ms, so arriving at 3500 ms is 1.5 s behind. A positive
    // gap means slower than the ghost.
    EXPECT_FLOAT_EQ(splits.GapSeconds(4.0f, 3500.0f), 1.5f);
}

TEST(GhostFile, NamesAreOnePerModeAndLevel) {
    EXPECT_EQ(game::GhostFileName(0, 3), "Level0_3.txt");
    EXPECT_EQ(game::GhostFileName(3, 12), "Level3_12.txt");
    // The old name carries no mode, which is why it can stand for a single mode only.
    EXPECT_EQ(game::LegacyGhostFileName(3), "Level3.txt");
}

TEST(Ghost, TheOldFileNameIsReadForModeZeroOnlyAndADamagedFileIsSkippedWithALogLine) {
    test::TempFolder folder;
    engine::World world;
    GhostManager* ghosts = world.CreateObject("Ghosts")->AddComponent<GhostManager>();
    ghosts->folder = folder.Path();
    // Five shots under the old name and seven under the new one, so the size of the loaded run
    // tells which file was used.
    WriteText(folder / "Level3.txt", game::WriteGhost(Line(5)));
    ASSERT_TRUE(ghosts->LoadFromFile(0, 3));
    EXPECT_EQ(ghosts->LoadFromFile(0, 3)->ghostShots.size(), 5u);
    EXPECT_FALSE(ghosts->LoadFromFile(2, 3)) << "another mode's level 3 is another course";

    // The file of the mode comes first; a damaged one is refused and the old name still serves.
    WriteText(folder / "Level0_3.txt", game::WriteGhost(Line(7)));
    EXPECT_EQ(ghosts->LoadFromFile(0, 3)->ghostShots.size(), 7u);
    WriteText(folder / "Level0_3.txt", "{\"ghostShots\":[{\"timeMark\":nope}]}");
    engine::LogCapture log;
    ASSERT_TRUE(ghosts->LoadFromFile(0, 3));
    EXPECT_EQ(ghosts->LoadFromFile(0, 3)->ghostShots.size(), 5u);
    EXPECT_TRUE(log.Contains("[Ghost] ghost file refused: " + (folder / "Level0_3.txt").string()));
    // Level 4 has a file under neither name, and the result is empty.
    EXPECT_FALSE(ghosts->LoadFromFile(0, 4));
}

TEST(Ghost, TheBestRunRuleComparesWithTheBestTimeKeptApart) {
    struct Case {
        const char* what;
        bool completed;
        // Both are in seconds. A best of 0 means that the level has no best time yet.
        float run, best;
        bool ghostBefore;
        bool written;
    };
    // An equal time does not replace the kept run. In the last row the run of 30 s is slower than
    // the best of 25 s but is still written, because there is no ghost file to keep.
    const Case cases[] = {
        {"first completion (no best yet)", true, 30.0f, 0.0f, false, true},
        {"slower than the best", true, 30.0f, 25.0f, true, false},
        {"faster than the best", true, 20.0f, 25.0f, true, true},
        {"as fast as the best", true, 25.0f, 25.0f, true, false},
        {"not completed", false, 10.0f, 25.0f, true, false},
        {"a level completed before ghosts were kept", true, 30.0f, 25.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        engine::World world;
        GhostManager* ghosts = world.CreateObject("Ghosts")->AddComponent<GhostManager>();
        ghosts->folder = folder.Path();
        if (c.ghostBefore)
            WriteText(folder / "Level1_4.txt", game::WriteGhost(Line(2)));
        // Fills in the recorder's state directly, as if a run of nine shots had just been ridden.
        ghosts->framesList = Line(9).ghostShots;
        ghosts->recording = true;
        EXPECT_EQ(ghosts->StopRecord(c.completed, c.run, c.best, 1, 4), c.written);
        ghosts->FlushWrites();
        EXPECT_FALSE(ghosts->recording);
        // Nine shots mean the new run and two the old one. Each row that writes nothing starts
        // with a ghost file, so there is one to load in either case.
        EXPECT_EQ(ghosts->LoadFromFile(1, 4)->ghostShots.size(), c.written ? 9u : 2u);
        // The file is written under a temporary name first; none may be left behind, whether or
        // not the run was kept.
        EXPECT_FALSE(std::filesystem::exists(engine::AtomicFile::TempPath(folder / "Level1_4.txt")));
    }
}

TEST(Ghost, ARecordedRunReplaysToWithinACentimetreOfItsEnd) {
    test::TempFolder folder;
    game::LevelModel record;
    std::vector<GhostShot> recorded;
    float runTime = 0.0f;
    {
        // The inner scope ends the first world before the second is built, so the second ride can
        // know the first only through the folder and the record.
        GhostWorld first(folder, record);
        ASSERT_TRUE(first.RideToGoal()) << first.w.controller->AbortReason();
        EXPECT_FALSE(first.ghosts->ghostPlaying) << "no ghost before the level was ever completed";
        runTime = first.w.controller->timeLevel;
        std::optional<GhostData> kept = first.ghosts->LoadFromFile(0, 3);
        ASSERT_TRUE(kept);
        recorded = kept->ghostShots;
        ASSERT_GT(recorded.size(), 50u);
        EXPECT_NEAR(kept->Seconds(), runTime, 0.05f) << "the marks count played time";
        // The last shot is the goal's moment (the finish stands at x 60).
        EXPECT_NEAR(recorded.back().posMark.x, 59.0f, 1.5f);
    }
    // RideToGoal returns as soon as the run is complete, before the result screen, so the test
    // enters the best time itself.
    record.BestTime = runTime;
    // The second run stands still at the start: the ghost rides away on its own, at other frame
    // lengths than it was recorded with, and stops where the recording stopped.
    GhostWorld second(folder, record, 0, false);
    ASSERT_TRUE(second.w.Playing());
    ASSERT_TRUE(second.ghosts->ghostPlaying);
    engine::Object* ghost = second.ghosts->theGhost;
    ASSERT_NE(ghost, nullptr);
    EXPECT_NEAR(glm::distance(ghost->Position(), recorded.front().posMark), 0.0f, 0.01f);
    const float startX = ghost->Position().x;
    bool movedOff = false;
    for (int i = 0; i < 4000 && second.ghosts->ghostPlaying; ++i) {
        // One long frame and two short ones make 1/18 s, so 4000 steps cover about 74 s, and few
        // frames fall on a recorded mark.
        second.w.world.Step(i % 3 == 0 ? 1.0 / 30.0 : 1.0 / 90.0);
        movedOff = movedOff || ghost->Position().x > startX + 1.0f;
    }
    EXPECT_TRUE(movedOff);
    EXPECT_FALSE(second.ghosts->ghostPlaying);
    EXPECT_FALSE(ghost->ActiveSelf()) << "the ghost goes once its run is over";
    // The last frame usually passes the final mark, so the pose has to be held at the last shot
    // and not carried on beyond it.
    EXPECT_LE(glm::distance(ghost->Position(), recorded.back().posMark), 0.01f);
    EXPECT_NEAR(second.ghosts->replayTime / 1000.0f, runTime, 0.05f);
    // A stood-still run is no better: the kept run stays.
    EXPECT_EQ(second.ghosts->LoadFromFile(0, 3)->ghostShots.size(), recorded.size());
}

TEST(Ghost, RaceModeRacesTheBestRunWithTheGapAndKeepsTheBotLogLine) {
    test::TempFolder folder;
    game::LevelModel record;
    {
        GhostWorld first(folder, record, 3);
        ASSERT_TRUE(first.RideToGoal());
        EXPECT_FALSE(first.ghosts->RaceGap()) << "nothing to race on the first ride";
        record.BestTime = first.w.controller->timeLevel;
    }
    // Starts before the second world is built, because the bot line is logged on the way to play.
    engine::LogCapture log;
    // This time the rider waits a second and a half at the start, then rides as before.
    GhostWorld second(folder, record, 3, false);
    ASSERT_TRUE(second.w.Playing());
    EXPECT_TRUE(log.Contains("============== spawn bot"));
    EXPECT_TRUE(second.ghosts->Racing());
    ASSERT_TRUE(second.ghosts->ghostPlaying);
    // 75 steps of 0.02 s are the 1.5 s of waiting. The ghost left this spot at about time 0, so
    // the whole wait shows as the gap.
    second.w.Step(75);
    ASSERT_TRUE(second.ghosts->RaceGap());
    EXPECT_NEAR(*second.ghosts->RaceGap(), 1.5f, 0.1f);
    second.input.throttle = true;
    ASSERT_TRUE(second.w.StepUntil([&] { return second.w.controller->isComplete; }, 1500));
    // At the goal the gap comes down to the difference between the two run times.
    EXPECT_NEAR(*second.ghosts->RaceGap(), second.w.controller->timeLevel - record.BestTime, 0.1f);
    EXPECT_GT(*second.ghosts->RaceGap(), 1.0f);
    EXPECT_FALSE(second.w.Hud()->GapText().empty());
}

TEST(Ghost, TheRideAlongSettingTurnsTheGhostOffOutsideRaces) {
    test::TempFolder folder;
    // Moves the data folder for the whole process, so it has to be cleared again at the end of the
    // test.
    engine::DataFolder::SetOverride(folder.Path());
    game::LevelModel record;
    record.BestTime = 10.0f;
    // Thirty shots last 580 ms, so the ghost is still riding when it is checked right after the
    // start.
    WriteText(folder / "Level0_3.txt", game::WriteGhost(Line(30)));
    WriteText(folder / "Level3_3.txt", game::WriteGhost(Line(30)));
    struct Case {
        int mode;
        bool show;
        bool ghost;
    };
    // Hiding the ghost works in mode 0, while the race of mode 3 shows it even with the setting
    // off.
    for (const Case c : {Case{0, true, true}, Case{0, false, false}, Case{3, false, true}}) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.show ? " shown" : " hidden"));
        GhostManager::SetShowGhostSetting(c.show);
        EXPECT_EQ(GhostManager::ShowGhostSetting(), c.show);
        GhostWorld run(folder, record, c.mode, false);
        ASSERT_TRUE(run.w.Playing());
        EXPECT_EQ(run.ghosts->ghostPlaying, c.ghost);
        // Back to the garage: the ghost goes with the bike.
        run.w.controller->ClearBike();
        // Unlike a ghost whose run is over, which is only switched off, this one is gone and the
        // pointer must be cleared.
        EXPECT_EQ(run.ghosts->theGhost, nullptr);
        EXPECT_FALSE(run.ghosts->ghostPlaying);
    }
    // The settings are shared as well; a key left behind would change what later tests start with.
    engine::Settings::Shared().DeleteKey(GhostManager::ShowGhostKey);
    engine::DataFolder::ClearOverride();
}
