#pragma once

// A readable summary of an analytics events file (one JSON event per line, as the game writes it):
// events per name, the level funnel (starts, wins, fails, revives, restarts per mode and level) and
// the ad revenue per currency, so a designer can read a soak or a play test.

#include <filesystem>
#include <string>
#include <string_view>

namespace game {

std::string AnalyticsReport(std::string_view fileText, const std::string& title);
// Prints the report of the file to standard output; 1 (with the reason on standard error) when
// it cannot be read.
int PrintAnalyticsReport(const std::filesystem::path& file);

} // namespace game
