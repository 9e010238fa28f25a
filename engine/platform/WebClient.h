#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class WebMethod { Get, Post };

enum class WebResult {
    Success,         // a 2xx answer
    ConnectionError, // no usable answer: no route, refused, TLS failure, not HTTP
    ProtocolError,   // an HTTP answer outside 2xx; status and body are kept
    TimedOut,        // connect or total time-out ran out
    TooLarge,        // the answer passed maxResponseBytes
    Refused,         // offline mode: not sent at all
    InvalidRequest,  // not an http(s) URL, or otherwise unusable
};

const char* ToString(WebResult result);

// For addresses the game takes from its content or settings (a service to call): https to any host,
// or plain http only to this machine (127.0.0.1, localhost, [::1]), as local tests serve it. No user
// name or password in the address, no blanks or control characters.
bool IsServiceUrlAllowed(std::string_view url);

struct WebRequestDef {
    std::string url;
    WebMethod method = WebMethod::Get;
    std::string body;
    std::string contentType = "application/json";
    // Extra header lines, "Name: value".
    std::vector<std::string> headers;
    double connectTimeoutSeconds = 10.0;
    double timeoutSeconds = 30.0;
    std::size_t maxResponseBytes = 1024 * 1024;
};

struct WebResponse {
    WebResult result = WebResult::ConnectionError;
    long status = 0;
    std::string body;
    // The answer's header lines of the last hop, names in lower case, values trimmed (ETag,
    // Retry-After and the like).
    std::vector<std::pair<std::string, std::string>> headers;
    // Empty on success; the HTTP status line ("HTTP/1.1 404 Not Found") or the transport's reason otherwise.
    std::string error;

    bool Ok() const { return result == WebResult::Success; }
    // The first header of that name (lower case), or empty.
    std::string Header(std::string_view name) const;
};

using WebRequestId = std::uint64_t;
using WebCallback = std::function<void(const WebResponse&)>;

// Asynchronous HTTP for the game: transfers run on one worker thread (curl multi), answers are handed
// back only from Poll(), which the main thread calls once per frame, so callbacks never run elsewhere.
// TLS peers and host names are always verified. A cancelled request never calls back.
class WebClient {
public:
    WebClient();
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    WebRequestId Send(WebRequestDef request, WebCallback callback);
    WebRequestId Get(std::string url, WebCallback callback);
    WebRequestId Post(std::string url, std::string body, std::string contentType, WebCallback callback);

    // Runs the callbacks of finished requests in the order they finished; returns how many ran.
    int Poll();

    void Cancel(WebRequestId id);
    // Drops every queued, running and finished-but-undelivered request (shutdown, scene teardown).
    void CancelAll();

    // Offline mode refuses every request at once (answered with Refused on the next Poll). Also on
    // while the network override says offline.
    void SetOffline(bool offline);
    bool Offline() const;

    // Requests sent and not yet delivered or cancelled.
    std::size_t PendingCount() const;

private:
    struct Shared;
    void EnsureWorker();

    std::shared_ptr<Shared> shared;
    bool offline = false;
};

} // namespace engine
