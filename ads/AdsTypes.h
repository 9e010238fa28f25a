#pragma once

// The advertising vocabulary every screen shares: why a rewarded ad is asked for (ADTYPE), the ad
// slots by name, and the configuration records of the ad units.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The reason of a rewarded request; the reward-complete event carries it.
enum class ADTYPE {
    NONE = 0,
    SPIN,
    FREE_COIN,
    SKIP_LEVEL,
    REVIVE,
    CLAIM_X3,
    UNLOCK_MODE,
    CLAIM_CAR,
    COMPLETE_X3,
    TIME_UP,
    BUY_CAR,
    BUY_CHAR,
    BUY_HELMET,
    BUY_WHEEL,
    LUCKY_BOX,
    CLAIM_CHAR,
    CLAIM_HELMET,
    CLAIM_WHEEL,
    SPIN_CAR,
    SPIN_CHAR,
    SPIN_HELMET,
    CLAIM_DISCOUNT,
    REMOVE_ADS,
};
const char* AdTypeName(ADTYPE type);
std::optional<ADTYPE> AdTypeByName(std::string_view name);

enum class AD_MEDIATION { NONE = 0, MAX = 1, IRON = 2, ADMOB = 3 };
enum class AD_PLATFORM { NONE = 0, android = 1, ios = 2 };
enum class AD_FORMAT { None = 0, Interstitial = 1, Rewarded = 2, Banner = 3, AppOpen = 5, Native = 6 };
// Ad placements; 101 onwards are the High, Medium and All variants, three at a time, of InterDefault,
// RewardedDefault, MrecDefault, BannerDefault, InterOpen, MrecOpen, AppOpenDefault, NativeOpen,
// NativeAge and NativeInter.
enum class AD_PLACEMENT {
    None = 0,
    InterDefault,
    RewardedDefault,
    MrecDefault,
    BannerDefault,
    InterOpen,
    MrecOpen,
    AppOpenDefault,
    NativeOpen,
    NativeResult,
    NativeDaily,
    NativeLevel,
    NativeIngame,
    NativeDefault,
    NativeInter,
    NativeAge,
    InterDefaultHigh = 101,
    InterDefaultMedium,
    InterDefaultAll,
    RewardedDefaultHigh,
    RewardedDefaultMedium,
    RewardedDefaultAll,
    MrecDefaultHigh,
    MrecDefaultMedium,
    MrecDefaultAll,
    BannerDefaultHigh,
    BannerDefaultMedium,
    BannerDefaultAll,
    InterOpenHigh,
    InterOpenMedium,
    InterOpenAll,
    MrecOpenHigh,
    MrecOpenMedium,
    MrecOpenAll,
    AppOpenDefaultHigh,
    AppOpenDefaultMedium,
    AppOpenDefaultAll,
    NativeOpenHigh,
    NativeOpenMedium,
    NativeOpenAll,
    NativeAgeHigh,
    NativeAgeMedium,
    NativeAgeAll,
    NativeInterHigh,
    NativeInterMedium,
    NativeInterAll, // 130
};

// Ad-network records of a published ads setup (kept for the day the game reads one).
struct AdsUnit {
    std::string id, name, placement, format;
};
struct AdsMediation {
    std::string code, appCode;
    std::vector<AdsUnit> adUnits;
};
struct AdsData {
    std::string code;
    std::vector<AdsMediation> mediations;
};
struct AdsGameData {
    std::string platform, packageId;
};
struct AdsConfig {
    std::string code;
    AdsGameData game;
    std::vector<AdsData> versions;
};

enum class InterName { None = 0, Inter_Open, Inter_Default };
enum class RewardName { None = 0, Reward_Default };
enum class MrecName {
    None = 0,
    Mrec_Open,
    Mrec_Start_Level,
    Mrec_End_Level,
    Mrec_Default,
    Mrec_Daily,
    Mrec_Spin,
    Mrec_Exit
};
enum class NativeName {
    None = 0,
    Native_Language,
    Native_Age,
    Native_Banner,
    Native_Daily,
    Native_Level,
    Native_Inter,
    Native_Default,
    Native_Start_Level,
    Native_End_Level,
    Native_Exit,
};
enum class RectanglePosition {
    None = 0,
    Center,
    Left,
    Right,
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};

const char* Name(InterName n);
const char* Name(RewardName n);
const char* Name(MrecName n);
const char* Name(NativeName n);
const char* Name(RectanglePosition p);
template <class E> std::optional<E> ByName(std::string_view name);

} // namespace game
