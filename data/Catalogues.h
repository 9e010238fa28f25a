#pragma once

#include "data/Model.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace game {

// Bikes in catalogue order. Within a catalogue IDs run 1 … N; the first record of an ID counts.
struct CarData {
    std::vector<CarModel> listCars;

    // Merges saved progress into this working copy. A bike without a save record keeps its authored
    // Unlock, so a content update that adds a free bike does not come out locked.
    void UpdateFromSaveData(const std::vector<CarModelSave>& saveData);
    std::vector<CarModelSave> SaveDataList() const;
    std::int32_t FirstUnlock() const;
    CarModel* Get(std::int32_t id);
};

// Customization items of one kind.
struct CustomData {
    CUSTOM_TYPE type = CUSTOM_TYPE::NONE;
    std::vector<CustomModel> listItems;

    void UpdateFromSaveData(const std::vector<CustomModelSave>& saveData);
    std::vector<CustomModelSave> SaveDataList() const;
    std::int32_t FirstUnlock() const;
    CustomModel* Get(std::int32_t id);
};

struct LevelMode {
    std::int32_t ID = 0;
    std::string Name;
    bool Unlock = false;
    std::string Thumb;
    std::int32_t Price = 0;
    PRICE_TYPE UnlockType = PRICE_TYPE::FREE;
    LEVEL_MODE Mode = LEVEL_MODE::CLASSIC;
    std::vector<LevelModel> levels;

    bool IsUnlock() const;
    LevelModel* GetLevel(std::int32_t levelId);
};

struct LevelData {
    std::vector<LevelMode> Modes;

    void UpdateFromSaveData(const std::vector<LevelModelSave>& saveData);
    std::vector<LevelModelSave> SaveDataList() const;
    // Lowest level ID unlocked in any mode; 0 when none is.
    std::int32_t FirstUnlock() const;
    std::vector<LevelModel*> AllLevels();
    std::vector<const LevelModel*> AllLevels() const;
    std::int32_t FirstMode() const;
    // Lowest-ID level of the first mode of that kind; nullptr for a missing or empty mode.
    LevelModel* FirstLevel(std::int32_t modeId);
    void UnlockMode(std::int32_t modeId, bool all);
    LevelModel* GetLevel(std::int32_t levelId, std::int32_t modeId);
    LevelMode* GetMode(std::int32_t modeId);
};

// Every authored catalogue the game ships, as read from content/catalogues/.
struct Catalogues {
    CarData bikes;
    LevelData levels;
    CustomData wheels;
    CustomData decals;
    CustomData volants;
    CustomData colors;
    CustomData characters;
    CustomData helmets;
    CustomData languages;
    CustomData moreGames;
    CustomData cards;
    RewardData daily;
    RewardData gacha;
    // The item spin's gold slots, the lucky cards' table (from the eighth box, or once every
    // listed bike is owned) and the lucky board's tiles.
    RewardData gachaItem;
    RewardData luckyCards;
    RewardData board;
};

// Result of reading authored content: the value, or every problem found, each naming the file,
// the path inside it and what is wrong ("bikes.json: /listCars/2/Price: must be a whole number >= 0").
template <class T> struct ContentResult {
    std::optional<T> value;
    std::vector<std::string> errors;
    bool Ok() const { return value.has_value(); }
};

// The data manager's authored switches (content/catalogues/data-manager.json).
struct DataManagerConfig {
    bool AutoUnlockMode = true;
    bool AF_Conversion = false;
    bool DebugMode = false;
    std::int32_t version = 0;
    std::string appID_ios;
    std::string bundle_android;
    // Geo-IP service for the country lookup; empty: no lookup (it fails at once and is logged).
    std::string countryServiceUrl;
    double countryTimeoutSeconds = 5.0;
    // The store's app-details address; store pages add "?id=<package>". Empty: the built-in one.
    std::string storeDetailsUrl;
};

ContentResult<DataManagerConfig> ReadDataManagerConfig(const std::string& fileName, const std::string& text);

ContentResult<CarData> ReadCarData(const std::string& fileName, const std::string& text);
ContentResult<CustomData> ReadCustomData(const std::string& fileName, const std::string& text,
                                         CUSTOM_TYPE expectedType);
ContentResult<LevelData> ReadLevelData(const std::string& fileName, const std::string& text);
ContentResult<RewardData> ReadRewardData(const std::string& fileName, const std::string& text,
                                         REWARD_DATA_TYPE expectedType);

// Reads and cross-checks every catalogue in the folder (bike base colours exist, card and reward
// targets exist, the daily table covers days 1 … 6, the reward tables fit their wheels and boards).
ContentResult<Catalogues> LoadCatalogues(const std::filesystem::path& folder);

} // namespace game
