#include "analytics/AnalyticsReport.h"
#include "sdk/RemoteValues.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Any bytes must give values within the caps or an error, and a report, never a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto values = sdk::RemoteValues::ParseBody(text, &error);
    if (values) {
        if (values->size() > sdk::RemoteValues::MaxKeys)
            __builtin_trap();
        for (const auto& [key, value] : *values)
            if (key.empty() || key.size() > sdk::RemoteValues::MaxKeyBytes ||
                value.size() > sdk::RemoteValues::MaxValueBytes)
                __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    if (game::AnalyticsReport(text, "fuzz").empty())
        __builtin_trap();
    return 0;
}
