/*
 * Tests a writer that runs queued jobs away from the calling thread, holding at most one waiting
 * job for each key. A job returns a FileResult that is later handed to its completion callback.
 * Flush waits until the queue is empty and the callbacks have run; destroying the writer also
 * finishes the queued jobs.
 */
#include "engine/platform/BackgroundWriter.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>

using engine::BackgroundWriter;
using engine::FileResult;

namespace {

// Writes waiting behind a slow one keep only the newest per key, and every write that ran reports
// back on the thread that delivers.
TEST(BackgroundWriter, WaitingWritesCoalesceToTheNewest) {
    BackgroundWriter writer;
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<bool> started{false};
    std::vector<std::string> written;
    std::vector<std::string> reported;
    auto job = [&](std::string what, bool hold) {
        return [&, what, hold] {
            if (hold) {
                started = true;
                gate.wait();
            }
            written.push_back(what);
            return FileResult::Success();
        };
    };
    auto done = [&](std::string what) { return [&, what](const FileResult&) { reported.push_back(what); }; };
    writer.Queue("game.gd", job("first", true), done("first"));
    // The first job must be running before more are queued. If it were still waiting, the later
    // writes to game.gd would replace it and "first" would never be written.
    while (!started)
        std::this_thread::yield();
    writer.Queue("settings.json", job("settings", false), done("settings"));
    for (const char* what : {"second", "third", "fourth"})
        writer.Queue("game.gd", job(what, false), done(what));
    // The three are the running "first", the waiting "settings" and "fourth", which has replaced
    // "second" and "third" under the same key.
    EXPECT_EQ(writer.Pending(), 3u);
    release.set_value();
    writer.Flush();
    EXPECT_EQ(written, (std::vector<std::string>{"first", "settings", "fourth"}));
    EXPECT_EQ(reported, written);
    EXPECT_EQ(writer.Pending(), 0u);
}

TEST(BackgroundWriter, DestroyingTheWriterFinishesEverythingQueued) {
    // Declared outside the block so that it outlives the writer, whose jobs still count up while
    // it is being destroyed.
    std::atomic<int> runs{0};
    {
        BackgroundWriter writer;
        // Each job has its own key, so none replaces another and all three must run.
        for (int i = 0; i < 3; ++i)
            writer.Queue("file" + std::to_string(i), [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                runs++;
                return FileResult::Success();
            });
    }
    EXPECT_EQ(runs.load(), 3);
}

} // namespace
