/*
 * Turns attribution calls into lists of event parameters and hands them to the FileAnalytics
 * object it owns, which does the queueing and writing. Apart from that path, a static reader
 * flattens a JSON callback text into a map of strings.
 */
#include "sdk/FileAttribution.h"

#include <nlohmann/json.hpp>

namespace sdk {

void FileAttribution::LogAdRevenue(std::string_view network, std::string_view networkType, double revenue,
                                   std::string_view currency,
                                   const std::map<std::string, std::string>& extras) {
    EventParams params = {{"network", std::string(network)},
                          {"network_type", std::string(networkType)},
                          {"revenue", revenue},
                          {"currency", std::string(currency)}};
    // Extras are appended without a look at the four pairs above, so an extra keyed "currency"
    // becomes a second pair rather than replacing the first.
    for (const auto& [key, value] : extras)
        params.push_back({key, value});
    writer->LogEvent("ad_revenue", params);
}

void FileAttribution::SendEvent(std::string_view name, const std::map<std::string, std::string>& values) {
    EventParams params;
    for (const auto& [key, value] : values)
        params.push_back({key, value});
    writer->LogEvent(name, params);
}

std::map<std::string, std::string> FileAttribution::CallbackStringToMap(std::string_view jsonText,
                                                                        std::size_t maxBytes) {
    std::map<std::string, std::string> out;
    if (jsonText.size() > maxBytes)
        return out;
    // With exceptions off, broken text gives a discarded value, which the object check below turns
    // away as well.
    const nlohmann::json root = nlohmann::json::parse(jsonText, nullptr, false);
    if (!root.is_object())
        return out;
    for (const auto& [key, value] : root.items()) {
        if (value.is_null())
            continue;
        // A number, boolean, array or object becomes compact JSON, so [1, 2] is stored as "[1,2]".
        out[key] = value.is_string() ? value.get<std::string>()
                                     : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return out;
}

} // namespace sdk
