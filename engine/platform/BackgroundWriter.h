#pragma once

#include "engine/core/FileResult.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

// Runs file writes on one thread of its own, so the frame never waits on a disk (fsync, rename).
// Writes run one at a time in the order queued; a write queued under a key while an earlier one
// under that key still waits replaces it (only the newest bytes matter). What each write reports
// comes back on the frame thread, through Deliver() or Flush(). Destroying the writer flushes it:
// nothing queued is ever dropped at exit.
class BackgroundWriter {
public:
    using Job = std::function<FileResult()>;
    using Done = std::function<void(const FileResult&)>;

    BackgroundWriter() = default;
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    void Queue(const std::string& key, Job job, Done done = {});
    // Runs the Done of every write finished so far, on the calling thread.
    void Deliver();
    // Waits until every queued write is on disk, then delivers.
    void Flush();
    // Writes queued or running.
    std::size_t Pending() const;

private:
    struct Entry {
        std::string key;
        Job job;
        Done done;
    };
    struct Finished {
        Done done;
        FileResult result;
    };

    void Run();

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Entry> queue;
    std::vector<Finished> finished;
    bool running = false; // a job is being written
    bool stopping = false;
    std::thread thread;
};

} // namespace engine
