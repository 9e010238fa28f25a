/*
 * Plays level runs in a stepped test world and checks how the controller takes them from the spawn
 * to a result, a revive, a restart or the garage. A typical test builds a LevelWorld, waits for
 * Playing(), causes an event and steps the world so that the controller's routines can advance. It
 * then reads the controller's flags and the world's counts of screens shown. A step is 0.02 s, so
 * the step counts below are waiting times for banners, delays and glides. Events are caused by
 * real riding, by injected keys or by calling the controller directly, whichever isolates the rule
 * under test.
 */
#include "data/Model.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "level/LevelObjects.h"
#include "tests/level/LevelFixtures.h"

#include <gtest/gtest.h>

using namespace leveltest;
using game::FailType;
using game::LevelController;

namespace {

// Moves all the bodies of bike and rider as one rig, turned about the chassis, which lands on the
// target. Moving the chassis alone would tear at the parts joined to it. The angle is in radians,
// so 3.14159 puts the bike on its head.
void Teleport(packages::bike::BikeAndCharacter& bike, engine::Vec2 to, float angle) {
    bike.Physics()->Physics().Teleport(
        bike.Bodies(),
        engine::TeleportDef{.pivot = bike.bike.Chassis()->Position(), .target = to, .angle = angle});
}

// The course camera sits beside the rider's torso, pulled back toward the viewer.
void ExpectFollowing(LevelWorld& w) {
    engine::Vec3 camera = w.Course().GetCamera()->Position();
    engine::Vec2 torso = w.Bike().torso->RenderPosition();
    EXPECT_NEAR(camera.x, torso.x, 0.05f);
    EXPECT_GE(camera.z, 3.4f);
    EXPECT_LE(camera.z, 5.6f);
}

} // namespace

TEST(LevelController, SpawnsAboveTheStartBrakingWithTheHudAsInput) {
    LevelWorld w;
    ASSERT_TRUE(w.Playing()) << w.controller->AbortReason();
    EXPECT_EQ(w.controller->savePos, engine::Vec3(2, 0.5f, 0));
    EXPECT_NEAR(w.Bike().Position().x, 2.0f, 1e-3f);
    // The respawn point is at y 0.5 and the bike appears 1.5 above it.
    EXPECT_NEAR(w.Bike().Position().y, 2.0f, 1e-3f);
    // No inputOverride is set in this world, so the HUD has to be the source.
    EXPECT_EQ(w.Bike().inputSource, static_cast<packages::bike::IBikeInput*>(w.Hud()));
    EXPECT_TRUE(w.Bike().useUserInput);
    EXPECT_TRUE(w.Bike().bike.isBraking);
    EXPECT_FALSE(w.Bike().bike.isCrashed);
    EXPECT_EQ(w.Bike().GetObject().Parent(), &w.controller->GetObject());
    EXPECT_TRUE(w.Hud()->GetObject().ActiveSelf());
}

TEST(LevelController, TimeUpOffersThreeTimesThenFails) {
    LevelWorld w([](LevelController& c) { c.config.UseTimeUp = true; });
    ASSERT_TRUE(w.Playing());
    for (int offer = 1; offer <= 3; ++offer) {
        // Just under the limit of 45 s, so that the next step crosses it.
        w.controller->timeLevel = 44.99f;
        ASSERT_TRUE(w.StepUntil([&] { return w.timeUpOffers == offer; }, 30)) << offer;
        EXPECT_EQ(w.controller->currentRevive, offer);
        EXPECT_EQ(w.controller->failType, FailType::TIME_UP);
        EXPECT_TRUE(w.controller->isPause);
        EXPECT_TRUE(w.world.GetSystem<engine::PhysicsSystem>()->Paused());
        float t = w.controller->timeLevel;
        w.controller->ContinueGame();
        // Accepting an offer gives 30 s back: the clock goes from about 45 to about 15 and play
        // resumes.
        EXPECT_FLOAT_EQ(w.controller->timeLevel, t - 30.0f);
        EXPECT_TRUE(w.controller->IsPlay());
    }
    // The three offers are used up, so the same limit now fails the run, and the offer count has
    // to stay at 3.
    w.controller->timeLevel = 45.0f;
    w.Step();
    EXPECT_TRUE(w.controller->isFail);
    EXPECT_EQ(w.timeUpOffers, 3);
    // The fail banner, then the fail screen of a first fail.
    ASSERT_TRUE(w.StepUntil([&] { return w.failScreens == 1; }, 200));
    EXPECT_EQ(w.controller->failCount, 1);
}

TEST(LevelController, FailsGoToTheReviveTheFailScreenOrTheSkipOffer) {
    struct Case {
        const char* name;
        int level;
        FailType type;
        int failsInARow;
        bool freeRevive;
        int failScreens, skipOffers;
    };
    // On level 1 a crash is forgiven for free, but running out of time is not. On level 3 the
    // second crash in a row brings the skip offer in place of another fail screen, so the totals
    // end at one of each.
    for (Case c : {Case{"level 1 crash revives at once", 1, FailType::CRASH, 1, true, 0, 0},
                   Case{"level 1 time-up goes to the fail screen", 1, FailType::TIME_UP, 1, false, 1, 0},
                   Case{"first crash on level 3", 3, FailType::CRASH, 1, false, 1, 0},
                   Case{"second crash in a row on level 3", 3, FailType::CRASH, 2, false, 1, 1}}) {
        SCOPED_TRACE(c.name);
        LevelWorld w(
            [&](LevelController& lc) {
                lc.config.UseTimeUp = c.type == FailType::TIME_UP;
                // Without revives, running out of time fails the run at once instead of making an
                // offer first.
                lc.config.MaxRevive = 0;
            },
            FlatCourse(), c.level);
        for (int run = 1; run <= c.failsInARow; ++run) {
            // Starts again without selecting the level anew, so the fail count carries over to the
            // second run.
            if (run > 1)
                w.controller->StartRoutine(w.controller->StartLevel());
            ASSERT_TRUE(w.Playing()) << run;
            if (c.type == FailType::CRASH)
                w.controller->StartRoutine(w.controller->CrashCar());
            else
                w.controller->timeLevel = 50.0f;
            w.Step();
            ASSERT_TRUE(w.controller->isFail);
            // The 2.2 s are about 110 steps. The cast drops any fraction, and the five extra steps
            // make up for that.
            EXPECT_EQ(w.controller->failType, c.type);
            // Banner 1.6 s, then 0.6 s.
            w.Step(static_cast<int>((1.6f + 0.6f) / 0.02f) + 5);
        }
        EXPECT_EQ(w.controller->failCount, c.failsInARow);
        EXPECT_EQ(w.failScreens, c.failScreens);
        EXPECT_EQ(w.skipOffers, c.skipOffers);
        EXPECT_EQ(w.controller->IsPlay(), c.freeRevive);
        EXPECT_TRUE(w.garage.empty()) << w.garage;
    }
}

TEST(LevelController, ARealCrashThrowsTheRiderAndRespawnsOnLevelOne) {
    LevelWorld w({}, FlatCourse(), 1);
    ASSERT_TRUE(w.Playing());
    // Gives the bike 0.6 s to settle on its wheels, so that the crash comes from the teleport
    // alone.
    w.Step(30);
    // Upside down and low over the track, so the rider hits the ground. Nothing calls CrashCar
    // here: the crash has to be noticed from the physics.
    Teleport(w.Bike(), {12, 1.2f}, 3.14159f);
    ASSERT_TRUE(w.StepUntil([&] { return w.controller->isFail; }, 100));
    EXPECT_FALSE(w.Bike().RiderConnected());
    EXPECT_TRUE(w.Bike().bike.isCrashed);
    // The free revive brings a mounted rider back at the respawn point.
    ASSERT_TRUE(w.StepUntil([&] { return w.controller->IsPlay(); }, 200));
    EXPECT_TRUE(w.Bike().RiderConnected());
    EXPECT_FALSE(w.Bike().bike.isCrashed);
    EXPECT_NEAR(w.Bike().Position().x, w.controller->savePos.x, 0.05f);
}

TEST(LevelController, TheGoalCompletesOnceAndALaterCrashLeavesItComplete) {
    // A best time of 1 s is out of reach on this course, so the run is certain to be worse than
    // the record.
    game::LevelModel record;
    record.Star = 3;
    record.BestTime = 1.0f;
    LevelWorld w([&](LevelController& c) {
        game::LevelSelection s = *c.CurrentLevel();
        s.record = &record;
        c.SetLevel(s);
    });
    Scripted input;
    input.throttle = true;
    w.controller->inputOverride = &input;
    ASSERT_TRUE(w.Playing());
    ASSERT_TRUE(w.StepUntil([&] { return w.controller->isComplete; }, 1500));
    EXPECT_FALSE(w.Bike().useUserInput);
    EXPECT_TRUE(w.Bike().bike.isBraking);
    EXPECT_EQ(w.controller->failCount, 0);
    // Taken at the finish and compared with the result later, which shows that the clock stood
    // still during the banner.
    float t = w.controller->timeLevel;
    // Flips the bike on the spot after the goal. The rider does come off, but the finished run
    // must not turn into a failed one.
    Teleport(w.Bike(), {w.Bike().Position().x, 1.2f}, 3.14159f);
    w.Step(50);
    EXPECT_FALSE(w.Bike().RiderConnected());
    EXPECT_FALSE(w.controller->isFail);
    EXPECT_TRUE(w.controller->isComplete);
    // Banner 1.45 s, 0.6 s, then the complete screen.
    ASSERT_TRUE(w.StepUntil([&] { return w.completeScreens == 1; }, 150));
    EXPECT_FLOAT_EQ(w.controller->Time, t);
    EXPECT_EQ(w.controller->Star, game::CalculateStar(t, 20));
    // The record keeps the latest time apart from the best one: Time takes this run, while Star
    // and BestTime stay.
    EXPECT_FLOAT_EQ(record.Time, t);
    EXPECT_EQ(record.Star, 3) << "a worse run keeps the best stars";
    EXPECT_FLOAT_EQ(record.BestTime, 1.0f);
}

TEST(LevelController, PauseHaltsTheCourseAndOnlyActsWhilePlaying) {
    LevelWorld w;
    Scripted input;
    input.throttle = true;
    w.controller->inputOverride = &input;
    ASSERT_TRUE(w.Playing());
    w.Step(40);
    w.controller->PauseGame(true);
    // Compared exactly further down, because a halted world must not let the bike creep at all.
    engine::Vec3 held = w.Bike().Position();
    float clock = w.controller->timeLevel;
    w.Step(100);
    EXPECT_EQ(w.Bike().Position(), held);
    EXPECT_EQ(w.controller->timeLevel, clock);
    EXPECT_FALSE(w.Bike().useUserInput);
    w.controller->PauseGame(false);
    w.Step(5);
    EXPECT_NE(w.Bike().Position(), held);

    // During the fail banner neither pause nor zoom may take hold.
    w.controller->StartRoutine(w.controller->CrashCar());
    w.Step();
    // Goes through the HUD's pause button handler, so the rule is tested where a player would meet
    // it.
    w.Hud()->OnPause();
    w.controller->ZoomMap();
    EXPECT_FALSE(w.controller->isPause);
    EXPECT_FALSE(w.Course().IsZoom());
}

TEST(LevelController, EscapePausesARunInPlayOnly) {
    LevelWorld w;
    ASSERT_TRUE(w.Playing());
    auto& input = w.world.GetSystem<engine::InputSystem>()->Get();
    input.InjectKey(SDL_SCANCODE_ESCAPE, true);
    w.Step();
    // Released after the step that read it, so that the second press counts as a new one.
    input.InjectKey(SDL_SCANCODE_ESCAPE, false);
    EXPECT_TRUE(w.controller->isPause);
    // Paused already: Escape leaves the pause to its screen.
    input.InjectKey(SDL_SCANCODE_ESCAPE, true);
    w.Step();
    EXPECT_TRUE(w.controller->isPause);
}

TEST(LevelController, ZoomHaltsPlayAndASecondTapGlidesBack) {
    LevelWorld w;
    ASSERT_TRUE(w.Playing());
    w.Step(10);
    engine::Object* camera = w.Course().GetCamera();
    engine::Vec3 before = camera->LocalPosition();
    w.controller->ZoomMap();
    EXPECT_TRUE(w.controller->isPause);
    w.Step(5); // 0.1 s delay: nothing moves yet
    EXPECT_EQ(camera->LocalPosition(), before);
    // With the five steps before, this is 1.16 s, enough for the delay and the whole glide out.
    w.Step(53);
    // The course data stores the zoom depth with the opposite sign to the camera's local z.
    EXPECT_NEAR(camera->LocalPosition().z, -w.Course().Data().CameraZoom.z, 1e-3f);
    w.controller->ZoomMap();
    // Play resumes on the tap itself, while the camera needs about another second to come back.
    EXPECT_FALSE(w.controller->isPause);
    EXPECT_TRUE(w.Course().IsZoom()) << "open until the glide back ends";
    w.Step(52);
    EXPECT_FALSE(w.Course().IsZoom());
    ExpectFollowing(w);
}

TEST(LevelController, QuickZoomTogglesEndWhereTheyStarted) {
    LevelWorld w;
    ASSERT_TRUE(w.Playing());
    engine::Object* camera = w.Course().GetCamera();
    engine::Vec3 before = camera->LocalPosition();
    w.controller->ZoomMap();
    // Two steps are 0.04 s, still within the 0.1 s delay before the camera moves.
    w.Step(2);
    w.controller->ZoomMap(); // before the opening glide has even begun
    // 1.6 s is longer than the delay and a full glide, so an opening that had not been cancelled
    // would show by now.
    w.Step(80);
    EXPECT_FALSE(w.Course().IsZoom());
    EXPECT_FALSE(w.controller->isPause);
    ExpectFollowing(w);
    (void)before;
}

TEST(LevelController, FallingOutOfTheCourseIsACrash) {
    LevelWorld w;
    ASSERT_TRUE(w.Playing());
    // Far below the ground and upright, so no contact can cause the crash; the height alone has to
    // do it.
    Teleport(w.Bike(), {30, -60}, 0.0f);
    ASSERT_TRUE(w.StepUntil([&] { return w.controller->isFail; }, 10));
    EXPECT_EQ(w.controller->failType, FailType::CRASH);
}

TEST(LevelController, ACourseThatCannotBePlayedGoesBackToTheGarage) {
    // Returns a flat course with the named point removed, leaving everything else playable, so
    // that the reason given can only be that point.
    auto without = [](const char* name) {
        TerrainLevelData d = FlatCourse();
        std::erase_if(d.Objects, [&](const SplinePoint& p) { return p.Name == name; });
        return d;
    };
    struct Case {
        const char* name;
        std::optional<TerrainLevelData> course;
        const char* reason;
    };
    engine::LogCapture quiet;
    // An empty optional stands for a course whose file cannot be found; the reason then has to
    // name the path.
    for (const Case& c : {Case{"no finish", without("FinishPoint"), "no finish"},
                          Case{"no start", without("StartPoint"), "no start"},
                          Case{"no course file", std::nullopt, "courses/none.json"}}) {
        SCOPED_TRACE(c.name);
        LevelWorld w({}, c.course);
        ASSERT_TRUE(w.StepUntil([&] { return !w.garage.empty(); }, 100));
        EXPECT_NE(w.controller->AbortReason().find(c.reason), std::string::npos)
            << w.controller->AbortReason();
        EXPECT_FALSE(w.controller->isStart);
        // The run has to be given up before a bike is spawned, or one would be left in a level
        // that never started.
        EXPECT_EQ(w.controller->bikeAndCharacter, nullptr);
    }
}

TEST(LevelController, ACourseThatNeverGetsReadyTimesOut) {
    engine::LogCapture quiet;
    LevelWorld w;
    // No themes: the ground is never dressed, so the course never reports ready.
    ASSERT_TRUE(w.StepUntil([&] { return w.controller->level != nullptr; }, 50));
    // Done as soon as the level object exists, before the course has had the chance to report
    // ready.
    w.controller->level->themes.clear();
    // The two waits enclose the time limit: after 475 steps, or 9.5 s, the run must still be
    // waiting, and within 2 s more it must have given up.
    EXPECT_FALSE(w.StepUntil([&] { return !w.garage.empty(); }, static_cast<int>(9.5f / 0.02f)));
    EXPECT_TRUE(w.StepUntil([&] { return !w.garage.empty(); }, 100))
        << w.controller->level->IsReady() << " " << w.controller->isStart << " "
        << w.world.Time().TimeSinceStart();
    EXPECT_NE(w.controller->AbortReason().find("ready"), std::string::npos);
}

TEST(LevelController, WithoutALevelObjectTheRunGoesBackToTheGarage) {
    engine::LogCapture quiet;
    // Built without the fixture, so there is no level object in it and the garage callback has to
    // be connected by hand.
    std::unique_ptr<engine::World> built = game::BuildGameWorld(game::LevelWorldDef());
    engine::World& world = *built;
    auto* c = world.CreateObject("LevelController")->AddComponent<LevelController>();
    std::string garage;
    c->screens.backToGarage = [&](const std::string& m) { garage = m; };
    c->SetLevel({});
    c->StartRoutine(c->StartLevel());
    // The world has not been stepped, so the routine has to reach this verdict as soon as it is
    // started.
    EXPECT_FALSE(garage.empty());
    EXPECT_NE(c->AbortReason().find("no Level object"), std::string::npos);
}

TEST(LevelController, TheFailCountBelongsToOneLevelOfOneMode) {
    engine::World world("0_MainScene");
    auto* c = world.CreateObject("LevelController")->AddComponent<LevelController>();
    auto level = [](int id, int mode) {
        game::LevelSelection s;
        s.ID = id;
        s.Mode = mode;
        return s;
    };
    c->SetLevel(level(3, 0));
    c->failCount = 1;
    // Selecting the same level in the same mode again keeps the count, as a retry would. The same
    // level number in another mode is a different level and starts from 0.
    c->SetLevel(level(3, 0));
    EXPECT_EQ(c->failCount, 1);
    c->SetLevel(level(3, 1));
    EXPECT_EQ(c->failCount, 0);
}

TEST(LevelController, ACoinCountsOnceAndACheckpointMovesTheRespawn) {
    LevelWorld w;
    Scripted input;
    input.throttle = true;
    w.controller->inputOverride = &input;
    ASSERT_TRUE(w.Playing());
    // Stops beyond the checkpoint at x 25, so the coin and the flag have both been passed.
    ASSERT_TRUE(w.StepUntil([&] { return w.Bike().Position().x > 30.0f; }, 600));
    // A coin is added only after it has risen, which takes a moment after the touch.
    w.Step(20);
    EXPECT_EQ(w.controller->CoinCollected, 1) << "every body of the bike touched it, it counts once";
    EXPECT_EQ(w.controller->savePos, engine::Vec3(25, 0, 0));
    // The flag hangs under the same parent as the start position, so it is looked up from there.
    engine::Object* flag = w.Course().GetBikeSpawnPosition()->Parent()->FindChild("CheckPoint");
    ASSERT_NE(flag, nullptr);
    EXPECT_FALSE(flag->ActiveSelf());
}

TEST(LevelController, CheckpointWhilePausedGoesAwayButKeepsTheRespawn) {
    LevelWorld w;
    ASSERT_TRUE(w.Playing());
    engine::Object* flag = w.Course().GetBikeSpawnPosition()->Parent()->FindChild("CheckPoint");
    w.controller->PauseGame(true);
    // Physics stands still during the pause, so the touch is reported by hand.
    flag->GetComponent<game::CheckPoint>()->OnEnter({});
    EXPECT_FALSE(flag->ActiveSelf());
    // The flag is used up, but the respawn point is still that of the start.
    EXPECT_EQ(w.controller->savePos, engine::Vec3(2, 0.5f, 0));
}

TEST(LevelController, ACoinTakenDuringTheFinishBannerStillCounts) {
    LevelWorld w;
    ASSERT_TRUE(w.Playing());
    // Finishes the run without riding it, so the coin is still lying on the course.
    w.controller->OnGoalReached();
    ASSERT_TRUE(w.controller->isComplete);
    auto* coin = w.world.FindObjectOfType<game::Coin>();
    ASSERT_NE(coin, nullptr);
    coin->OnEnter({});
    // The second touch stands for another body of the bike and must not add a second coin.
    coin->OnEnter({});
    EXPECT_EQ(w.controller->CoinCollected, 0) << "counted once it has risen";
    w.Step(15);
    EXPECT_EQ(w.controller->CoinCollected, 1);
}

TEST(LevelController, TheSameInputsRideTheSameRun) {
    // Each call builds a world of its own, so nothing can carry over from the first ride to the
    // second.
    auto ride = [] {
        LevelWorld w([](LevelController& c) { c.autopilot = true; }, FlatCourse(140));
        EXPECT_TRUE(w.Playing());
        w.Step(150);
        // The hash covers the physics state 3 s into the ride, so two runs that drift apart are
        // caught even if they happen to finish together.
        uint64_t hash = w.world.GetSystem<engine::PhysicsSystem>()->Physics().StateHash();
        EXPECT_TRUE(w.StepUntil([&] { return w.controller->isComplete; }, 2000));
        return std::make_pair(hash, w.controller->timeLevel);
    };
    auto a = ride(), b = ride();
    // Exact comparisons on purpose: a tolerance would hide the first small difference between the
    // rides.
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);
}

TEST(LevelController, ClearingTheBikeLeavesNothingPointingAtIt) {
    LevelWorld w([](LevelController& c) { c.autopilot = true; });
    ASSERT_TRUE(w.Playing());
    w.Step(20);
    w.controller->ClearBike();
    w.Step(10); // the camera, the loopings and the HUD carry on without a bike
    EXPECT_EQ(w.controller->bikeAndCharacter, nullptr);
    // The object has to be gone from the world as well, not just forgotten by the controller.
    EXPECT_EQ(w.world.FindObjectOfType<packages::bike::BikeAndCharacter>(), nullptr);
    // And the next run spawns a fresh one.
    w.controller->StartRoutine(w.controller->StartLevel());
    EXPECT_TRUE(w.Playing());
}

TEST(LevelController, ACrashWhileTheRunIsHeldChangesNothing) {
    struct Case {
        const char* name;
        // Puts the run on hold in one of the ways that set isPause.
        std::function<void(LevelWorld&)> hold;
    } cases[] = {
        {"pause", [](LevelWorld& w) { w.controller->PauseGame(true); }},
        {"overview", [](LevelWorld& w) { w.controller->ZoomMap(); }},
        {"time-up offer",
         [](LevelWorld& w) {
             // The clock is set to the limit itself, so one step is enough to stop the run for the
             // offer.
             w.controller->config.UseTimeUp = true;
             w.controller->timeLevel = w.controller->config.TimeUpValue;
             w.Step();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelWorld w;
        ASSERT_TRUE(w.Playing());
        c.hold(w);
        ASSERT_TRUE(w.controller->isPause);
        // Started directly, since a halted world would not produce a crash of its own.
        w.controller->StartRoutine(w.controller->CrashCar());
        w.Step(100);
        EXPECT_FALSE(w.controller->isFail);
        EXPECT_FALSE(w.Bike().bike.isCrashed);
        EXPECT_EQ(w.failScreens, 0);
    }
}

TEST(LevelController, RestartStartsTheRunAgainFromTheStart) {
    struct Case {
        const char* name;
        // Brings the run into the state from which it is restarted.
        std::function<void(LevelWorld&)> before;
    } cases[] = {
        {"in play", [](LevelWorld&) {}},
        {"paused", [](LevelWorld& w) { w.controller->PauseGame(true); }},
        {"in the overview", [](LevelWorld& w) { w.controller->ZoomMap(); }},
        // The offer and the fail screen that were on their way must not land on the new run.
        {"as the time runs out",
         [](LevelWorld& w) {
             w.controller->config.UseTimeUp = true;
             w.controller->timeLevel = w.controller->config.TimeUpValue;
             // This step holds the run, but the offer is shown a little later, so the restart
             // falls between the two.
             w.Step();
         }},
        {"during the crash banner",
         [](LevelWorld& w) {
             w.controller->StartRoutine(w.controller->CrashCar());
             // The run has failed and its banner is up; the fail screen would follow about 2.2 s
             // later.
             w.Step();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelWorld w;
        Scripted input;
        input.throttle = true;
        w.controller->inputOverride = &input;
        ASSERT_TRUE(w.Playing());
        const float startX = w.Bike().Position().x;
        w.Step(80);
        ASSERT_GT(w.Bike().Position().x, startX + 2.0f);
        // An invented count, so that the reset to 0 is visible although no coin has been
        // collected.
        w.controller->CoinCollected = 4;
        c.before(w);
        // Read after the preparation and before the restart, so that exactly one new run is
        // expected.
        const int runs = w.controller->RunsStarted();
        // With the throttle released the new bike stays where it spawns, and its position can be
        // compared with the first start.
        input.throttle = false;
        w.controller->RestartLevel();
        EXPECT_EQ(w.controller->Restarts(), 1);
        ASSERT_TRUE(w.Playing());
        EXPECT_EQ(w.controller->RunsStarted(), runs + 1);
        EXPECT_LT(w.controller->timeLevel, 0.1f);
        EXPECT_EQ(w.controller->CoinCollected, 0);
        EXPECT_EQ(w.controller->currentRevive, 0);
        EXPECT_NEAR(w.Bike().Position().x, startX, 0.5f);
        // A restart out of the overview may still have the camera gliding back, so this waits for
        // it.
        EXPECT_TRUE(w.StepUntil([&] { return !w.Course().IsZoom(); }, 100));
        EXPECT_TRUE(w.Hud()->GetObject().ActiveSelf());
        // Nothing of the old run comes back: no offer, no fail screen, no trip to the garage.
        w.controller->config.UseTimeUp = false;
        // Four seconds are longer than the crash banner and the delay behind it, so a routine
        // surviving from the old run would have shown its screen by now.
        w.Step(200);
        EXPECT_TRUE(w.controller->IsPlay());
        EXPECT_EQ(w.timeUpOffers, 0);
        EXPECT_EQ(w.failScreens, 0);
        EXPECT_EQ(w.garage, "");
    }
}

TEST(LevelController, RAndTheControllersYRestartButNotAFinishedRun) {
    LevelWorld w;
    ASSERT_TRUE(w.Playing());
    auto& input = w.world.GetSystem<engine::InputSystem>()->Get();
    input.InjectKey(SDL_SCANCODE_R, true);
    w.Step();
    // Let go before the next step, so that the held key cannot restart the new run as well.
    input.InjectKey(SDL_SCANCODE_R, false);
    EXPECT_EQ(w.controller->Restarts(), 1);
    ASSERT_TRUE(w.Playing());
    // The controller has to be announced under its number before its buttons can be injected.
    input.InjectControllerAdded(7);
    input.InjectControllerButton(7, SDL_CONTROLLER_BUTTON_Y, true);
    w.Step();
    input.InjectControllerButton(7, SDL_CONTROLLER_BUTTON_Y, false);
    EXPECT_EQ(w.controller->Restarts(), 2);
    ASSERT_TRUE(w.Playing());
    // Across the line the result stands.
    w.controller->OnGoalReached();
    input.InjectKey(SDL_SCANCODE_R, true);
    w.Step();
    EXPECT_EQ(w.controller->Restarts(), 2);
    // The ignored key must not stop the finish sequence either: the complete screen still arrives.
    ASSERT_TRUE(w.StepUntil([&] { return w.completeScreens == 1; }, 300));
}

TEST(LevelController, UpLiftsTheNoseAndDownTipsItForward) {
    struct Case {
        SDL_Scancode key;
        float sign; // of the change of the bike's angle (counter-clockwise is positive)
    } cases[] = {
        {SDL_SCANCODE_UP, 1.0f}, {SDL_SCANCODE_A, 1.0f}, {SDL_SCANCODE_DOWN, -1.0f}, {SDL_SCANCODE_D, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        LevelWorld w;
        ASSERT_TRUE(w.Playing());
        // High in the air, so only the lean turns the bike.
        Teleport(w.Bike(), w.Bike().bike.Chassis()->Position() + engine::Vec2(0.0f, 30.0f), 0.0f);
        w.Step();
        const float before = w.Bike().bike.AngleDegrees();
        auto& input = w.world.GetSystem<engine::InputSystem>()->Get();
        input.InjectKey(c.key, true);
        // Half a second of leaning, short enough for the bike to be in the air at the end.
        w.Step(25);
        input.InjectKey(c.key, false);
        EXPECT_FALSE(w.Bike().IsGrounded());
        // The sign folds both directions into one check: a change of -8 degrees with sign -1 gives
        // 8, which is over 5.
        EXPECT_GT(c.sign * (w.Bike().bike.AngleDegrees() - before), 5.0f);
    }
}

TEST(LevelController, AWholeTurnInTheAirCountsAFlipBeforeTheLanding) {
    LevelWorld w;
    ASSERT_TRUE(w.Playing());
    packages::bike::BikeAndCharacter& bike = w.Bike();
    Teleport(bike, bike.bike.Chassis()->Position() + engine::Vec2(0.0f, 30.0f), 0.0f);
    w.Step();
    // Spin the whole rig as one body about the chassis: a backflip at about one turn a second.
    const engine::Vec2 centre = bike.bike.Chassis()->Position();
    // In radians a second; a full turn is about 6.28, so this is slightly more than one turn a
    // second, counter-clockwise.
    const float spin = 6.5f;
    for (engine::Body* body : bike.Bodies()) {
        const engine::Vec2 r = body->Position() - centre;
        body->SetAngularVelocity(spin);
        // For a rigid turn each body also needs the speed of its place on the circle. A body 1
        // ahead of the chassis, r = (1, 0), gets (0, 6.5) and moves straight up. With the spin
        // alone the bodies would turn in place and the joints would brake them.
        body->SetLinearVelocity(spin * engine::Vec2(-r.y, r.x));
    }
    bool sawUpsideDown = false;
    ASSERT_TRUE(w.StepUntil(
        [&] {
            // Remembered from step to step, because the flip is counted only once the bike has
            // left that position.
            sawUpsideDown = sawUpsideDown || bike.IsUpsideDown();
            return w.controller->FlipCount > 0;
        },
        120));
    EXPECT_TRUE(sawUpsideDown);
    EXPECT_FALSE(bike.IsGrounded()) << "counted in the air, as the bike turns out of upside down";
    // The flip has to reach the player as the latest caption, not just the counter.
    EXPECT_EQ(w.Hud()->Captions().back(), "Flip +1");
}
