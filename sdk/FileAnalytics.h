#pragma once

// Our analytics service: every event becomes one JSON line in a file in the data folder
//   {"ts":"2026-12-25T16:04:05.123Z","seq":3,"session":"…","user":"…","name":"Level_all_start",
//    "params":[["mode_id","1"],["time_play",41.5]]}
// written on a thread of its own (the caller only queues), the file rotated by size (one older
// copy kept). With a collector address the same events also go out in batches as OpenTelemetry
// log records (OTLP/HTTP JSON), retried with a growing pause; a full queue drops the oldest events
// rather than holding the game.

#include "sdk/Services.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sdk {

struct FileAnalyticsDef {
    // The events file; empty: no file (the collector alone).
    std::filesystem::path file;
    // Past this the file becomes "<file>.1" (replacing an older one) and a new one begins.
    std::uintmax_t maxFileBytes = 8u * 1024u * 1024u;
    // OTLP/HTTP JSON logs endpoint (https, or http to this machine); empty: no upload.
    std::string collectorUrl;
    std::size_t batchSize = 100;
    // A batch goes out once it is full or this long after its first event.
    double flushSeconds = 10.0;
    // Events waiting for the collector; more are dropped, oldest first.
    std::size_t maxQueued = 10000;
    double firstRetrySeconds = 2.0;
    double maxRetrySeconds = 300.0;
    double timeoutSeconds = 10.0;
    std::string sessionId;
    std::string userPseudoId;
    std::string serviceName = "crestline";
    std::string serviceVersion;
    // UTC now in milliseconds since the epoch; empty: the system clock.
    std::function<std::int64_t()> clock;
};

class FileAnalytics : public Analytics {
public:
    explicit FileAnalytics(FileAnalyticsDef def);
    // Writes what is queued, gives the collector one last try (bounded by its time-out) and joins.
    ~FileAnalytics() override;

    void LogEvent(std::string_view name, const EventParams& params) override;

    // Waits until every event logged so far is in the file and, with a collector, sent or given
    // up on for now (tests, the end of a run). Returns false when that took longer than seconds.
    bool Flush(double seconds = 10.0);

    std::uint64_t Dropped() const { return dropped; }
    std::uint64_t Sent() const { return sent; }

    // One OTLP/HTTP JSON request body for these event lines (as written to the file).
    static std::string OtlpBody(const std::vector<std::string>& lines, const std::string& serviceName,
                                const std::string& serviceVersion);
    // "2026-12-25T16:04:05.123Z": the time stamps of the game's event files and logs.
    static std::string UtcText(std::int64_t millisecondsSinceEpoch);

private:
    void Run();
    void WriteLines(const std::vector<std::string>& lines);
    bool PostBatch(std::size_t count);
    std::int64_t Now() const;

    FileAnalyticsDef def;
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::vector<std::string> pending; // not yet in the file
    std::deque<std::string> outgoing; // written, waiting for the collector
    std::int64_t batchStarted = 0;
    std::int64_t retryAt = 0;
    double retryDelay = 0;
    std::uint64_t seq = 0;
    std::uint64_t flushAsked = 0, flushDone = 0;
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> dropped{0}, sent{0};
    std::thread worker;
};

} // namespace sdk
