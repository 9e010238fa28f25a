#pragma once

// Puts advertising into a game world: the test ad network and the consent provider, the ads
// controller and its gate in the main scene, the ad screens, the services the rest of the game
// calls (sdk::Services: rewarded ads, banners and the opening ads, consent), which screen shows
// which medium rectangle, and the autopilot's rows for ads.

#include "ads/AdsLayout.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/consent/ConsentSdk.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace engine {
class Settings;
class World;
} // namespace engine

namespace game {

struct AdsDef {
    // Off: the offline services (no ad is shown, consent lets the game go on at once).
    bool enabled = false;
    // The unit layout and the network's behaviour: these files, or (when set) these values.
    std::filesystem::path layoutFile;  // default content/ads/ads.json
    std::filesystem::path networkFile; // default content/ads/network.json
    std::optional<AdsLayout> layout;
    std::optional<adsdk::NetworkConfig> network;
    std::optional<consent::ConsentConfig> consent;
    // Where the consent answer is kept (null: the game-wide settings).
    engine::Settings* settings = nullptr;
    // The wall clock pacing reads (seconds); empty: the system's UTC clock.
    std::function<double()> clock;
    // Write the ads controller's log lines (over the layout's switch when set).
    std::optional<bool> logDebug;
};

// The game world builder calls it once, before the first frame.
void RegisterAds(engine::World& world, const AdsDef& def);

} // namespace game
