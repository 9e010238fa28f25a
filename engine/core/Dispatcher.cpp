/*
 * Collects work from any thread in one process-wide list, which Drain empties into a world as
 * routines. Plain functions and routine factories share the list, so their relative order holds.
 */
#include "engine/core/Dispatcher.h"

#include "engine/core/World.h"

#include <mutex>
#include <variant>
#include <vector>

namespace engine {

namespace {
using Action = std::variant<std::function<void()>, std::function<Routine()>>;

struct Queue {
    std::mutex mutex;
    std::vector<Action> actions;
};

// A local static is built on first use, and C++ makes that initialisation thread-safe.
Queue& TheQueue() {
    static Queue queue;
    return queue;
}

// Takes the function by value so the coroutine frame owns it after Drain's batch is gone.
Routine RunPlain(std::function<void()> action) {
    action();
    co_return;
}
} // namespace

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
    std::lock_guard lock(TheQueue().mutex);
    TheQueue().actions.emplace_back(std::move(action));
}

void MainThreadDispatcher::EnqueueRoutine(std::function<Routine()> routine) {
    std::lock_guard lock(TheQueue().mutex);
    TheQueue().actions.emplace_back(std::move(routine));
}

size_t MainThreadDispatcher::Pending() {
    std::lock_guard lock(TheQueue().mutex);
    return TheQueue().actions.size();
}

void MainThreadDispatcher::Clear() {
    std::lock_guard lock(TheQueue().mutex);
    TheQueue().actions.clear();
}

void MainThreadDispatcher::Drain(World& world) {
    std::vector<Action> batch;
    {
        std::lock_guard lock(TheQueue().mutex);
        if (TheQueue().actions.empty())
            return;
        // Swapping keeps the lock short. Starting actions under it would deadlock if one called
        // Enqueue, since std::mutex is not recursive.
        batch.swap(TheQueue().actions);
    }
    for (auto& action : batch) {
        if (auto* plain = std::get_if<std::function<void()>>(&action)) {
            if (*plain)
                world.StartRoutine(RunPlain(std::move(*plain)));
        } else if (auto& factory = std::get<std::function<Routine()>>(action)) {
            // The routine may be a lambda coroutine: keep the lambda alive while it runs.
            auto holder = std::make_shared<std::function<Routine()>>(std::move(factory));
            // No owning behaviour is given; the holder goes along to keep the lambda's captures
            // valid.
            world.StartRoutine((*holder)(), nullptr, holder);
        }
    }
}

} // namespace engine
