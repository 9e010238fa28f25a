/*
 * Describes the remote settings as data: which RemoteConfig field a key fills, how its value is
 * read and what range it may take. A caller finds a key by name, then passes a numeric value
 * through FitRemoteNumber before storing it. Version texts have their own check. The tables are
 * constant, so returned spans and pointers stay valid for the whole run.
 */
#include "data/RemoteConfigKeys.h"

#include <cmath>
#include <limits>

namespace game {

namespace {

using RC = RemoteConfig;
constexpr RemoteRead B = RemoteRead::Boolean;
constexpr RemoteRead W = RemoteRead::WholeNumber;

// The two numbers are the inclusive low and high limits used by FitRemoteNumber. A new setting
// needs an entry here and in Registration.
const RemoteKey Keys[] = {
    {"UseAdmobInter", &RC::UseAdmobInter, B},
    {"UseAdmobReward", &RC::UseAdmobReward, B},
    {"UseAdmobBanner", &RC::UseAdmobBanner, B},
    {"UseAdmobMrec", &RC::UseAdmobMrec, B},
    {"UseAdmobInterSplash", &RC::UseAdmobInterSplash, B},
    {"UseOpenAd", &RC::UseOpenAd, B},
    {"ShowInter", &RC::ShowInter, B},
    {"TimeLoadNative", &RC::TimeLoadNative, W, 1, 86400},
    {"TimeLoadOpenAds", &RC::TimeLoadOpenAds, W, 0, 60},
    {"TimeAutoCloseAge", &RC::TimeAutoCloseAge, W, 1, 600},
    {"TimeShowCloseAge", &RC::TimeShowCloseAge, W, 0, 60},
    {"TimeLoadInter", &RC::TimeLoadInter, W, 0, 60},
    {"DurationBetweenAds", &RC::DurationBetweenAds, W, 0, 86400},
    {"TimeFirstInter", &RC::TimeFirstInter, W, 0, 86400},
    {"InterStartLevel", &RC::InterStartLevel, B},
    {"InterStartFromLevel", &RC::InterStartFromLevel, W, 0, 1e6},
    {"BannerSizeScale", &RC::BannerSizeScale, RemoteRead::Double, 0.05, 4},
    {"BannerSize", &RC::BannerSize, W, 0, 4096},
    {"DecreaseNativeBanner", &RC::DecreaseNativeBanner, B},
    {"Version", &RC::Version, RemoteRead::Text},
    {"ShowUMP", &RC::ShowUMP, B},
    {"RemoteAds", &RC::RemoteAds, B},
    {"MoreGame", &RC::MoreGame, B},
    {"ShowRemoveAds", &RC::ShowRemoveAds, W, 0, 100},
    {"TimeLoadBanner", &RC::TimeLoadBanner, RemoteRead::NotRead, 1, 86400},
};

// The same 25 names as in Keys, in a different order, including TimeLoadBanner, which is marked
// NotRead.
const char* const Registration[] = {
    "Version",
    "ShowUMP",
    "ShowRemoveAds",
    "UseAdmobInter",
    "UseAdmobReward",
    "UseAdmobBanner",
    "UseAdmobMrec",
    "UseAdmobInterSplash",
    "UseOpenAd",
    "TimeLoadBanner",
    "TimeLoadNative",
    "BannerSize",
    "BannerSizeScale",
    "DecreaseNativeBanner",
    "RemoteAds",
    "MoreGame",
    "ShowInter",
    "InterStartLevel",
    "InterStartFromLevel",
    "DurationBetweenAds",
    "TimeFirstInter",
    "TimeLoadOpenAds",
    "TimeAutoCloseAge",
    "TimeShowCloseAge",
    "TimeLoadInter",
};

} // namespace

std::span<const RemoteKey> RemoteKeys() {
    return Keys;
}

std::span<const char* const> RemoteKeyRegistrationOrder() {
    return Registration;
}

const RemoteKey* FindRemoteKey(std::string_view name) {
    for (const RemoteKey& key : Keys)
        if (name == key.name)
            return &key;
    return nullptr;
}

// NaN and infinities are refused with value unchanged; other numbers are adjusted, not refused.
// For ShowRemoveAds, 150.7 is cut to 150 and then limited to 100. Float fields keep their fraction
// even when marked WholeNumber.
bool FitRemoteNumber(const RemoteKey& key, double& value) {
    if (!std::isfinite(value))
        return false;
    if (std::holds_alternative<std::int32_t RemoteConfig::*>(key.field))
        value = std::trunc(value);
    if (key.high > key.low) {
        if (value < key.low)
            value = key.low;
        if (value > key.high)
            value = key.high;
    }
    return true;
}

// Accepts two to four dot-separated parts of one to nine digits, so a part fits in 32 bits. "1.0"
// passes; "1", "1..2" and "1.0b" do not.
bool RemoteVersionUsable(std::string_view version) {
    if (version.empty() || version.size() > 32)
        return false;
    int parts = 0;
    std::size_t digits = 0;
    for (char c : version) {
        if (c == '.') {
            if (digits == 0)
                return false;
            ++parts;
            digits = 0;
        } else if (c >= '0' && c <= '9') {
            if (++digits > 9)
                return false;
        } else {
            return false;
        }
    }
    // Catches a trailing dot, as in "1.0.", which the loop lets through. The last part has no dot
    // after it, so it is counted below.
    if (digits == 0)
        return false;
    ++parts;
    return parts >= 2 && parts <= 4;
}

} // namespace game
