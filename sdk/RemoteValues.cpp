/*
 * Keeps configuration values and runs the slow work on one worker thread fed by a task queue.
 * Fetch queues DoFetch, which leaves its result in fetched; Activate, queued behind it, moves that
 * result into active; GetValue reads active first and the defaults second. One mutex guards the
 * queue, the maps and the fetch state. It is released before a completion callback runs, so a
 * callback may call back into the object.
 */
#include "sdk/RemoteValues.h"

#include "engine/core/Dispatcher.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/WebClient.h"
#include "sdk/BlockingWeb.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <system_error>

namespace sdk {

const char* ToString(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::Unavailable:
        return "Unavailable";
    case DependencyStatus::Missing:
        return "Missing";
    case DependencyStatus::UpdateRequired:
        return "UpdateRequired";
    case DependencyStatus::Other:
        return "Other";
    }
    // Serves values outside the enumerators. With no default case, a compiler can still warn when
    // a new enumerator is left out above.
    return "Other";
}

namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Returns a view into the caller's text, which must outlive it. Only spaces and tabs go; a
// trailing line break stays and makes the typed reads fail.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string DoubleText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Gives defaults the same text forms ParseBody gives remote values (true as "true", 0.5 as "0.5"),
// so the typed reads need not know where a value came from.
std::string DefaultText(const DefaultValue& value) {
    if (const bool* b = std::get_if<bool>(&value))
        return *b ? "true" : "false";
    if (const auto* whole = std::get_if<std::int64_t>(&value))
        return std::to_string(*whole);
    if (const double* d = std::get_if<double>(&value))
        return DoubleText(*d);
    return std::get<std::string>(value);
}

constexpr const char* Tag = "[RemoteValues] ";

} // namespace

std::optional<bool> RemoteValue::Bool() const {
    const std::string t = Lower(Trim(text));
    if (t == "true" || t == "1" || t == "yes" || t == "on")
        return true;
    if (t == "false" || t == "0" || t == "no" || t == "off")
        return false;
    return std::nullopt;
}

std::optional<std::int64_t> RemoteValue::Long() const {
    const std::string_view t = Trim(text);
    std::int64_t value = 0;
    const char* begin = t.data();
    const char* end = t.data() + t.size();
    // from_chars refuses a leading plus, so it is stepped over here: "+8" reads as 8.
    if (begin != end && *begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, value);
    // The whole text must be used up: for "0.5" parsing stops at the point with value 0, and the
    // ptr test refuses it. A number too large for 64 bits is refused through ec.
    if (begin == end || result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

std::optional<double> RemoteValue::Double() const {
    const std::string_view t = Trim(text);
    double value = 0;
    const char* begin = t.data();
    const char* end = t.data() + t.size();
    if (begin != end && *begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, value);
    // from_chars also reads "inf" and "nan", hence the extra test for a finite value.
    if (begin == end || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

RemoteValues::RemoteValues(RemoteValuesDef d) : def(std::move(d)) {
    worker = std::thread([this] { RunWorker(); });
}

RemoteValues::~RemoteValues() {
    {
        // Setting stop under the mutex keeps the worker from missing the wake-up between testing
        // its condition and going to sleep.
        std::lock_guard lock(mutex);
        stop = true;
    }
    wake.notify_all();
    if (worker.joinable())
        worker.join();
}

std::int64_t RemoteValues::Now() const {
    if (def.clock)
        return def.clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void RemoteValues::Post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex);
        tasks.push_back(std::move(task));
    }
    wake.notify_all();
}

void RemoteValues::RunWorker() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex);
            // The condition is tested under the lock, so a task posted before the wait begins is
            // still noticed.
            wake.wait(lock, [this] { return stop || !tasks.empty(); });
            // Stop wins over waiting tasks: whatever is still queued at destruction is not run,
            // and its done callback is not called.
            if (stop)
                return;
            task = std::move(tasks.front());
            tasks.pop_front();
        }
        // An exception leaving a thread's function would end the process, so a throwing callback
        // is logged and the loop goes on.
        try {
            task();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string(Tag) + "A completion failed: " + e.what());
        } catch (...) {
            engine::Log::Error(std::string(Tag) + "A completion failed");
        }
    }
}

void RemoteValues::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    // Copied so that the queued call holds nothing of this object, which may be gone by the time
    // it runs.
    const DependencyStatus status = def.dependencies;
    engine::MainThreadDispatcher::Enqueue([done = std::move(done), status] {
        if (done)
            done(status);
    });
}

void RemoteValues::SetDefaults(const std::vector<std::pair<std::string, DefaultValue>>& values) {
    std::lock_guard lock(mutex);
    // Each call replaces the whole set. If a key appears twice in the list, the later value wins.
    defaults.clear();
    for (const auto& [key, value] : values)
        defaults[key] = DefaultText(value);
}

void RemoteValues::Fetch(std::function<void()> done) {
    {
        std::unique_lock lock(mutex);
        if (fetching) {
            // The running fetch keeps going; this call ends here, at once.
            lastFetch = FetchInfo{FetchStatus::Pending, FetchFailureReason::None, 0};
            // Unlocked before done, since the mutex is not recursive and done may well call
            // LastFetchInfo. The Pending state lasts until the running fetch stores its own
            // outcome.
            lock.unlock();
            if (done)
                done();
            return;
        }
        // Set here rather than on the worker, so a second call made before the task starts is also
        // answered as Pending.
        fetching = true;
    }
    Post([this, done = std::move(done)] {
        DoFetch();
        if (done)
            done();
    });
}

void RemoteValues::DoFetch() {
    // The outcome for every failure except a throttle, which replaces it below; a success does not
    // use it.
    FetchInfo info{FetchStatus::Failure, FetchFailureReason::Error, 0};
    std::optional<std::map<std::string, std::string>> values;
    std::string error;

    if (!def.localFile.empty()) {
        engine::FileValue<std::string> file = engine::ReadFileText(def.localFile, def.maxBytes);
        if (!file.Ok())
            error = "cannot read " + def.localFile.string() + ": " + file.result.message;
        else
            values = ParseBody(file.value, &error);
    } else if (def.url.empty()) {
        error = "no configuration address";
    } else if (!engine::IsServiceUrlAllowed(def.url)) {
        error = "the configuration address is not https (or http to this machine)";
    } else {
        // The last good answer, to be asked for again by its ETag.
        std::string cachedBody, cachedTag;
        if (!def.cacheFile.empty()) {
            // The cached body sits inside a JSON string, where escaping lengthens it, so the limit
            // is wider than for the body itself: 64 KiB allows 132096 bytes.
            engine::FileValue<std::string> cache =
                engine::ReadFileText(def.cacheFile, def.maxBytes * 2 + 1024);
            if (cache.Ok()) {
                nlohmann::json c = nlohmann::json::parse(cache.value, nullptr, false);
                // Tag and body are taken together or not at all, because a 304 for the tag is of
                // use only with its body.
                if (c.is_object() && c.value("etag", nlohmann::json()).is_string() &&
                    c.value("body", nlohmann::json()).is_string()) {
                    cachedTag = c["etag"].get<std::string>();
                    cachedBody = c["body"].get<std::string>();
                }
            }
        }
        engine::WebRequestDef request;
        request.url = def.url;
        request.connectTimeoutSeconds = def.connectTimeoutSeconds;
        request.timeoutSeconds = def.timeoutSeconds;
        request.maxResponseBytes = def.maxBytes;
        // The tag goes into a request header, where a line break would start another header. A tag
        // that does not qualify is left out and the full answer is asked for.
        const bool tagUsable = !cachedTag.empty() && cachedTag.size() <= 256 &&
                               cachedTag.find_first_of("\r\n") == std::string::npos;
        if (tagUsable)
            request.headers.push_back("If-None-Match: " + cachedTag);

        // Blocks the worker without holding the mutex, so GetValue stays available meanwhile.
        // Passing stop lets the destructor end the wait.
        const engine::WebResponse response = SendAndWait(std::move(request), stop);
        const engine::WebResponse* answer = &response;
        if (response.error == "stopped" && stop) {
            error = "stopped";
        } else if (answer->Ok()) {
            values = ParseBody(answer->body, &error);
            const std::string tag = answer->Header("etag");
            // Only a body that parsed is kept, so a bad answer does not replace the last good one.
            // Failing to write the file costs a warning; the values are still used.
            if (values && !def.cacheFile.empty()) {
                nlohmann::json c = {{"etag", tag}, {"body", answer->body}};
                std::error_code ec;
                std::filesystem::create_directories(def.cacheFile.parent_path(), ec);
                const engine::FileResult written = engine::AtomicFile::Write(def.cacheFile, c.dump());
                if (!written.Ok())
                    engine::Log::Warning(std::string(Tag) +
                                         "The last good configuration was not kept: " + written.message);
            }
        } else if (answer->status == 304 && tagUsable) {
            // A 304 carries no body, so the cached one is parsed again. It counts only if the tag
            // was really sent.
            values = ParseBody(cachedBody, &error);
        } else if (answer->status == 429 || answer->status == 503) {
            // RemoteValue serves as the number parser. "30" gives an end 30000 ms from now; a
            // missing header or one in date form gives 60 seconds. The clamp to 0 through 604800
            // keeps out negative pauses and overflow in the multiplication.
            const RemoteValue retry(answer->Header("retry-after"), ValueSource::Remote);
            std::int64_t seconds = retry.Long().value_or(60);
            seconds = std::clamp<std::int64_t>(seconds, 0, 7 * 24 * 3600);
            info = FetchInfo{FetchStatus::Failure, FetchFailureReason::Throttled, Now() + seconds * 1000};
            error = "throttled";
        } else {
            error = answer->error.empty() ? engine::ToString(answer->result) : answer->error;
        }
    }

    std::lock_guard lock(mutex);
    // Cleared before Fetch's task calls done, so done may start the next fetch.
    fetching = false;
    if (values) {
        fetched = std::move(values);
        lastFetch = FetchInfo{FetchStatus::Success, FetchFailureReason::None, 0};
    } else {
        // fetched is left alone on failure, so an earlier result not yet activated can still be
        // activated.
        lastFetch = info;
        if (info.reason != FetchFailureReason::Throttled)
            engine::Log::Info(std::string(Tag) + "Fetch failed: " + engine::EscapeForLog(error, 200));
    }
}

FetchInfo RemoteValues::LastFetchInfo() const {
    std::lock_guard lock(mutex);
    return lastFetch;
}

void RemoteValues::Activate(std::function<void(bool)> done) {
    // Going through the same queue means an Activate called right after Fetch sees that fetch's
    // result.
    Post([this, done = std::move(done)] {
        bool changed = false;
        {
            std::lock_guard lock(mutex);
            if (fetched) {
                // The two maps differ in comparator type, so active is copied into the plain type
                // to compare them.
                changed = *fetched != std::map<std::string, std::string>(active.begin(), active.end());
                // Replaces the set rather than merging: a key absent from the new values falls
                // back to its default. The reset below makes a second Activate without a new fetch
                // report false.
                active = std::map<std::string, std::string, std::less<>>(fetched->begin(), fetched->end());
                fetched.reset();
            }
        }
        if (done)
            done(changed);
    });
}

// Returns a copy, so a later activation does not change a value already read. The maps'
// transparent comparator lets find take the view without building a string.
RemoteValue RemoteValues::GetValue(std::string_view key) const {
    std::lock_guard lock(mutex);
    if (auto it = active.find(key); it != active.end())
        return RemoteValue(it->second, ValueSource::Remote);
    if (auto it = defaults.find(key); it != defaults.end())
        return RemoteValue(it->second, ValueSource::Default);
    return RemoteValue({}, ValueSource::Static);
}

} // namespace sdk
