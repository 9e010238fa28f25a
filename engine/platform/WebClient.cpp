/*
 * Runs HTTP requests on one background thread with libcurl's multi interface and hands the answers
 * back to whichever thread calls Poll. Send validates a request, registers its callback and queues
 * it; the worker configures it, drives it and queues a response; Poll then runs the callback. The
 * callback map decides whether a request is still wanted, so cancelling removes the entry first
 * and lets the worker drop the transfer later. A mutex guards the queues between the threads,
 * while the running transfers belong to the worker.
 */
#include "engine/platform/WebClient.h"

#include "engine/core/Log.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Reachability.h"

#include <algorithm>
#include <curl/curl.h>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace engine {

const char* ToString(WebResult result) {
    switch (result) {
    case WebResult::Success:
        return "success";
    case WebResult::ConnectionError:
        return "connection error";
    case WebResult::ProtocolError:
        return "protocol error";
    case WebResult::TimedOut:
        return "timed out";
    case WebResult::TooLarge:
        return "too large";
    case WebResult::Refused:
        return "refused";
    case WebResult::InvalidRequest:
        return "invalid request";
    }
    return "unknown";
}

// The comparison is exact and OnHeader stores names in lower case, so ask for "content-type", not
// "Content-Type". For a repeated header the first value is returned, and an absent one gives an
// empty string.
std::string WebResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (key == name)
            return value;
    return {};
}

namespace {

// libcurl's global setup must come before its other calls, and several clients may be constructed
// at once, so it runs exactly once per process.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Only text is folded to lower case, so prefix must already be lower case. Folding by hand keeps
// the result independent of the locale.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

} // namespace

bool IsServiceUrlAllowed(std::string_view url) {
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return false;
    const bool https = StartsWithNoCase(url, "https://");
    if (!https && !StartsWithNoCase(url, "http://"))
        return false;
    std::string_view rest = url.substr(https ? 8 : 7);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.empty() || authority.find('@') != std::string_view::npos)
        return false;
    if (https)
        return true;
    std::string_view host = authority;
    // An IPv6 literal contains colons, so cutting at the first one would leave just "[". For
    // "[::1]:8080" the part up to the bracket is the host and ":8080" is the rest; anything other
    // than a port after the bracket is refused.
    if (host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos)
            return false;
        const std::string_view after = host.substr(close + 1);
        if (!after.empty() && after.front() != ':')
            return false;
        host = host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    std::string lower(host);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower == "127.0.0.1" || lower == "localhost" || lower == "[::1]";
}

namespace {

// Returns an empty string when the request is acceptable, else the reason, which Send reports as
// InvalidRequest. Line breaks are refused in headers and content type because one would start a
// further header line in the request.
std::string ValidateRequest(const WebRequestDef& request) {
    if (!StartsWithNoCase(request.url, "http://") && !StartsWithNoCase(request.url, "https://"))
        return "only http and https URLs are allowed";
    for (char c : request.url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return "URL contains blanks or control characters";
    for (const auto& header : request.headers)
        if (header.find_first_of("\r\n") != std::string::npos || header.find(':') == std::string::npos)
            return "malformed header line";
    if (request.contentType.find_first_of("\r\n") != std::string::npos)
        return "malformed content type";
    return {};
}

// The negated comparison also catches NaN, which takes the fallback like zero and negative values.
// 7200 seconds are cut to 3600, giving 3600000 ms, and 0.0001 is raised from 0 to 1 ms, because
// libcurl reads 0 as "use the default".
long ToMilliseconds(double seconds, double fallback) {
    if (!(seconds > 0.0))
        seconds = fallback;
    seconds = std::min(seconds, 3600.0);
    return std::max(1L, static_cast<long>(seconds * 1000.0));
}

} // namespace

struct WebClient::Shared {
    // One request with everything libcurl points into while it runs: the body, the error buffer
    // and the object itself. It must therefore stay at one address until Release, which holding it
    // by unique_ptr ensures even when the containers move.
    struct Transfer {
        WebRequestId id = 0;
        WebRequestDef request;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string body;
        std::string statusLine;
        std::vector<std::pair<std::string, std::string>> answerHeaders;
        bool tooLarge = false;
        char errorBuffer[CURL_ERROR_SIZE] = {};
    };
    struct Done {
        WebRequestId id;
        WebResponse response;
    };

    // Guards the members from here through nextId. Callbacks are run without it, so that a handler
    // can call back into the client.
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;
    std::vector<Done> done;
    // An entry means that the request still awaits its handler. Poll, Cancel and CancelAll remove
    // entries, and a response without one is discarded.
    std::unordered_map<WebRequestId, WebCallback> callbacks;
    std::unordered_set<WebRequestId> cancelled;
    bool cancelAll = false;
    bool stop = false;
    WebRequestId nextId = 1;

    // The worker drives this handle. While it runs, other threads may only call curl_multi_wakeup
    // on it, the one multi function that libcurl allows from another thread.
    CURLM* multi = nullptr;
    std::thread worker;
    // Touched by the worker alone, hence without the lock. The key is the easy handle because that
    // is how libcurl names a finished transfer.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        std::size_t bytes = size * count;
        // Exactly the limit is allowed: with a limit of 1000 and 900 bytes held, 100 more pass and
        // 101 do not. Returning 0 makes libcurl abort with a write error, and the flag lets Finish
        // report it as TooLarge.
        if (t->body.size() + bytes > t->request.maxResponseBytes) {
            t->tooLarge = true;
            return 0;
        }
        t->body.append(data, bytes);
        return bytes;
    }

    // Called once for each header line. Returning the full byte count even for ignored lines
    // matters, since a smaller number would abort the transfer.
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        std::size_t bytes = size * count;
        std::string_view line(data, bytes);
        // Each hop of a redirect starts a new status line; the last one wins.
        if (line.starts_with("HTTP/")) {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.remove_suffix(1);
            t->statusLine.assign(line.substr(0, 256));
            // Headers of an earlier hop must not mix with those of the final answer.
            t->answerHeaders.clear();
            return bytes;
        }
        const std::size_t colon = line.find(':');
        // A peer cannot grow the list without bound: 64 lines of 1 KiB are far more than any use.
        if (colon == std::string_view::npos || colon == 0 || t->answerHeaders.size() >= 64 ||
            line.size() > 1024)
            return bytes;
        std::string name(line.substr(0, colon));
        for (char& c : name)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
            value.remove_suffix(1);
        t->answerHeaders.emplace_back(std::move(name), std::string(value));
        return bytes;
    }

    // Prepares the easy handle from the request. libcurl copies string options such as the URL and
    // the agent, so the local agent text may go out of scope; the post body and the header list
    // are not copied.
    bool Configure(Transfer& t) {
        CURL* e = curl_easy_init();
        if (!e)
            return false;
        t.easy = e;
        const auto& r = t.request;
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        // Stops libcurl from using signals for timeouts, which would be unsafe in a program with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // Cancelling must not wait for a name lookup stuck in the resolver thread.
        curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ToMilliseconds(r.connectTimeoutSeconds, 10.0));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ToMilliseconds(r.timeoutSeconds, 30.0));
        // Refuses an oversized answer up front when the server announces its length. OnBody covers
        // answers whose length is not known beforehand.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxResponseBytes));
        // Loopback never goes through a configured proxy.
        curl_easy_setopt(e, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Shared::OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Shared::OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        const std::string agent = "Crestline/" + AppInfo::VersionText();
        curl_easy_setopt(e, CURLOPT_USERAGENT, agent.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        for (const auto& h : r.headers)
            t.headers = curl_slist_append(t.headers, h.c_str());
        if (r.method == WebMethod::Post) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // libcurl keeps this pointer, so the body must not change or move until Release. The
            // explicit size lets it contain zero bytes.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
            t.headers = curl_slist_append(t.headers, ("Content-Type: " + r.contentType).c_str());
            // No 100-continue round trip: small game payloads go at once.
            t.headers = curl_slist_append(t.headers, "Expect:");
        }
        if (t.headers)
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
        return true;
    }

    // The handle must have left the multi handle before this call. It goes before the header list
    // because it still refers to that list. Clearing both pointers makes a second call harmless.
    static void Release(Transfer& t) {
        if (t.easy)
            curl_easy_cleanup(t.easy);
        t.easy = nullptr;
        if (t.headers)
            curl_slist_free_all(t.headers);
        t.headers = nullptr;
    }

    // Turns libcurl's result into a response and moves the body and headers out of the transfer,
    // so it can be used once per transfer. It needs the easy handle and must run before Release.
    WebResponse Finish(Transfer& t, CURLcode code) {
        WebResponse response;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        response.status = status;
        const std::string detail = t.errorBuffer[0] ? std::string(t.errorBuffer) : curl_easy_strerror(code);
        if (code == CURLE_OK) {
            // An HTTP error still delivers its body and headers, since servers often explain the
            // failure there. The error text is the status line, such as "HTTP/1.1 404 Not Found",
            // or "HTTP 404" if none was recorded.
            if (status >= 200 && status < 300) {
                response.result = WebResult::Success;
            } else {
                response.result = WebResult::ProtocolError;
                response.error = t.statusLine.empty() ? "HTTP " + std::to_string(status) : t.statusLine;
            }
            response.body = std::move(t.body);
            // Size is tested before the general case because the abort from OnBody arrives as a
            // plain write error. Other failures, including too many redirects, become
            // ConnectionError.
            response.headers = std::move(t.answerHeaders);
        } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            response.result = WebResult::TooLarge;
            response.error = "Response larger than " + std::to_string(t.request.maxResponseBytes) + " bytes";
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            response.result = WebResult::TimedOut;
            response.error = "Request timeout: " + detail;
        } else {
            response.result = WebResult::ConnectionError;
            response.error = detail;
        }
        return response;
    }

    // The worker's loop: take over queued work, apply cancellations, advance the transfers,
    // collect the finished ones, then sleep until there is activity.
    void Run() {
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> fresh;
            std::unordered_set<WebRequestId> drop;
            bool dropAll = false;
            {
                std::lock_guard lock(mutex);
                if (stop)
                    break;
                // Requests and cancellations are taken in the same locked step, so a request
                // cancelled while still queued is found in drop below and never started.
                fresh.swap(incoming);
                drop.swap(cancelled);
                dropAll = cancelAll;
                cancelAll = false;
            }
            // Applies to running transfers only. CancelAll has already emptied the queue, so
            // requests in fresh were sent after it and must go ahead.
            if (dropAll)
                DropRunning([](WebRequestId) { return true; });
            else if (!drop.empty())
                DropRunning([&](WebRequestId id) { return drop.count(id) > 0; });

            for (auto& t : fresh) {
                if (drop.count(t->id))
                    continue;
                if (!Configure(*t)) {
                    Deliver(t->id, WebResponse{
                                       WebResult::ConnectionError, 0, {}, {}, "could not create a transfer"});
                    Release(*t);
                    continue;
                }
                curl_multi_add_handle(multi, t->easy);
                // The key is saved first because moving t into the map empties it, and the order
                // in which arguments are evaluated is not fixed.
                CURL* key = t->easy;
                running.emplace(key, std::move(t));
            }

            int stillRunning = 0;
            curl_multi_perform(multi, &stillRunning);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE)
                    continue;
                auto it = running.find(msg->easy_handle);
                if (it == running.end())
                    continue;
                std::unique_ptr<Transfer> t = std::move(it->second);
                running.erase(it);
                // The result code is read before the handle is removed, because removal
                // invalidates msg. Release follows the removal, and Deliver comes last with a
                // response that no longer depends on the transfer.
                WebResponse response = Finish(*t, msg->data.result);
                curl_multi_remove_handle(multi, t->easy);
                Release(*t);
                Deliver(t->id, std::move(response));
            }
            // Waits up to a second for socket activity. A wakeup sent before this call is
            // remembered and makes it return at once, so a request queued in between is not left
            // waiting.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Detaches and frees what is still running, so that the destructor can clean up the multi
        // handle after joining.
        DropRunning([](WebRequestId) { return true; });
    }

    template <typename Pred> void DropRunning(Pred pred) {
        for (auto it = running.begin(); it != running.end();) {
            if (pred(it->second->id)) {
                curl_multi_remove_handle(multi, it->first);
                Release(*it->second);
                it = running.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The check and the insertion share one lock, so a response cannot slip in after Cancel has
    // removed its callback.
    void Deliver(WebRequestId id, WebResponse response) {
        std::lock_guard lock(mutex);
        if (callbacks.count(id))
            done.push_back(Done{id, std::move(response)});
    }
};

WebClient::WebClient() : shared(std::make_shared<Shared>()) {
    GlobalInit();
    shared->multi = curl_multi_init();
    // Further transfers wait inside libcurl until one of the eight connections is free, and that
    // wait counts toward their timeout.
    curl_multi_setopt(shared->multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, 8L);
}

// Sets stop, wakes the worker and joins it before touching the multi handle. Handlers still
// pending are dropped without being called.
WebClient::~WebClient() {
    {
        std::lock_guard lock(shared->mutex);
        shared->stop = true;
        shared->callbacks.clear();
        shared->done.clear();
    }
    curl_multi_wakeup(shared->multi);
    if (shared->worker.joinable())
        shared->worker.join();
    for (auto& t : shared->incoming)
        Shared::Release(*t);
    curl_multi_cleanup(shared->multi);
}

// Called from Send with the mutex held, so two senders cannot start two threads. The thread uses a
// raw pointer, which stays valid because the destructor joins before letting go of shared.
void WebClient::EnsureWorker() {
    if (!shared->worker.joinable())
        shared->worker = std::thread([s = shared.get()] { s->Run(); });
}

// Problems are queued like ordinary answers, so the callback runs from Poll and never inside Send,
// and the caller has the id before any answer arrives.
WebRequestId WebClient::Send(WebRequestDef request, WebCallback callback) {
    auto t = std::make_unique<Shared::Transfer>();
    std::string problem = ValidateRequest(request);
    std::lock_guard lock(shared->mutex);
    WebRequestId id = shared->nextId++;
    shared->callbacks.emplace(id, std::move(callback));
    if (!problem.empty()) {
        shared->done.push_back({id, WebResponse{WebResult::InvalidRequest, 0, {}, {}, problem}});
        return id;
    }
    if (Offline()) {
        shared->done.push_back({id, WebResponse{WebResult::Refused, 0, {}, {}, "Network is offline"}});
        return id;
    }
    t->id = id;
    t->request = std::move(request);
    shared->incoming.push_back(std::move(t));
    EnsureWorker();
    curl_multi_wakeup(shared->multi);
    return id;
}

WebRequestId WebClient::Get(std::string url, WebCallback callback) {
    WebRequestDef request;
    request.url = std::move(url);
    return Send(std::move(request), std::move(callback));
}

WebRequestId WebClient::Post(std::string url, std::string body, std::string contentType,
                             WebCallback callback) {
    WebRequestDef request;
    request.url = std::move(url);
    request.method = WebMethod::Post;
    request.body = std::move(body);
    request.contentType = std::move(contentType);
    return Send(std::move(request), std::move(callback));
}

// Runs the handlers for the answers queued so far and returns how many it called, including those
// that threw. Answers arriving meanwhile wait for the next call.
int WebClient::Poll() {
    std::vector<Shared::Done> ready;
    {
        std::lock_guard lock(shared->mutex);
        ready.swap(shared->done);
    }
    int ran = 0;
    for (auto& d : ready) {
        // Looked up one at a time: an earlier handler may have cancelled a later request.
        WebCallback callback;
        {
            std::lock_guard lock(shared->mutex);
            auto it = shared->callbacks.find(d.id);
            if (it == shared->callbacks.end())
                continue;
            // The entry is removed before the handler runs, so the handler is called at most once
            // and may itself call Send or Cancel without a deadlock.
            callback = std::move(it->second);
            shared->callbacks.erase(it);
        }
        if (!callback)
            continue;
        ++ran;
        // A handler's failure must not take the frame down with it.
        try {
            callback(d.response);
        } catch (const std::exception& e) {
            Log::Error(std::string("[Web] A request handler failed: ") + e.what());
        } catch (...) {
            Log::Error("[Web] A request handler failed");
        }
    }
    return ran;
}

// An unknown, answered or already cancelled id is ignored. Otherwise the callback goes at once,
// and the worker stops the transfer on its next round.
void WebClient::Cancel(WebRequestId id) {
    {
        std::lock_guard lock(shared->mutex);
        if (shared->callbacks.erase(id) == 0)
            return;
        shared->cancelled.insert(id);
        // The answer may already be queued for Poll. One that Poll has taken out is stopped by its
        // callback lookup instead.
        std::erase_if(shared->done, [id](const Shared::Done& d) { return d.id == id; });
    }
    curl_multi_wakeup(shared->multi);
}

void WebClient::CancelAll() {
    {
        std::lock_guard lock(shared->mutex);
        shared->callbacks.clear();
        shared->done.clear();
        for (auto& t : shared->incoming)
            Shared::Release(*t);
        shared->incoming.clear();
        shared->cancelled.clear();
        // The worker may hold transfers that were taken from the queue or are running, so a flag
        // tells it to drop them. Pending single cancellations are covered by it and were cleared
        // above.
        shared->cancelAll = true;
    }
    curl_multi_wakeup(shared->multi);
}

void WebClient::SetOffline(bool value) {
    offline = value;
}

// An unset override compares unequal to NotReachable and so leaves the decision to the client's
// own flag. Detected reachability is not consulted.
bool WebClient::Offline() const {
    return offline || Reachability::Override() == NetworkReachability::NotReachable;
}

// Counts requests whose handler has not been taken by Poll, including finished ones whose answer
// is still queued.
std::size_t WebClient::PendingCount() const {
    std::lock_guard lock(shared->mutex);
    return shared->callbacks.size();
}

} // namespace engine
