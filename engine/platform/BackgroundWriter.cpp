/*
 * Queue() hands entries to a worker thread that starts with the first one, and Run() executes them
 * with the mutex released. Finished callbacks collect in a list until Deliver() or Flush() runs
 * them on the caller's thread.
 */
#include "engine/platform/BackgroundWriter.h"

#include <algorithm>

namespace engine {

BackgroundWriter::~BackgroundWriter() {
    Flush();
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable())
        thread.join();
}

void BackgroundWriter::Queue(const std::string& key, Job job, Done done) {
    {
        std::lock_guard lock(mutex);
        auto waiting = std::find_if(queue.begin(), queue.end(), [&](const Entry& e) { return e.key == key; });
        // The replacement keeps the old entry's place in the queue, and the replaced Done never
        // runs. A job already running has left the queue, so the same key then gets a new entry.
        if (waiting != queue.end()) {
            waiting->job = std::move(job);
            waiting->done = std::move(done);
        } else {
            queue.push_back({key, std::move(job), std::move(done)});
        }
        if (!thread.joinable())
            thread = std::thread([this] { Run(); });
    }
    wake.notify_one();
}

void BackgroundWriter::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return stopping || !queue.empty(); });
        if (queue.empty())
            return; // stopping, and nothing left
        Entry entry = std::move(queue.front());
        queue.pop_front();
        running = true;
        lock.unlock();
        FileResult result = entry.job ? entry.job() : FileResult::Success();
        lock.lock();
        running = false;
        if (entry.done)
            finished.push_back({std::move(entry.done), std::move(result)});
        if (queue.empty())
            idle.notify_all();
    }
}

void BackgroundWriter::Deliver() {
    std::vector<Finished> ready;
    {
        std::lock_guard lock(mutex);
        // Swapping the list out lets callbacks run without the mutex, so a Done may call Queue().
        ready.swap(finished);
    }
    for (Finished& f : ready)
        f.done(f.result);
}

void BackgroundWriter::Flush() {
    {
        std::unique_lock lock(mutex);
        // A job must not call Flush(), since running stays true until that job returns.
        idle.wait(lock, [&] { return queue.empty() && !running; });
    }
    Deliver();
}

std::size_t BackgroundWriter::Pending() const {
    std::lock_guard lock(mutex);
    return queue.size() + (running ? 1u : 0u);
}

} // namespace engine
