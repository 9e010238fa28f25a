#pragma once

// Our attribution service stand-in: ad-revenue reports and custom events become JSON lines in
// "<data folder>/attribution/events.jsonl", written the way the analytics events are
// (FileAnalytics). Conversion data comes from the game's configuration (AFConversion).

#include "sdk/FileAnalytics.h"

#include <map>
#include <memory>
#include <string>

namespace sdk {

class FileAttribution : public Attribution {
public:
    explicit FileAttribution(FileAnalyticsDef def)
        : writer(std::make_unique<FileAnalytics>(std::move(def))) {}

    void LogAdRevenue(std::string_view network, std::string_view networkType, double revenue,
                      std::string_view currency, const std::map<std::string, std::string>& extras) override;
    void SendEvent(std::string_view name, const std::map<std::string, std::string>& values) override;

    FileAnalytics& Writer() { return *writer; }

    // A callback text as key/value texts: strings as they are, other values as their JSON text,
    // nulls left out; anything that is not a JSON object of at most maxBytes gives an empty map.
    static std::map<std::string, std::string> CallbackStringToMap(std::string_view jsonText,
                                                                  std::size_t maxBytes = 16 * 1024);

private:
    std::unique_ptr<FileAnalytics> writer;
};

} // namespace sdk
