#pragma once

#include "engine/core/System.h"
#include "engine/platform/WebClient.h"

#include <memory>

namespace engine {

// A request a timed routine can wait on: keep the shared pointer in the routine and
// co_await WaitUntil([op = operation.get()] { return op->done; }).
struct WebOperation {
    WebRequestId id = 0;
    bool done = false;
    WebResponse response;
};

// Hands finished web requests to the game once per frame, on the main thread, and drops every
// outstanding request when the world shuts down.
class WebSystem : public System {
public:
    WebSystem() = default;
    ~WebSystem() override;

    void OnFrame(float dt, float realDt) override;

    WebClient& Client() { return client; }
    // Starts a request whose answer lands in the returned operation (kept alive by the system).
    std::shared_ptr<WebOperation> Start(WebRequestDef request);

    // The web system of the live world, or null when there is none.
    static WebSystem* Current();

private:
    WebClient client;
};

} // namespace engine
