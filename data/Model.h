#pragma once

#include "data/DateTime.h"

#include <algorithm>
#include <array>
#include <limits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace game {

enum class LEVEL_MODE : std::int32_t { CLASSIC = 0, CANDY = 1, VILLAGE = 2, RACE = 3, HARDCORE = 4 };
enum class PRICE_TYPE : std::int32_t { FREE = 0, GOLD = 1, GEM = 2, ADS = 3, LEVEL = 4, CARD = 5 };
enum class REWARD_TYPE : std::int32_t {
    NONE = 0,
    GOLD = 1,
    GEM = 2,
    CAR = 3,
    COLOR = 4,
    DECAL = 5,
    WHEEL = 6,
    ADS = 7,
    MAGNET = 8,
    CARD = 9,
    HELMET = 10,
    CHARACTER = 11
};
enum class REWARD_DATA_TYPE : std::int32_t { NONE = 0, DAILY = 1, GACHA = 2 };
enum class CUSTOM_TYPE : std::int32_t {
    NONE = 0,
    COLOR = 1,
    DECAL = 2,
    WHEEL = 3,
    VOLANT = 4,
    LANGUAGE = 5,
    CHARACTER = 6,
    HELMET = 7,
    CARD = 8,
    MORE_GAME = 9
};
enum class THEME_NAME : std::int32_t {
    AUTUMN = 1,
    BEACH = 2,
    FOREST = 3,
    GEM = 4,
    WINTER = 5,
    CANDY = 6,
    SHEEP = 7
};
enum class DriveDirect : std::int32_t { Left = 0, Right = 1 };
enum class DriveMobile : std::int32_t { Steer = 0, Button = 1, Tilt = 2 };
enum class FAIL_TYPE : std::int32_t { CRASH = 0, TIME_UP = 1, LAZE = 2, BOMB = 3 };
enum class CUSTOMIZE_SELECT : std::int32_t { None = 0, Car = 1, Char = 2, Helmet = 3, Wheel = 4 };

// Name <-> value tables, shared by the catalogue reader, the save dump and the tests.
const char* ToString(LEVEL_MODE value);
const char* ToString(PRICE_TYPE value);
const char* ToString(REWARD_TYPE value);
const char* ToString(CUSTOM_TYPE value);
const char* ToString(THEME_NAME value);
bool Parse(const std::string& text, LEVEL_MODE& out);
bool Parse(const std::string& text, PRICE_TYPE& out);
bool Parse(const std::string& text, REWARD_TYPE& out);
bool Parse(const std::string& text, REWARD_DATA_TYPE& out);
bool Parse(const std::string& text, CUSTOM_TYPE& out);
bool Parse(const std::string& text, THEME_NAME& out);

struct RGBA {
    float r = 1, g = 1, b = 1, a = 1;
};

// ---- Save records: the per-player part of a catalogue record, written to the save file.

struct LevelModelSave {
    std::int32_t ID = 1;
    float Time = 0;
    std::int32_t Coin = 0;
    float BestTime = 0;
    std::int32_t Star = 0;
    bool FirstTime = true;
    bool Unlock = true;
    LEVEL_MODE Mode = LEVEL_MODE::CLASSIC;
    friend bool operator==(const LevelModelSave&, const LevelModelSave&) = default;
};

struct CarModelSave {
    std::int32_t ID = 1;
    std::int32_t Ads = 0;
    std::int32_t Card = 0;
    bool Unlock = true;
    std::int32_t Color = 0;
    bool FreeLuckySpinCustom = true;
    friend bool operator==(const CarModelSave&, const CarModelSave&) = default;
};

struct CustomModelSave {
    std::int32_t ID = 0;
    bool Unlock = false;
    std::int32_t Ads = 0;
    std::int32_t Card = 0;
    bool FreeSpinCustom = true;
    friend bool operator==(const CustomModelSave&, const CustomModelSave&) = default;
};

// A member of the profile or of its remote settings that this version does not know (a newer
// version wrote it): kept as read and written back, so playing an older build loses nothing. Plain
// values and texts only; anything else is dropped with a note.
struct UnknownSaveMember {
    std::string name;
    std::uint8_t primitive = 0; // the save format's primitive type code; 0 for a text
    std::uint64_t bits = 0;
    std::string text;
    friend bool operator==(const UnknownSaveMember&, const UnknownSaveMember&) = default;
};

// ---- Remote settings, kept in the profile between launches.

struct RemoteConfig {
    std::string Version = "1.0";
    bool ShowUMP = false;
    bool RemoteAds = false;
    bool MoreGame = false;
    std::int32_t ShowRemoveAds = 50;
    bool ShowInter = true;
    bool UseAdmobInter = true;
    bool UseAdmobReward = true;
    bool UseAdmobBanner = true;
    bool UseAdmobMrec = true;
    bool UseAdmobInterSplash = true;
    bool UseOpenAd = true;
    float TimeLoadBanner = 30;
    float TimeLoadNative = 15;
    float BannerSizeScale = 0.7f;
    std::int32_t BannerSize = 360;
    bool DecreaseNativeBanner = false;
    float TimeLoadInter = 6;
    bool InterStartLevel = false;
    std::int32_t InterStartFromLevel = 100;
    float DurationBetweenAds = 0;
    float TimeFirstInter = 1;
    float TimeLoadOpenAds = 5;
    float TimeAutoCloseAge = 10;
    float TimeShowCloseAge = 0.5f;
    std::vector<UnknownSaveMember> unknownMembers;
    friend bool operator==(const RemoteConfig&, const RemoteConfig&) = default;
};

// ---- The player profile.

// The profile's counters (logins, completions, spins, fails ...) stop here: a save edited to a huge
// value is brought down to it on load, and counting on never overflows.
inline constexpr std::int32_t MaxProfileCount = 1'000'000'000;
// One more, but never past MaxProfileCount.
inline void CountOne(std::int32_t& counter) {
    if (counter < MaxProfileCount)
        ++counter;
}

// Gold is added with saturation: a balance never wraps around, however often it is given.
inline std::int32_t AddGold(std::int32_t balance, std::int64_t amount) {
    const std::int64_t sum = static_cast<std::int64_t>(balance) + amount;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

struct PlayerModelBase {
    std::string name;
    bool organic = false;
    std::int32_t age = 0;
    std::string country;
    float sound = 1;
    float music = 1;
    std::int32_t quality = 3;
    bool vibrate = true;
    DriveDirect driveDirect = DriveDirect::Left;
    DriveMobile driveType = DriveMobile::Steer;
    std::int32_t currentGold = 0;
    std::int32_t currentGem = 0;
    std::int32_t currentCar = 1;
    std::int32_t currentChar = 0;
    std::int32_t currentHelmet = 0;
    std::int32_t currentLevel = 1;
    std::int32_t currentMode = 1;
    std::int32_t currentWheel = 1;
    std::int32_t currentDecal = 0;
    std::int32_t currentColor = 0;
    std::int32_t currentVolant = 1;
    std::int32_t dayLogin = 1;
    bool dailyReward = false;
    bool dailyRewardShow = false;
    std::int32_t dailyGacha = 1;
    std::int32_t dailySpin = 1;
    DateTime lastLogin;
    DateTime lastClaim;
    bool chooseAge = false;
    bool chooseLang = false;
    bool showRate = false;
    bool vip = false;
    bool subscriber = false;
    bool removeAds = false;
    std::int32_t completeCount = 0;
    std::int32_t spinCount = 0;
    std::int32_t gachaCount = 0;
    std::int32_t failCount = 0;
    std::vector<LevelModelSave> levelData;
    std::vector<CarModelSave> listCar;
    std::vector<CustomModelSave> listChar;
    std::vector<CustomModelSave> listColor;
    std::vector<CustomModelSave> listVolant;
    std::vector<CustomModelSave> listDecal;
    std::vector<CustomModelSave> listWheel;
    std::vector<CustomModelSave> listHelmet;
    RemoteConfig remoteConfig;

    // Every field back to its reset value; `now` becomes lastLogin. lastClaim, spinCount and
    // gachaCount are left alone, as a reset of the calendar must not hand out a free claim.
    void ResetData(DateTime now, std::mt19937& random);
    void ResetDaily();
    bool VipUser() const { return vip || subscriber || removeAds; }

    friend bool operator==(const PlayerModelBase&, const PlayerModelBase&) = default;
};

struct PlayerModel : PlayerModelBase {
    static constexpr std::int32_t MaxDaily = 7;

    // Saved with the profile but never trusted from the file: the loader forces it back to MaxDaily.
    std::int32_t maxDaily = MaxDaily;
    std::int32_t magnet = 0;
    std::int32_t nitro = 0;
    std::int32_t multiCoin = 0;
    std::int32_t trialCar = 0;
    std::int32_t version = 0;
    std::int32_t CoinFlip = 0;
    std::int32_t freeCoin = 0;
    std::vector<UnknownSaveMember> unknownMembers;

    // A profile as a first start makes it: maxDaily, then ResetData, then the counters.
    static PlayerModel Create(DateTime now, std::mt19937& random);
    void ResetCustomData();
    bool ShowDaily() const { return !dailyReward && !dailyRewardShow && dayLogin < maxDaily; }

    friend bool operator==(const PlayerModel&, const PlayerModel&) = default;
};

// "JX" and five digits drawn from 0 … 99998.
std::string MakePlayerName(std::mt19937& random);

// ---- Catalogue records (authored, then carrying progress in the working copies).

struct LevelModel {
    std::int32_t ID = 0;
    std::string Name;
    LEVEL_MODE Mode = LEVEL_MODE::CLASSIC;
    std::string Source;
    std::int32_t BaseGold = 0;
    std::int32_t BaseTime = 0;
    bool Unlock = false;
    bool Current = false;
    std::string Scene = "Level City";
    float Time = 0;
    std::int32_t Coin = 0;
    float BestTime = 0;
    std::int32_t Star = 0;
    bool FirstTime = false;
    THEME_NAME Theme = THEME_NAME::AUTUMN;
    // Course description file, relative to the content folder ("courses/CLASSIC/1.json").
    std::string TerrainData;

    LevelModelSave ToSave() const;
};

struct CarModel {
    std::int32_t ID = 0;
    bool Unlock = false;
    std::int32_t Price = 0;
    PRICE_TYPE UnlockType = PRICE_TYPE::FREE;
    std::string Name;
    std::string Source;
    std::string CarGhost;
    std::int32_t BaseColor = 0;
    std::int32_t CurrentColor = 0;
    std::string Thumb;
    std::string Description;
    bool UnlockByAds = false;
    std::int32_t PriceAds = 0;
    std::int32_t CurrentAds = 0;
    bool UnlockByCard = false;
    std::int32_t CardId = 0;
    std::int32_t PriceCard = 0;
    std::int32_t CurrentCard = 0;
    bool FreeSpinCustom = false;
    std::int32_t Mass = 0;

    CarModelSave ToSave() const;
};

struct CustomModel {
    std::int32_t ID = 0;
    bool Unlock = false;
    std::int32_t Price = 0;
    PRICE_TYPE UnlockType = PRICE_TYPE::FREE;
    std::string Name;
    std::string Description;
    std::string Mat;
    CUSTOM_TYPE Type = CUSTOM_TYPE::NONE;
    std::string Source;
    std::string Thumb;
    RGBA ColorCode;
    bool UnlockByAds = false;
    std::int32_t PriceAds = 0;
    std::int32_t CurrentAds = 0;
    bool UnlockByCard = false;
    std::int32_t CardId = 0;
    std::int32_t PriceCard = 0;
    bool FreeSpinCustom = false;
    std::int32_t CurrentCard = 0;
    std::int32_t TargetID = 0;
    REWARD_TYPE TargetType = REWARD_TYPE::NONE;

    CustomModelSave ToSave() const;
};

struct RewardModel {
    std::int32_t ID = 0;
    std::int32_t TargetID = 0;
    REWARD_TYPE Type = REWARD_TYPE::GOLD;
    REWARD_TYPE TargetType = REWARD_TYPE::NONE;
    std::int32_t Value = 100;
    std::string Name = "Gold";
    std::string Thumb;
    std::string Icon;
    RGBA Color;
    bool IsFree = true;
};

// A terrain theme. The foliage sets and their distribution curves belong to the terrain
// generator and are read with the course content; the theme names them by resource path.
struct ThemeModel : CustomModel {
    THEME_NAME _name = THEME_NAME::AUTUMN;
    std::string Sky;
    std::vector<std::string> foliageSettings;
    std::vector<std::string> Curves;
    std::string BridgePartTemplate;
    std::string BridgeEdgePartTemplate;
};

struct ThemeData {
    std::vector<ThemeModel> listthemes;
    std::vector<std::string> skies;

    // The first theme with that name, or the first theme when none matches; nullptr when empty.
    const ThemeModel* Select(THEME_NAME name) const;
};

struct RewardData {
    REWARD_DATA_TYPE type = REWARD_DATA_TYPE::NONE;
    std::vector<RewardModel> listItems;
};

} // namespace game
