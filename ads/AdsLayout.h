#pragma once

// Which ad units the game has and how each behaves: content/ads/ads.json. Parsed strictly; a file
// that fails leaves the game without ads (logged), never without a game.

#include "ads/AdsTypes.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct InterUnitDef {
    InterName name = InterName::None;
    bool preload = false;
    std::vector<std::string> ids;
    bool cappingFail = true;
    float cappingTime = 30.0f;
};
struct RewardUnitDef {
    RewardName name = RewardName::None;
    bool preload = false;
    std::vector<std::string> ids;
    bool cappingFail = true;
    float cappingTime = 30.0f;
};
struct MrecUnitDef {
    MrecName name = MrecName::None;
    bool forceLoadOnCall = false;
    RectanglePosition position = RectanglePosition::BottomLeft;
    int offsetX = 0, offsetY = 0;
    std::vector<std::string> ids;
    float timeExpire = 90.0f;
    bool cappingFail = true;
    float cappingTime = 30.0f;
};
struct NativeUnitDef {
    NativeName name = NativeName::None;
    std::vector<std::string> ids;
};

struct AdsLayout {
    AD_MEDIATION mediation = AD_MEDIATION::ADMOB;
    bool disableMediation = false;
    bool logDebug = false;
    std::vector<InterUnitDef> inter;
    std::vector<RewardUnitDef> reward;
    std::vector<MrecUnitDef> mrec;
    std::vector<NativeUnitDef> native;
    bool useSmallBanner = true, adaptiveBanner = true, collapseBanner = false;
    std::vector<std::string> smallBanner;
    bool useMrecOpen = true, useAppOpen = true, preloadAdOpen = true;
    std::vector<std::string> openAd;
};

std::optional<AdsLayout> ParseAdsLayout(std::string_view json, std::string* error);
// Reads and parses a layout file (bounded read); nullopt with the reason in error.
std::optional<AdsLayout> LoadAdsLayout(const std::filesystem::path& file, std::string* error);

} // namespace game
