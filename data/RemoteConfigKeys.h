#pragma once

// The remote settings' keys: one row per RemoteConfig field with the way the remote side's value
// is read and the range the game accepts. The remote fetch applies through it and the save file's
// reader checks a loaded profile against the same ranges.

#include "data/Model.h"

#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace game {

enum class RemoteRead { Boolean, WholeNumber, Double, Text, NotRead };

struct RemoteKey {
    const char* name;
    std::variant<bool RemoteConfig::*, std::int32_t RemoteConfig::*, float RemoteConfig::*,
                 std::string RemoteConfig::*>
        field;
    RemoteRead read;
    // Numbers outside [low, high] are brought into it.
    double low = 0;
    double high = 0;
};

// The keys in the order they are read back; TimeLoadBanner, which the remote side cannot change,
// comes last (read NotRead).
std::span<const RemoteKey> RemoteKeys();
// The order the defaults are registered in.
std::span<const char* const> RemoteKeyRegistrationOrder();
const RemoteKey* FindRemoteKey(std::string_view name);

// A number for this key brought into its range; whole-number int fields lose their fraction
// (toward zero). False when the value cannot be used at all (not finite).
bool FitRemoteNumber(const RemoteKey& key, double& value);

// A minimum version the game can use: at most 32 characters, 2 to 4 dotted non-negative whole numbers.
bool RemoteVersionUsable(std::string_view version);

} // namespace game
