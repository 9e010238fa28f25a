/*
 * Queues analytics events as JSON lines; one worker thread appends them to a file and, if a
 * collector address is set, posts them there in batches as OTLP logs. LogEvent puts a line into
 * pending; Run swaps pending out, copies the lines to outgoing, writes them to the file and lets
 * PostBatch send from the front of outgoing. One mutex guards the queues and counters and is
 * released during file and network work, so a slow disk or collector does not hold up LogEvent.
 * Flush and the destructor wait for the worker.
 */
#include "sdk/FileAnalytics.h"

#include "engine/core/Log.h"
#include "sdk/BlockingWeb.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace sdk {

namespace {
constexpr const char* Tag = "[Analytics] ";
}

// Writes UTC with milliseconds: 1500 gives 1970-01-01T00:00:01.500Z. OtlpBody reads this layout
// back by position, so the two must change together.
std::string FileAnalytics::UtcText(std::int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char buffer[40];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &parts);
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03dZ", static_cast<int>(((ms % 1000) + 1000) % 1000));
    return std::string(buffer, n) + millis;
}

FileAnalytics::FileAnalytics(FileAnalyticsDef d) : def(std::move(d)) {
    if (!def.collectorUrl.empty() && !engine::IsServiceUrlAllowed(def.collectorUrl)) {
        engine::Log::Warning(std::string(Tag) +
                             "The collector address is not https (or http to this machine); "
                             "events stay in the file");
        def.collectorUrl.clear();
    }
    if (!def.file.empty()) {
        std::error_code ec;
        // An error is ignored here; if the directory is missing, opening the file in WriteLines
        // fails and is logged.
        std::filesystem::create_directories(def.file.parent_path(), ec);
    }
    // Started last, because Run reads def without the lock, so def must not change from here on.
    worker = std::thread([this] { Run(); });
}

FileAnalytics::~FileAnalytics() {
    {
        std::lock_guard lock(mutex);
        // Set under the mutex so that the worker cannot miss it between testing its condition and
        // going to sleep.
        stop = true;
    }
    wake.notify_all();
    if (worker.joinable())
        worker.join();
}

std::int64_t FileAnalytics::Now() const {
    if (def.clock)
        return def.clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void FileAnalytics::LogEvent(std::string_view name, const EventParams& params) {
    try {
        nlohmann::json list = nlohmann::json::array();
        for (const EventParam& p : params) {
            nlohmann::json value;
            if (const auto* text = std::get_if<std::string>(&p.value))
                value = *text;
            else if (const auto* whole = std::get_if<std::int64_t>(&p.value))
                value = *whole;
            else
                value = std::get<double>(p.value);
            list.push_back(nlohmann::json::array({p.key, value}));
        }
        std::lock_guard lock(mutex);
        // The number is given and the line queued under one lock, so the lines are queued in the
        // order of seq. A custom clock is called with the mutex held and must not call back into
        // this object.
        nlohmann::json line = {{"ts", UtcText(Now())},      {"seq", ++seq},
                               {"session", def.sessionId},  {"user", def.userPseudoId},
                               {"name", std::string(name)}, {"params", list}};
        // Invalid UTF-8 from a caller is replaced, never thrown.
        pending.push_back(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(Tag) + "An event could not be queued: " + e.what());
        return;
    }
    wake.notify_all();
}

void FileAnalytics::WriteLines(const std::vector<std::string>& lines) {
    if (def.file.empty() || lines.empty())
        return;
    std::error_code ec;
    const auto size = std::filesystem::file_size(def.file, ec);
    // The size is checked once before the lines are written, so the file can pass the limit by
    // what one call adds. The rename replaces an earlier ".1", so one old file is kept; if it
    // fails, the lines go on into the current file.
    if (!ec && size >= def.maxFileBytes) {
        std::filesystem::path older = def.file;
        older += ".1";
        std::filesystem::rename(def.file, older, ec);
        if (ec)
            engine::Log::Warning(std::string(Tag) + "The events file could not be rotated: " + ec.message());
    }
    // Mode 0600 keeps a newly created file to its owner, and O_NOFOLLOW refuses a symbolic link in
    // its place.
    const int fd = ::open(def.file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        engine::Log::Warning(std::string(Tag) + "The events file cannot be opened: " + std::strerror(errno));
        return;
    }
    for (const std::string& l : lines) {
        // One write per line: a reader never sees half an event from this writer.
        const std::string text = l + "\n";
        if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            engine::Log::Warning(std::string(Tag) + "An event could not be written: " + std::strerror(errno));
            break;
        }
    }
    ::close(fd);
}

std::string FileAnalytics::OtlpBody(const std::vector<std::string>& lines, const std::string& serviceName,
                                    const std::string& serviceVersion) {
    using nlohmann::json;
    auto text = [](const std::string& k, const std::string& v) {
        return json{{"key", k}, {"value", {{"stringValue", v}}}};
    };
    json records = json::array();
    for (const std::string& l : lines) {
        // Parsed without exceptions; a line that does not give an object is left out of the
        // request.
        json e = json::parse(l, nullptr, false);
        if (!e.is_object())
            continue;
        const std::string name = e.value("name", "");
        // The sequence number goes out as text because OTLP's JSON form writes 64-bit integers as
        // strings.
        json attributes = json::array(
            {text("event.name", name), text("session.id", e.value("session", "")),
             text("user.pseudo_id", e.value("user", "")),
             json{{"key", "event.seq"}, {"value", {{"intValue", std::to_string(e.value("seq", 0ull))}}}}});
        for (const json& p : e.value("params", json::array())) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_string())
                continue;
            json value;
            if (p[1].is_string())
                value = {{"stringValue", p[1]}};
            else if (p[1].is_number_integer())
                value = {{"intValue", p[1].dump()}};
            else
                value = {{"doubleValue", p[1]}};
            attributes.push_back(json{{"key", "param." + p[0].get<std::string>()}, {"value", value}});
        }
        // The file's time stamp in nanoseconds, as OTLP wants it (a decimal text).
        std::string nanos = "0";
        const std::string ts = e.value("ts", "");
        std::tm parts{};
        // Characters 20 to 22 are the milliseconds: "1970-01-01T00:00:01.500Z" gives 1 s and 500
        // ms, so 1500000000. A time that cannot be read leaves "0".
        if (ts.size() >= 23 && strptime(ts.c_str(), "%Y-%m-%dT%H:%M:%S", &parts)) {
            const long long seconds = timegm(&parts);
            const long long ms = std::atoi(ts.substr(20, 3).c_str());
            nanos = std::to_string((seconds * 1000 + ms) * 1000000LL);
        }
        records.push_back(json{{"timeUnixNano", nanos},
                               {"observedTimeUnixNano", nanos},
                               {"severityNumber", 9},
                               {"severityText", "INFO"},
                               {"body", {{"stringValue", name}}},
                               {"attributes", attributes}});
    }
    json body = {
        {"resourceLogs",
         json::array({json{{"resource",
                            {{"attributes", json::array({text("service.name", serviceName),
                                                         text("service.version", serviceVersion)})}}},
                           {"scopeLogs", json::array({json{{"scope", {{"name", "crestline.analytics"}}},
                                                           {"logRecords", records}}})}}})}};
    return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Copies the batch, sends it unlocked and afterwards erases the same number from the front. The
// two match because outgoing is changed on the worker thread only, here and in Run.
bool FileAnalytics::PostBatch(std::size_t count) {
    std::vector<std::string> lines;
    {
        std::lock_guard lock(mutex);
        count = std::min(count, outgoing.size());
        lines.assign(outgoing.begin(), outgoing.begin() + static_cast<std::ptrdiff_t>(count));
    }
    engine::WebRequestDef request;
    request.url = def.collectorUrl;
    request.method = engine::WebMethod::Post;
    request.body = OtlpBody(lines, def.serviceName, def.serviceVersion);
    request.contentType = "application/json";
    request.connectTimeoutSeconds = std::min(5.0, def.timeoutSeconds);
    request.timeoutSeconds = def.timeoutSeconds;
    request.maxResponseBytes = 64 * 1024;
    const engine::WebResponse answer = SendAndWait(std::move(request), stop);
    // A request the collector refuses for good (a 4xx other than 429) would be refused again.
    const bool refused = answer.result == engine::WebResult::ProtocolError && answer.status >= 400 &&
                         answer.status < 500 && answer.status != 429;
    std::lock_guard lock(mutex);
    if (answer.Ok() || refused) {
        if (refused)
            engine::Log::Warning(std::string(Tag) + "The collector refused a batch (" + answer.error +
                                 "); it is dropped");
        else
            sent += count;
        count = std::min(count, outgoing.size());
        outgoing.erase(outgoing.begin(), outgoing.begin() + static_cast<std::ptrdiff_t>(count));
        retryDelay = 0;
        retryAt = 0;
        batchStarted = outgoing.empty() ? 0 : Now();
        return true;
    }
    // The pause doubles with each failure up to the limit: with a first pause of 5 s and a limit
    // of 60 s it runs 5, 10, 20, 40, 60. An accepted or refused batch sets it back to 0.
    retryDelay = retryDelay <= 0 ? def.firstRetrySeconds : std::min(def.maxRetrySeconds, retryDelay * 2);
    retryAt = Now() + static_cast<std::int64_t>(retryDelay * 1000);
    engine::Log::Info(
        std::string(Tag) + "The collector did not take a batch (" +
        engine::EscapeForLog(answer.error.empty() ? engine::ToString(answer.result) : answer.error) +
        "); next try in " + std::to_string(static_cast<int>(retryDelay)) + " s");
    return false;
}

void FileAnalytics::Run() {
    const bool collector = !def.collectorUrl.empty();
    for (;;) {
        std::vector<std::string> lines;
        bool post = false, stopping = false;
        std::uint64_t asked = 0;
        {
            std::unique_lock lock(mutex);
            auto due = [&] {
                if (!collector || outgoing.empty())
                    return false;
                // A flush asks for one try now, whatever the pause.
                if (flushAsked > flushDone)
                    return true;
                const std::int64_t now = Now();
                // A pause after a failure is tested before batch size and age, so a full queue
                // does not cut it short.
                if (retryAt > 0)
                    return now >= retryAt;
                return outgoing.size() >= def.batchSize ||
                       now - batchStarted >= static_cast<std::int64_t>(def.flushSeconds * 1000);
            };
            // The 200 ms limit is needed because nothing signals that a batch has grown old enough
            // or that a pause has ended; due depends on the clock.
            wake.wait_for(lock, std::chrono::milliseconds(200),
                          [&] { return stop || !pending.empty() || flushAsked > flushDone || due(); });
            stopping = stop;
            // Read under the same lock as the swap, so the events logged before these flushes are
            // in lines or were taken in an earlier round.
            asked = flushAsked;
            lines.swap(pending);
            if (collector && !lines.empty()) {
                if (outgoing.empty())
                    batchStarted = Now();
                for (const std::string& l : lines)
                    outgoing.push_back(l);
                // The oldest go first and are lost to the collector only, since the file gets its
                // lines separately: with a limit of 100, 98 queued and 5 new, 3 are dropped.
                while (outgoing.size() > def.maxQueued) {
                    outgoing.pop_front();
                    ++dropped;
                }
            }
            post = due() || (stopping && collector && !outgoing.empty());
        }
        WriteLines(lines);
        if (post)
            PostBatch(def.batchSize);
        {
            std::lock_guard lock(mutex);
            // A flush is answered once what it covered is in the file and the collector had its try
            // (a full queue keeps going batch by batch while the collector takes them).
            const bool more = collector && !outgoing.empty() && retryAt == 0;
            if (asked > flushDone && !more) {
                flushDone = asked;
                idle.notify_all();
            }
            // An event logged during the last round brings another one, so that it is taken up
            // too.
            if (stopping && pending.empty())
                break;
        }
    }
    std::lock_guard lock(mutex);
    flushDone = flushAsked;
    idle.notify_all();
}

// Each call takes the next number and waits until flushDone reaches it, so one round can answer
// several callers. True means the worker had its turn, even when the collector refused the batch
// or could not be reached; false means the time ran out, and the request stays open.
bool FileAnalytics::Flush(double seconds) {
    std::unique_lock lock(mutex);
    const std::uint64_t target = ++flushAsked;
    wake.notify_all();
    return idle.wait_for(lock, std::chrono::milliseconds(static_cast<long>(seconds * 1000)),
                         [&] { return flushDone >= target; });
}

} // namespace sdk
