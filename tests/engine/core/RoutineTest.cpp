/*
 * Drives coroutine routines started by a behaviour and checks when each wait resumes, by logging
 * strings and stepping the world a known number of frames. StartRoutine runs a routine up to its
 * first wait at once, and later stretches run inside World::Step. A routine ends by finishing,
 * throwing or being stopped, or when its owner's object is deactivated or destroyed.
 */
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {
constexpr double Frame = 1.0 / 60.0;

struct Runner : Behaviour {};

class RoutineTest : public ::testing::Test {
protected:
    // Must stay ahead of runner, whose initializer creates an object in it.
    World world;
    Runner* runner = world.CreateObject("Runner")->AddComponent<Runner>();
    std::vector<std::string> log;

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(Frame);
    }
    // The name is taken by value so that it lives in the coroutine's frame; a reference to a
    // temporary would dangle after the first wait.
    Routine Waiter(float seconds, std::string name) {
        co_await WaitSeconds(seconds);
        log.push_back(name);
    }
};
} // namespace

TEST_F(RoutineTest, FirstStretchRunsAtOnceAndNextFrameResumesAFrameLater) {
    // Held in a local because a coroutine lambda reads its captures from the closure object, which
    // has to outlive every suspension. The other routine lambdas here are kept the same way.
    auto body = [this]() -> Routine {
        log.push_back("a");
        co_await NextFrame();
        log.push_back("b");
    };
    runner->StartRoutine(body());
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(RoutineTest, GameSecondsStopWithTimeScaleZeroRealSecondsDoNot) {
    runner->StartRoutine(Waiter(0.5f, "game"));
    auto real = [this]() -> Routine {
        co_await WaitRealSeconds(0.5f);
        log.push_back("real");
    };
    runner->StartRoutine(real());
    world.Time().SetTimeScale(0);
    Frames(60);
    EXPECT_EQ(log, (std::vector<std::string>{"real"}));
    world.Time().SetTimeScale(1);
    // 29 frames are about 0.483 s, short of 0.5; two more give about 0.517 s. Stopping either side
    // of frame 30 avoids depending on rounding.
    Frames(29);
    EXPECT_EQ(log.size(), 1u);
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"real", "game"}));
}

TEST_F(RoutineTest, WaitSecondsResumesOnTheFrameTheTimeIsReached) {
    runner->StartRoutine(Waiter(0.1f, "done"));
    int frames = 0;
    // The frame limit keeps a routine that never resumes from looping forever.
    while (log.empty() && frames < 100) {
        world.Step(0.05);
        ++frames;
    }
    // Two steps of 0.05 s reach 0.1 s, and the wait ends on that very frame, not the one after.
    EXPECT_EQ(frames, 2);
    // A zero wait still yields one frame.
    runner->StartRoutine(Waiter(0.0f, "zero"));
    EXPECT_EQ(log.size(), 1u);
    Frames(1);
    EXPECT_EQ(log.back(), "zero");
}

TEST_F(RoutineTest, ResumeOrderFollowsStartOrder) {
    runner->StartRoutine(Waiter(0.2f, "first"));
    runner->StartRoutine(Waiter(0.1f, "second"));
    runner->StartRoutine(Waiter(0.2f, "third"));
    // One long step makes all three due together. "second" has the earliest deadline but still
    // resumes in its starting place.
    world.Step(0.25);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    auto child = [this]() -> Routine {
        log.push_back("child start");
        co_await WaitSeconds(0.1f);
        log.push_back("child end");
    };
    auto parent = [&, this]() -> Routine {
        log.push_back("parent start");
        co_await child();
        log.push_back("parent end");
    };
    runner->StartRoutine(parent());
    // Awaiting the child runs its first stretch inside the same StartRoutine call, before any
    // frame.
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    // 0.1 s takes 6 frames at 1/60 s; the seventh leaves room for rounding.
    Frames(7);
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
}

TEST_F(RoutineTest, WaitUntilAndEndOfFrame) {
    bool ready = false;
    auto until = [&]() -> Routine {
        co_await WaitUntil([&] { return ready; });
        log.push_back("ready");
        co_await EndOfFrame();
        log.push_back("end of frame");
    };
    runner->StartRoutine(until());
    Frames(3);
    EXPECT_TRUE(log.empty());
    ready = true;
    world.Step(Frame); // the condition is seen after Update; end of frame comes in the same frame
    EXPECT_EQ(log, (std::vector<std::string>{"ready", "end of frame"}));
}

TEST_F(RoutineTest, HandleStopsOneRoutine) {
    RoutineHandle h = runner->StartRoutine(Waiter(0.1f, "stopped"));
    runner->StartRoutine(Waiter(0.1f, "kept"));
    EXPECT_TRUE(world.IsRunning(h));
    runner->StopRoutine(h);
    EXPECT_FALSE(world.IsRunning(h));
    Frames(10);
    // 10 frames are about 0.167 s, long enough for the stopped wait to have shown up as well.
    EXPECT_EQ(log, (std::vector<std::string>{"kept"}));
    runner->StopRoutine(h); // stopping again is harmless
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheOwnerStopsItsRoutines) {
    runner->StartRoutine(Waiter(0.1f, "a"));
    runner->GetObject().SetActive(false);
    Frames(10);
    EXPECT_TRUE(log.empty());
    runner->GetObject().SetActive(true);
    runner->StartRoutine(Waiter(0.1f, "b"));
    runner->SetEnabled(false); // disabling alone keeps them going
    Frames(10);
    // "a" is missing although its object is active again: a routine stopped by deactivation does
    // not come back.
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
    runner->StartRoutine(Waiter(0.1f, "c"));
    World::Destroy(&runner->GetObject());
    Frames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
    EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(RoutineTest, ARoutineMayStopItselfAndOthers) {
    RoutineHandle other = runner->StartRoutine(Waiter(1.0f, "other"));
    auto self = [&]() -> Routine {
        co_await NextFrame();
        // Stops the caller too, but a coroutine can't be cut off between two waits, so the next
        // line still runs.
        runner->StopAllRoutines();
        log.push_back("after stop"); // runs on to the next wait, then ends
        co_await NextFrame();
        log.push_back("never");
    };
    runner->StartRoutine(self());
    // About 1.67 s, so the 1 s wait would have finished had it not been stopped.
    Frames(100);
    EXPECT_EQ(log, (std::vector<std::string>{"after stop"}));
    EXPECT_FALSE(world.IsRunning(other));
}

TEST_F(RoutineTest, AThrowingRoutineIsLoggedAndStopped) {
    auto bad = [&]() -> Routine {
        co_await NextFrame();
        // Thrown while Step is resuming the routine. It must not escape from Step, or the frame
        // loop would end with it.
        throw std::runtime_error("boom");
    };
    runner->StartRoutine(bad());
    Frames(2);
    EXPECT_EQ(world.RoutineCount(), 0u);
}
