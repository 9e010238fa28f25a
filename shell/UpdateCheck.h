#pragma once

#include "engine/platform/AppInfo.h"

#include <string>
#include <string_view>

namespace game {

// The longest version text taken from the remote settings or the save file.
constexpr size_t MaxVersionText = 32;

// True only when both versions parse and the app is older than the minimum; anything
// unparsable or over-long (junk from the remote side or the save file) means no forced update.
bool ForceUpdateNeeded(std::string_view appVersion, std::string_view minimumVersion);

// "1 - 0 - -1 - -1": every component, absent ones as -1 (the boot's debug line).
std::string VersionDebugText(const engine::AppVersion& v);

} // namespace game
