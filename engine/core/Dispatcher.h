#pragma once

#include "engine/core/Routine.h"

#include <functional>

namespace engine {

class World;

// Hands work from any thread to the main thread. Actions queue under a lock; once per frame
// the World swaps the queue out, releases the lock and starts each action as a routine, in
// the order queued. An action therefore runs on the next frame at the earliest, and one that
// queues another action never blocks: the new one runs a frame later.
class MainThreadDispatcher {
public:
    static void Enqueue(std::function<void()> action);
    static void EnqueueRoutine(std::function<Routine()> routine);
    static size_t Pending();
    static void Clear();

private:
    friend class World;
    static void Drain(World& world);
};

} // namespace engine
