/*
 * Converts catalogue enums to and from their text names, builds and resets player profiles, and
 * extracts the saved part of catalogue records. The ToString and Parse overloads are thin wrappers
 * over constant tables, so a name is spelled in one place for both directions. Profile creation
 * runs through the same reset methods that serve an existing profile. The ToSave methods copy
 * progress out by value and leave the authored data, such as names and prices, behind.
 */
#include "data/Model.h"

#include <cstdio>
#include <utility>

namespace game {

namespace {

// A linear lookup table for one enum. N has to equal the number of entries written: a larger N
// still compiles, but the spare entries get a null name, which Parse would then compare with a
// string.
template <class E, std::size_t N> struct EnumNames {
    std::array<std::pair<E, const char*>, N> entries;

    // A value outside the table, such as a bad cast, gives "?" and not null. Parse does not accept
    // "?" back.
    const char* Name(E value) const {
        for (auto& [v, n] : entries)
            if (v == value)
                return n;
        return "?";
    }
    // The match is exact and case-sensitive. On failure out is left untouched, so a default set by
    // the caller survives.
    bool Parse(const std::string& text, E& out) const {
        for (auto& [v, n] : entries)
            if (text == n) {
                out = v;
                return true;
            }
        return false;
    }
};

constexpr EnumNames<LEVEL_MODE, 5> LevelModeNames{{{{LEVEL_MODE::CLASSIC, "CLASSIC"},
                                                    {LEVEL_MODE::CANDY, "CANDY"},
                                                    {LEVEL_MODE::VILLAGE, "VILLAGE"},
                                                    {LEVEL_MODE::RACE, "RACE"},
                                                    {LEVEL_MODE::HARDCORE, "HARDCORE"}}}};
constexpr EnumNames<PRICE_TYPE, 6> PriceTypeNames{{{{PRICE_TYPE::FREE, "FREE"},
                                                    {PRICE_TYPE::GOLD, "GOLD"},
                                                    {PRICE_TYPE::GEM, "GEM"},
                                                    {PRICE_TYPE::ADS, "ADS"},
                                                    {PRICE_TYPE::LEVEL, "LEVEL"},
                                                    {PRICE_TYPE::CARD, "CARD"}}}};
constexpr EnumNames<REWARD_TYPE, 12> RewardTypeNames{{{{REWARD_TYPE::NONE, "NONE"},
                                                       {REWARD_TYPE::GOLD, "GOLD"},
                                                       {REWARD_TYPE::GEM, "GEM"},
                                                       {REWARD_TYPE::CAR, "CAR"},
                                                       {REWARD_TYPE::COLOR, "COLOR"},
                                                       {REWARD_TYPE::DECAL, "DECAL"},
                                                       {REWARD_TYPE::WHEEL, "WHEEL"},
                                                       {REWARD_TYPE::ADS, "ADS"},
                                                       {REWARD_TYPE::MAGNET, "MAGNET"},
                                                       {REWARD_TYPE::CARD, "CARD"},
                                                       {REWARD_TYPE::HELMET, "HELMET"},
                                                       {REWARD_TYPE::CHARACTER, "CHARACTER"}}}};
constexpr EnumNames<REWARD_DATA_TYPE, 3> RewardDataTypeNames{{{{REWARD_DATA_TYPE::NONE, "NONE"},
                                                               {REWARD_DATA_TYPE::DAILY, "DAILY"},
                                                               {REWARD_DATA_TYPE::GACHA, "GACHA"}}}};
constexpr EnumNames<CUSTOM_TYPE, 10> CustomTypeNames{{{{CUSTOM_TYPE::NONE, "NONE"},
                                                       {CUSTOM_TYPE::COLOR, "COLOR"},
                                                       {CUSTOM_TYPE::DECAL, "DECAL"},
                                                       {CUSTOM_TYPE::WHEEL, "WHEEL"},
                                                       {CUSTOM_TYPE::VOLANT, "VOLANT"},
                                                       {CUSTOM_TYPE::LANGUAGE, "LANGUAGE"},
                                                       {CUSTOM_TYPE::CHARACTER, "CHARACTER"},
                                                       {CUSTOM_TYPE::HELMET, "HELMET"},
                                                       {CUSTOM_TYPE::CARD, "CARD"},
                                                       {CUSTOM_TYPE::MORE_GAME, "MORE_GAME"}}}};
// These values start at 1, so a zero THEME_NAME has no entry and prints as "?".
constexpr EnumNames<THEME_NAME, 7> ThemeNames{{{{THEME_NAME::AUTUMN, "AUTUMN"},
                                                {THEME_NAME::BEACH, "BEACH"},
                                                {THEME_NAME::FOREST, "FOREST"},
                                                {THEME_NAME::GEM, "GEM"},
                                                {THEME_NAME::WINTER, "WINTER"},
                                                {THEME_NAME::CANDY, "CANDY"},
                                                {THEME_NAME::SHEEP, "SHEEP"}}}};

} // namespace

const char* ToString(LEVEL_MODE value) {
    return LevelModeNames.Name(value);
}
const char* ToString(PRICE_TYPE value) {
    return PriceTypeNames.Name(value);
}
const char* ToString(REWARD_TYPE value) {
    return RewardTypeNames.Name(value);
}
const char* ToString(CUSTOM_TYPE value) {
    return CustomTypeNames.Name(value);
}
const char* ToString(THEME_NAME value) {
    return ThemeNames.Name(value);
}
bool Parse(const std::string& text, LEVEL_MODE& out) {
    return LevelModeNames.Parse(text, out);
}
bool Parse(const std::string& text, PRICE_TYPE& out) {
    return PriceTypeNames.Parse(text, out);
}
bool Parse(const std::string& text, REWARD_TYPE& out) {
    return RewardTypeNames.Parse(text, out);
}
bool Parse(const std::string& text, REWARD_DATA_TYPE& out) {
    return RewardDataTypeNames.Parse(text, out);
}
bool Parse(const std::string& text, CUSTOM_TYPE& out) {
    return CustomTypeNames.Parse(text, out);
}
bool Parse(const std::string& text, THEME_NAME& out) {
    return ThemeNames.Parse(text, out);
}

// The number is padded with zeros, so a draw of 42 gives "JX00042" and the name is seven
// characters long. Names are not checked for uniqueness.
std::string MakePlayerName(std::mt19937& random) {
    std::uniform_int_distribution<int> digits(0, 99998);
    char text[16];
    std::snprintf(text, sizeof text, "JX%05d", digits(random));
    return text;
}

// The three kept values are copied out first because the assignment below wipes the whole base
// part, including the level and item lists and the remote settings. On a PlayerModel the derived
// fields, such as magnet, version and unknownMembers, are not touched; ResetCustomData clears some
// of those.
void PlayerModelBase::ResetData(DateTime now, std::mt19937& random) {
    const DateTime keepClaim = lastClaim;
    const std::int32_t keepSpin = spinCount;
    const std::int32_t keepGacha = gachaCount;
    *this = PlayerModelBase{};
    // Has to follow the wipe, which would otherwise leave the name empty.
    name = MakePlayerName(random);
    lastLogin = now;
    lastClaim = keepClaim;
    spinCount = keepSpin;
    gachaCount = keepGacha;
}

// Sets the daily turns to 1 instead of adding, so unused ones do not pile up. With both flags
// cleared, ShowDaily depends on dayLogin alone: with maxDaily 7, day 6 shows the reward and day 7
// does not.
void PlayerModelBase::ResetDaily() {
    dailyReward = false;
    dailyRewardShow = false;
    dailyGacha = 1;
    dailySpin = 1;
}

PlayerModel PlayerModel::Create(DateTime now, std::mt19937& random) {
    PlayerModel profile;
    profile.maxDaily = MaxDaily;
    // On a new profile the values that ResetData preserves are still the defaults: an unset
    // lastClaim and zero counts.
    profile.ResetData(now, random);
    profile.ResetCustomData();
    return profile;
}

// Leaves maxDaily, version, CoinFlip and unknownMembers as they are.
void PlayerModel::ResetCustomData() {
    freeCoin = 0;
    multiCoin = 0;
    trialCar = 0;
    magnet = 0;
    nitro = 0;
}

// A field added to LevelModelSave must be copied here too, or it is saved with its default. Unlock
// and FirstTime default to true there but false in LevelModel.
LevelModelSave LevelModel::ToSave() const {
    LevelModelSave save;
    save.ID = ID;
    save.Mode = Mode;
    save.Unlock = Unlock;
    save.Time = Time;
    save.Coin = Coin;
    save.BestTime = BestTime;
    save.Star = Star;
    save.FirstTime = FirstTime;
    return save;
}

CarModelSave CarModel::ToSave() const {
    CarModelSave save;
    save.ID = ID;
    save.Ads = CurrentAds;
    save.Card = CurrentCard;
    save.Unlock = Unlock;
    save.FreeLuckySpinCustom = FreeSpinCustom;
    // Zero or less means no colour was chosen, so the car's own is saved: CurrentColor 0 with
    // BaseColor 3 gives 3, while CurrentColor 5 gives 5.
    save.Color = CurrentColor > 0 ? CurrentColor : BaseColor;
    return save;
}

CustomModelSave CustomModel::ToSave() const {
    CustomModelSave save;
    save.ID = ID;
    save.Unlock = Unlock;
    save.Ads = CurrentAds;
    save.Card = CurrentCard;
    save.FreeSpinCustom = FreeSpinCustom;
    return save;
}

// The pointer refers into listthemes, so it must not be used after that vector is changed or
// destroyed.
const ThemeModel* ThemeData::Select(THEME_NAME name) const {
    for (const ThemeModel& theme : listthemes)
        if (theme._name == name)
            return &theme;
    return listthemes.empty() ? nullptr : &listthemes.front();
}

} // namespace game
