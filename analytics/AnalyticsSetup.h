#pragma once

// How remote settings, analytics and attribution plug into a game world.

#include "analytics/AFConversion.h"
#include "analytics/FirebaseManager.h"
#include "sdk/FileAnalytics.h"
#include "sdk/FileAttribution.h"

#include <memory>

namespace engine {
class Scene;
class World;
} // namespace engine

namespace game {

struct AnalyticsDef {
    FirebaseManagerDef manager;
    AFConversionDef attribution;
    // Take the remote settings' address from the player settings ("remoteConfigUrl") or the
    // environment (CRESTLINE_REMOTE_CONFIG_URL) when the definition names none, and keep the last
    // good answer in the data folder (the game; tests and tools give their own source or none).
    bool fromSettings = false;
};

inline constexpr const char* RemoteConfigUrlSetting = "remoteConfigUrl";
inline constexpr const char* RemoteConfigUrlVariable = "CRESTLINE_REMOTE_CONFIG_URL";
inline constexpr const char* CollectorUrlSetting = "analyticsCollectorUrl";
inline constexpr const char* CollectorUrlVariable = "CRESTLINE_ANALYTICS_URL";
inline constexpr const char* UserPseudoIdSetting = "analyticsUserId";
inline constexpr const char* AttributionKeySetting = "attributionDevKey";
inline constexpr const char* AttributionKeyVariable = "CRESTLINE_ATTRIBUTION_DEV_KEY";
inline constexpr const char* ConversionVariable = "CRESTLINE_ATTRIBUTION_CONVERSION";
inline constexpr const char* ConversionFileVariable = "CRESTLINE_ATTRIBUTION_CONVERSION_FILE";

// The game's analytics: events to "<data folder>/analytics/events.jsonl" and, with a collector
// address in the settings or the environment, to the collector. The player's pseudonymous ID is
// made once and kept in the settings; each launch is a session of its own.
std::unique_ptr<sdk::FileAnalytics> MakeGameAnalytics();
// The attribution stand-in: revenue reports and custom events to "<data folder>/attribution/events.jsonl".
std::unique_ptr<sdk::FileAttribution> MakeGameAttribution();

// The boot's remote-settings start goes to the manager (sdk::Services' RemoteSettings).
void InstallAnalyticsServices(engine::World& world);
// The manager's and the attribution start's persistent objects, in the main scene.
void BuildAnalyticsObjects(engine::Scene& scene, const AnalyticsDef& def);

} // namespace game
