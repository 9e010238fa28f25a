#pragma once

// How remote settings, analytics and attribution plug into a game world.

#include "analytics/FirebaseManager.h"

namespace engine {
class Scene;
class World;
} // namespace engine

namespace game {

struct AnalyticsDef {
    FirebaseManagerDef manager;
    // Take the remote settings' address from the player settings ("remoteConfigUrl") or the
    // environment (CRESTLINE_REMOTE_CONFIG_URL) when the definition names none, and keep the last
    // good answer in the data folder. Tests that bring their own source turn it off.
    bool fromSettings = true;
};

inline constexpr const char* RemoteConfigUrlSetting = "remoteConfigUrl";
inline constexpr const char* RemoteConfigUrlVariable = "CRESTLINE_REMOTE_CONFIG_URL";

// The boot's remote-settings start goes to the manager (sdk::Services' RemoteSettings).
void InstallAnalyticsServices(engine::World& world);
// The manager's persistent object, in the main scene.
void BuildAnalyticsObjects(engine::Scene& scene, const AnalyticsDef& def);

} // namespace game
