#pragma once

#include "engine/platform/WebClient.h"

#include <atomic>

namespace sdk {

// One request made from a service's own worker thread, waited for there: returns the answer, or a
// ConnectionError "stopped" as soon as stop is set (the transfer is dropped). The request's own
// time-outs bound the wait.
engine::WebResponse SendAndWait(engine::WebRequestDef request, const std::atomic<bool>& stop);

} // namespace sdk
