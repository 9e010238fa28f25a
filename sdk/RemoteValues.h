#pragma once

// Our stand-in for a remote configuration service: defaults registered by the game, values
// fetched as one JSON object over HTTP(S) (or read from a local file), activated on request and
// read back by key as boolean, whole number, double or text. Fetches and activations finish on the
// service's own worker thread, as a provider's SDK would; the game hands what it reads to its main
// thread itself.
//
// Transport: GET of the configured URL (https, or http to this machine) with a 5 s connect and a
// 10 s total time-out and a 64 KiB cap. The answer is a flat object ({"ShowInter": false,
// "TimeLoadInter": 8, "Version": "1.0.2"}) or {"entries": {"key": "text"}}; anything else fails.
// The last good answer is kept in a file with its ETag and asked for again with If-None-Match, so
// an unchanged configuration costs a 304. 429 or 503 with Retry-After is a throttle until then.
// An empty URL fails at once without a request.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace sdk {

enum class DependencyStatus { Available, Unavailable, Missing, UpdateRequired, Other };
const char* ToString(DependencyStatus status);

enum class FetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { None, Throttled, Error, Other };

struct FetchInfo {
    FetchStatus status = FetchStatus::Failure;
    FetchFailureReason reason = FetchFailureReason::Other;
    // When a throttle ends: milliseconds since the Unix epoch, UTC.
    std::int64_t throttledEndTime = 0;
};

// Where a value came from.
enum class ValueSource { Static, Default, Remote };

// One key's value, kept as text; the typed reads parse it and say when it does not read as that type.
class RemoteValue {
public:
    RemoteValue() = default;
    RemoteValue(std::string text, ValueSource source) : text(std::move(text)), source(source) {}

    // true/false, 1/0, yes/no, on/off in any case.
    std::optional<bool> Bool() const;
    // A whole number only: "8" and "-3" read, "0.5" and "8e0" do not.
    std::optional<std::int64_t> Long() const;
    // Any finite number ("8", "0.85", "1e3").
    std::optional<double> Double() const;
    const std::string& String() const { return text; }
    ValueSource Source() const { return source; }

private:
    std::string text;
    ValueSource source = ValueSource::Static;
};

using DefaultValue = std::variant<bool, std::int64_t, double, std::string>;

struct RemoteValuesDef {
    // Where the configuration comes from; empty: the fetch fails at once (offline defaults).
    std::string url;
    // A local file read in place of the URL (designers, tests); wins over the URL when set.
    std::filesystem::path localFile;
    // The last good answer and its ETag; empty: nothing is kept.
    std::filesystem::path cacheFile;
    double connectTimeoutSeconds = 5.0;
    double timeoutSeconds = 10.0;
    std::size_t maxBytes = 64 * 1024;
    // The dependency check's answer (a provider whose libraries are missing answers otherwise).
    DependencyStatus dependencies = DependencyStatus::Available;
    // UTC now in milliseconds since the epoch; empty: the system clock.
    std::function<std::int64_t()> clock;
};

class RemoteValues {
public:
    static constexpr std::size_t MaxKeys = 256;
    static constexpr std::size_t MaxKeyBytes = 64;
    static constexpr std::size_t MaxValueBytes = 4096;

    explicit RemoteValues(RemoteValuesDef def);
    // Stops a fetch in flight and joins the worker.
    ~RemoteValues();
    RemoteValues(const RemoteValues&) = delete;
    RemoteValues& operator=(const RemoteValues&) = delete;

    // done runs on the calling thread's next main-loop frame (through the main-thread dispatcher).
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done);
    // Takes effect at once.
    void SetDefaults(const std::vector<std::pair<std::string, DefaultValue>>& defaults);
    // The fetch; done runs on the worker thread when it ends, whatever the outcome (LastFetchInfo
    // then tells). A fetch asked for while one runs ends at once as Pending.
    void Fetch(std::function<void()> done);
    FetchInfo LastFetchInfo() const;
    // Makes the fetched values the active ones; done(true) on the worker thread when anything
    // changed, done(false) when there was nothing new.
    void Activate(std::function<void(bool)> done);
    // The activated remote value, else the registered default, else the static zero ("").
    RemoteValue GetValue(std::string_view key) const;

    // Parses an answer body into key/text pairs; nullopt (with the reason) when it is not a usable
    // object. Shared with the local file source.
    static std::optional<std::map<std::string, std::string>> ParseBody(std::string_view body,
                                                                       std::string* error = nullptr);

private:
    struct Fetched;
    void Post(std::function<void()> task);
    void RunWorker();
    void DoFetch();
    std::int64_t Now() const;

    RemoteValuesDef def;
    mutable std::mutex mutex;
    std::map<std::string, std::string, std::less<>> defaults;
    std::map<std::string, std::string, std::less<>> active;
    std::optional<std::map<std::string, std::string>> fetched;
    FetchInfo lastFetch;
    bool fetching = false;

    std::atomic<bool> stop{false};
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    std::thread worker;
};

} // namespace sdk
