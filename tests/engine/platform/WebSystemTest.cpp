/*
 * Checks WebSystem inside a running World, with a small HTTP server on loopback as the other end.
 * Stepping the world is what delivers answers, so the first test steps frames until a routine
 * waiting on an operation has finished. The second destroys the world with a request outstanding
 * and expects its callback to stay silent.
 */
#include "engine/platform/WebSystem.h"

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/platform/Reachability.h"

#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

using engine::WebSystem;
using engine::World;

namespace {

class CountryServer {
public:
    CountryServer() {
        server.Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"ip":"127.0.0.1","country":"DE"})", "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // The destructor's stop() needs a running loop to end, so construction does not finish
        // before there is one.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~CountryServer() {
        server.stop();
        thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

private:
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

// Steps the world a frame at a time until the condition holds; the real-time limit is a hang guard.
template <typename Pred> bool StepUntil(World& world, Pred pred) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Game time advances by a sixtieth of a second per pass, while the short sleep leaves real
        // time for the server thread to answer.
        world.Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class WebSystemFrames : public testing::Test {
protected:
    void SetUp() override { engine::Reachability::SetOverride(std::nullopt); }
};

} // namespace

TEST_F(WebSystemFrames, AnswersArriveDuringAFrameAndARoutineCanWaitForThem) {
    CountryServer server;
    World world;
    auto* web = world.AddSystem<WebSystem>();
    ASSERT_EQ(WebSystem::Current(), web);
    engine::WebRequestDef request;
    request.url = server.Url();
    std::string country;
    bool routineDone = false;

    auto operation = web->Start(request);
    // The lambda captures nothing and takes its state as parameters. Parameters are copied into
    // the coroutine frame, whereas captures would sit in a temporary closure that is gone once
    // this statement ends.
    world.StartRoutine(
        [](std::shared_ptr<engine::WebOperation> op, std::string& out, bool& finished) -> engine::Routine {
            // A raw pointer is enough for the condition, because the routine's own shared_ptr
            // keeps the operation alive while it waits.
            engine::WebOperation* pending = op.get();
            co_await engine::WaitUntil([pending] { return pending->done; });
            if (op->response.Ok())
                out = op->response.body;
            // Set last, so the body is already stored when StepUntil sees the flag.
            finished = true;
        }(operation, country, routineDone));

    ASSERT_TRUE(StepUntil(world, [&] { return routineDone; }));
    EXPECT_TRUE(operation->response.Ok()) << operation->response.error;
    EXPECT_EQ(country, R"({"ip":"127.0.0.1","country":"DE"})");
}

TEST_F(WebSystemFrames, WorldShutdownDropsOutstandingRequests) {
    CountryServer server;
    // Declared outside the inner scope, so it outlives the world and the callback that refers to
    // it. No frame is stepped, which leaves shutdown as the only moment the callback could wrongly
    // run.
    bool called = false;
    {
        World world;
        auto* web = world.AddSystem<WebSystem>();
        web->Client().Get(server.Url(), [&](const engine::WebResponse&) { called = true; });
    }
    EXPECT_FALSE(called);
}
