/*
 * Runs WebClient against real loopback sockets: an HTTP server with fixed routes gives ordinary
 * answers, and a bare TCP listener gives silence or garbage. A test queues requests with Get, Post
 * or Send, calls Poll until nothing is pending, and then checks what the callbacks stored in its
 * local variables. Poll is the point of delivery, so every assertion about an answer comes after
 * it. The reachability override is shared by the whole process, so the fixture clears it before
 * each test.
 */
#include "engine/platform/WebClient.h"

#include "engine/platform/Reachability.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <optional>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using engine::WebClient;
using engine::WebRequestDef;
using engine::WebResponse;
using engine::WebResult;

namespace {

// The game's web answers on a loopback server run by the test.
class LocalServer {
public:
    LocalServer() {
        server.Get("/country", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"ip":"127.0.0.1","country":"DE"})", "application/json");
        });
        // Joins the received content type and body with a bar, so one string comparison checks
        // both.
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        // 64 * 1024 is 65536 bytes, sent with a Content-Length header, so the size is known before
        // the body arrives.
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(64 * 1024, 'x'), "text/plain");
        });
        // The same 65536 bytes as 16 chunks of 4096. Chunked transfer announces no total length,
        // so a client can notice an oversized body only while it is coming in.
        server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                std::string chunk(4096, 'y');
                for (int i = 0; i < 16; ++i)
                    sink.write(chunk.data(), chunk.size());
                sink.done();
                return true;
            });
        });
        server.Get("/count", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content("counted", "text/plain");
        });
        // Binding happens here and not in the thread, so the port is already known when a test
        // asks for Url.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Waits for the accept loop to run. Otherwise a very short test could reach stop() before
        // listening had begun, and the join would then wait on a loop nobody ends.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        // Stopping first makes listen_after_bind return; joining first would block forever.
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    // Atomic because route handlers run on the server's threads while the test reads the count
    // from its own.
    std::atomic<int> hits{0};

private:
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

// A bare TCP listener on loopback: either never answers (connections wait in the backlog)
// or answers every connection with bytes that are not HTTP.
class RawServer {
public:
    // With no reply the socket listens but nothing calls accept. The kernel still completes the
    // handshake, so a client connects, sends its request and then waits.
    explicit RawServer(std::optional<std::string> reply) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        // The port stays zero from the initialiser, which lets the kernel pick a free one;
        // getsockname reads it back below.
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd, 8);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        if (reply) {
            // The reply text is copied into the lambda because the constructor's parameter is gone
            // by the time a client connects. The thread serves a single connection and ends.
            thread = std::thread([this, text = *reply] {
                int client = ::accept(fd, nullptr, nullptr);
                // Accept fails when the destructor shuts the listener down before any client came.
                if (client < 0)
                    return;
                // The request is read before replying, since closing a socket with unread data can
                // reset the connection and lose the reply on its way.
                char buffer[2048];
                [[maybe_unused]] auto got = ::recv(client, buffer, sizeof buffer, 0);
                // MSG_NOSIGNAL turns a write to a client that has already closed into an error
                // return instead of a SIGPIPE that would kill the test process.
                [[maybe_unused]] auto sent = ::send(client, text.data(), text.size(), MSG_NOSIGNAL);
                ::close(client);
            });
        }
    }
    // Shutdown wakes a thread still blocked in accept, so the join below can finish. The silent
    // variant never started a thread, hence the joinable check.
    ~RawServer() {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        if (thread.joinable())
            thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

private:
    int fd = -1;
    int port = 0;
    std::thread thread;
};

// Polls like the game loop until every request sent so far has answered; the real-time limit only
// guards against a hang.
bool PumpUntilIdle(WebClient& client, std::chrono::seconds limit = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    // With nothing pending this returns true without a single Poll, so it suits only tests that
    // have already sent something.
    while (client.PendingCount() > 0) {
        client.Poll();
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Keeps the latest answer; an empty optional means the handler never ran. The callback holds a
// pointer to this object, so the object must stay in place until the request has answered or been
// cancelled.
struct Collect {
    std::optional<WebResponse> response;
    engine::WebCallback Callback() {
        return [this](const WebResponse& r) { response = r; };
    }
};

// Loopback requests must go out even when the run was started with CRESTLINE_NETWORK=offline.
class WebRequests : public testing::Test {
protected:
    void SetUp() override { engine::Reachability::SetOverride(std::nullopt); }
};

} // namespace

TEST_F(WebRequests, GetDeliversTheAnswerOnlyFromPollOnTheCallingThread) {
    LocalServer server;
    WebClient client;
    std::optional<WebResponse> got;
    std::thread::id deliveredOn;

    client.Get(server.Url("/country"), [&](const WebResponse& r) {
        got = r;
        deliveredOn = std::this_thread::get_id();
    });
    // Gives the loopback answer ample time to arrive, so a client that delivered from its own
    // thread would be caught by the next check.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(got.has_value()) << "answers wait for Poll";

    ASSERT_TRUE(PumpUntilIdle(client));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->result, WebResult::Success);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, R"({"ip":"127.0.0.1","country":"DE"})");
    EXPECT_TRUE(got->error.empty());
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
}

TEST_F(WebRequests, PostSendsBodyAndContentType) {
    LocalServer server;
    WebClient client;
    Collect c;

    client.Post(server.Url("/echo"), R"({"event":"LevelStart"})", "application/json", c.Callback());

    ASSERT_TRUE(PumpUntilIdle(client));
    ASSERT_TRUE(c.response);
    EXPECT_TRUE(c.response->Ok()) << c.response->error;
    EXPECT_EQ(c.response->body, R"(application/json|{"event":"LevelStart"})");
}

// The server has no route for this path and answers 404 by itself. An HTTP answer did arrive, so
// this counts as a protocol error, and the status is kept.
TEST_F(WebRequests, NotFoundIsAProtocolErrorWithStatusLine) {
    LocalServer server;
    WebClient client;
    Collect c;

    client.Get(server.Url("/missing"), c.Callback());

    ASSERT_TRUE(PumpUntilIdle(client));
    ASSERT_TRUE(c.response);
    EXPECT_EQ(c.response->result, WebResult::ProtocolError);
    EXPECT_EQ(c.response->status, 404);
    EXPECT_EQ(c.response->error, "HTTP/1.1 404 Not Found");
}

TEST_F(WebRequests, ReplyThatIsNotHttpIsAConnectionError) {
    RawServer server(std::string("garbage garbage garbage\r\n\r\n"));
    WebClient client;
    Collect c;

    client.Get(server.Url(), c.Callback());

    ASSERT_TRUE(PumpUntilIdle(client));
    ASSERT_TRUE(c.response);
    // Bytes came back but no valid status line, so the failure belongs to the connection and not
    // to the protocol.
    EXPECT_EQ(c.response->result, WebResult::ConnectionError);
    EXPECT_FALSE(c.response->error.empty());
    EXPECT_TRUE(c.response->body.empty());
}

// The connection itself succeeds through the backlog, so the time-out has to cover the wait for an
// answer. Its 0.3 s lies far below the 10 s pump limit.
TEST_F(WebRequests, ServerThatNeverAnswersTimesOut) {
    RawServer server(std::nullopt);
    WebClient client;
    Collect c;
    WebRequestDef request;
    request.url = server.Url();
    request.timeoutSeconds = 0.3;

    client.Send(request, c.Callback());

    ASSERT_TRUE(PumpUntilIdle(client));
    ASSERT_TRUE(c.response);
    EXPECT_EQ(c.response->result, WebResult::TimedOut);
    EXPECT_NE(c.response->error.find("timeout"), std::string::npos) << c.response->error;
}

TEST_F(WebRequests, AnswerOverTheSizeCapIsRefused) {
    LocalServer server;
    WebClient client;
    // Both routes send 65536 bytes against a cap of 1024, one with a declared length and one
    // without. The body must be empty in both cases: a partial answer is not handed over.
    for (const char* path : {"/big", "/big-chunked"}) {
        Collect c;
        WebRequestDef request;
        request.url = server.Url(path);
        request.maxResponseBytes = 1024;

        client.Send(request, c.Callback());

        ASSERT_TRUE(PumpUntilIdle(client));
        ASSERT_TRUE(c.response) << path;
        EXPECT_EQ(c.response->result, WebResult::TooLarge) << path << ": " << c.response->error;
        EXPECT_TRUE(c.response->body.empty()) << path;
    }
}

TEST_F(WebRequests, RefusesWhileOfflineWithoutTouchingTheNetwork) {
    LocalServer server;
    struct Case {
        const char* name;
        bool clientOffline;
        std::optional<engine::NetworkReachability> override;
    };
    // Each case turns on just one of the two offline switches, to show that either is enough.
    const Case cases[] = {
        {"client offline mode", true, std::nullopt},
        {"network override offline", false, engine::NetworkReachability::NotReachable},
    };
    for (const auto& k : cases) {
        WebClient client;
        client.SetOffline(k.clientOffline);
        engine::Reachability::SetOverride(k.override);
        Collect c;

        client.Get(server.Url("/count"), c.Callback());
        EXPECT_FALSE(c.response) << k.name << ": answered inside Get";
        // One Poll, not a pump loop: the refusal needs no network, so it must be ready at once.
        client.Poll();

        // Cleared before the first ASSERT, which would leave the test early and keep the whole
        // process offline.
        engine::Reachability::SetOverride(std::nullopt);
        ASSERT_TRUE(c.response) << k.name << ": refusal must arrive on the next Poll";
        EXPECT_EQ(c.response->result, WebResult::Refused) << k.name;
        // The server is shared by the cases, so zero here also covers the cases before.
        EXPECT_EQ(server.hits.load(), 0) << k.name;
    }
}

TEST_F(WebRequests, RefusesUrlsThatAreNotHttp) {
    WebClient client;
    // Covers other schemes, a space inside the path and an address with no scheme. No server is
    // needed, as a single Poll must already deliver the rejection.
    for (const char* url :
         {"file:///etc/passwd", "ftp://127.0.0.1/", "http://127.0.0.1/a b", "", "127.0.0.1"}) {
        Collect c;
        client.Get(url, c.Callback());
        client.Poll();
        ASSERT_TRUE(c.response) << url;
        EXPECT_EQ(c.response->result, WebResult::InvalidRequest) << url;
    }
}

TEST_F(WebRequests, CancelledRequestNeverCallsBackOthersStillDo) {
    RawServer silent(std::nullopt);
    LocalServer server;
    WebClient client;
    Collect cancelled, kept;
    WebRequestDef slow;
    slow.url = silent.Url();
    // Longer than the 10 s pump limit, so the pump would fail if the cancelled request still
    // counted as pending.
    slow.timeoutSeconds = 30;

    auto id = client.Send(slow, cancelled.Callback());
    client.Get(server.Url("/country"), kept.Callback());
    client.Cancel(id);

    ASSERT_TRUE(PumpUntilIdle(client));
    EXPECT_FALSE(cancelled.response);
    ASSERT_TRUE(kept.response);
    EXPECT_TRUE(kept.response->Ok());
}

TEST_F(WebRequests, ShutdownCancelsRequestsInFlight) {
    RawServer silent(std::nullopt);
    bool called = false;
    {
        WebClient client;
        WebRequestDef request;
        request.url = silent.Url();
        request.timeoutSeconds = 60;
        client.Send(request, [&](const WebResponse&) { called = true; });
        client.Send(request, [&](const WebResponse&) { called = true; });
        // Lets the requests get under way, so that destroying the client has to interrupt real
        // waits. The listener never replies, so both are still pending.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(client.PendingCount(), 2u);
        // Leaving the scope must not wait out the 60 s time-out.
    }
    EXPECT_FALSE(called);

    // The same rule for a client that lives on: CancelAll empties the pending count at once, and a
    // later Poll must not bring a late callback.
    WebClient client;
    WebRequestDef request;
    request.url = silent.Url();
    request.timeoutSeconds = 60;
    client.Send(request, [&](const WebResponse&) { called = true; });
    client.CancelAll();
    EXPECT_EQ(client.PendingCount(), 0u);
    client.Poll();
    EXPECT_FALSE(called);
}

TEST_F(WebRequests, ThrowingHandlerDoesNotEscapePoll) {
    LocalServer server;
    WebClient client;
    Collect after;

    // The throwing request must also leave the pending count, or the pump would run into its
    // limit. The second request shows that other answers still get through.
    client.Get(server.Url("/country"), [](const WebResponse&) { throw std::runtime_error("handler bug"); });
    client.Get(server.Url("/country"), after.Callback());

    EXPECT_TRUE(PumpUntilIdle(client));
    EXPECT_TRUE(after.response);
}

TEST_F(WebRequests, ManyRequestsAtOnceAllAnswerExactlyOnce) {
    LocalServer server;
    WebClient client;
    // One slot per request, because a bare total of 40 would hide one request answering twice and
    // another not at all. Plain ints suffice since handlers run on the thread that polls.
    std::vector<int> answers(40, 0);

    for (std::size_t i = 0; i < answers.size(); ++i)
        client.Get(server.Url("/count"), [&answers, i](const WebResponse& r) {
            if (r.Ok())
                ++answers[i];
        });

    ASSERT_TRUE(PumpUntilIdle(client));
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i], 1) << "request " << i;
    EXPECT_EQ(server.hits.load(), 40);
}

TEST_F(WebRequests, HandlerCancellingALaterAnswerStopsItInTheSamePoll) {
    WebClient client;
    // Offline mode makes both refusals ready for the same Poll without any network traffic.
    client.SetOffline(true);
    bool secondCalled = false;
    engine::WebRequestId second = 0;

    // The handler reads the id by reference, and it is assigned only on the next statement. That
    // works because no handler runs inside Get.
    client.Get("http://127.0.0.1:1/", [&](const WebResponse&) { client.Cancel(second); });
    second = client.Get("http://127.0.0.1:1/", [&](const WebResponse&) { secondCalled = true; });
    // Two answers were waiting, but the first handler cancels the second, so only one is delivered
    // and counted.
    EXPECT_EQ(client.Poll(), 1);

    EXPECT_FALSE(secondCalled);
    EXPECT_EQ(client.PendingCount(), 0u);
}
