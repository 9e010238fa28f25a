/*
 * Queues work on the static MainThreadDispatcher, from worker threads or from inside a running
 * action, and checks that World::Step runs it on the stepping thread. The queue is shared by the
 * whole process, so each test clears it before creating its world. Work queued while a frame's
 * actions run waits for the following frame.
 */
#include "engine/core/Dispatcher.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace engine;

TEST(Dispatcher, ActionsFromManyThreadsRunNextFrameInQueueOrderPerThread) {
    MainThreadDispatcher::Clear();
    World world;
    // Needs no lock: the workers only enqueue, and the actions that write here run inside Step,
    // after the joins.
    std::vector<std::pair<int, int>> ran; // (thread, sequence)
    constexpr int Threads = 8, PerThread = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([t, &ran] {
            for (int i = 0; i < PerThread; ++i)
                MainThreadDispatcher::Enqueue([t, i, &ran] { ran.emplace_back(t, i); });
        });
    for (auto& w : workers)
        w.join();
    EXPECT_TRUE(ran.empty());
    world.Step(1.0 / 60);
    ASSERT_EQ(ran.size(), static_cast<size_t>(Threads * PerThread));
    // Starting at -1 makes 0 the first number expected from each thread. Threads may interleave
    // freely, but within one thread no number may be skipped, repeated or swapped.
    std::vector<int> last(Threads, -1);
    for (auto [t, i] : ran) {
        EXPECT_EQ(i, last[t] + 1);
        last[t] = i;
    }
}

TEST(Dispatcher, AnActionThatQueuesAnotherRunsItOnTheNextFrame) {
    MainThreadDispatcher::Clear();
    World world;
    std::vector<int> order;
    MainThreadDispatcher::Enqueue([&] {
        order.push_back(1);
        // Queued while 2 is already waiting, so 3 comes after it and a frame later.
        MainThreadDispatcher::Enqueue([&] { order.push_back(3); });
    });
    MainThreadDispatcher::Enqueue([&] { order.push_back(2); });
    world.Step(1.0 / 60);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    world.Step(1.0 / 60);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(Dispatcher, QueuedRoutinesWaitLikeAnyOther) {
    MainThreadDispatcher::Clear();
    World world;
    int stage = 0;
    // The callable is handed over uncalled; the routine's first stretch runs in the next Step.
    MainThreadDispatcher::EnqueueRoutine([&stage]() -> Routine {
        stage = 1;
        co_await WaitSeconds(0.1f);
        stage = 2;
    });
    world.Step(1.0 / 60);
    EXPECT_EQ(stage, 1);
    for (int i = 0; i < 10; ++i)
        world.Step(1.0 / 60);
    EXPECT_EQ(stage, 2);
}
