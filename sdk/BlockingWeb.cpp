/*
 * Turns the callback-driven WebClient into a blocking call: it polls on the calling thread,
 * sleeping 5 ms between rounds, until the callback has stored an answer or stop is set; an answer
 * already there wins over stop.
 */
#include "sdk/BlockingWeb.h"

#include <chrono>
#include <optional>
#include <thread>

namespace sdk {

engine::WebResponse SendAndWait(engine::WebRequestDef request, const std::atomic<bool>& stop) {
    engine::WebClient client;
    std::optional<engine::WebResponse> answer;
    client.Send(std::move(request), [&answer](const engine::WebResponse& r) { answer = r; });
    while (!answer && !stop) {
        client.Poll();
        if (!answer)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (answer)
        return *answer;
    engine::WebResponse stopped;
    stopped.result = engine::WebResult::ConnectionError;
    stopped.error = "stopped";
    return stopped;
}

} // namespace sdk
