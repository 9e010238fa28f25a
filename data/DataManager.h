#pragma once

#include "data/Catalogues.h"
#include "data/FileDataHelper.h"
#include "data/Model.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/FileResult.h"
#include "engine/platform/BackgroundWriter.h"
#include "engine/platform/WebClient.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace engine {
class Settings;
}

namespace game {

struct DataManagerDef {
    // The authored catalogues; copied at load, never changed.
    const Catalogues* catalogues = nullptr;
    // Folder holding the save; empty means the platform data folder.
    std::filesystem::path saveFolder;
    // The save name (SAVEFILE); empty means the application identifier.
    std::string saveName;
    // Key-value settings wiped by ResetData; null means the game-wide settings.
    engine::Settings* settings = nullptr;
    // UTC now; tests pass a manual clock.
    std::function<DateTime()> clock;
    std::uint32_t seed = std::random_device{}();
    bool autoUnlockMode = true;
    bool debugMode = false;
    bool afConversion = false;
    std::int32_t version = 0;
    std::string appIdIos;
    std::string bundleAndroid;
    // Geo-IP service answering GET / with {"ip": ..., "country": ...}; empty: the lookup fails at once.
    std::string countryServiceUrl;
    double countryTimeoutSeconds = 5.0;
    // The store's app-details address (empty: the built-in one).
    std::string storeDetailsUrl;
    // Write saves on a thread of their own (the game); off, each save is on disk when Save returns.
    bool backgroundSaves = false;
};

// Copies the authored switches into a definition.
void ApplyConfig(const DataManagerConfig& config, DataManagerDef& def);

// Owner of the live profile and the working catalogue copies: selections, look-ups, unlocks, level
// progression, saving and loading. All logic runs without a World; DoLoadData and DetectCountry
// are the timed routines the boot runs.
class DataManager : public engine::Behaviour, public engine::Singleton<DataManager> {
public:
    static inline std::string SAVEFILE = "game";

    explicit DataManager(DataManagerDef def);
    // Flushes saves still on their way.
    ~DataManager() override;

    void Awake() override;
    // Hands failures of background saves to the save error handler.
    void Update() override;
    void OnDestroy() override;

    // ---- Load and save.

    // Load steps 1 to 6: working copies, load or create, merge, daily login (which saves).
    void LoadData();
    // The boot's load step: LoadData, then dataLoaded at the end of the frame.
    engine::Routine DoLoadData();
    // Rebuilds the eight save lists from the working copies and writes the profile.
    void Save();
    // With background saves the write is queued (a later one replaces it while it waits) and the
    // result is Success; a failure reaches error on a later frame or at FlushSaves.
    engine::FileResult Save(const PlayerModel& saveData,
                            const std::function<void(const engine::FileResult&)>& error);
    static bool IsDiskFull(const engine::FileResult& failure) { return failure.IsDiskFull(); }
    // Waits until every save asked for is on disk and reports what failed (also done at exit).
    void FlushSaves();
    // Wipes the stored settings and deletes the save; the profile in memory is kept.
    void ResetData();
    std::filesystem::path SavePath() const;
    // The authored catalogues the working copies came from (the language and more-games lists);
    // null when the data manager was made without them.
    const Catalogues* AuthoredCatalogues() const { return def.catalogues; }
    // The stored key-value settings this data manager uses (the game-wide ones unless given).
    engine::Settings& StoredSettings() const;

    // ---- Daily login and country.

    void CheckDailyLogin();
    engine::Routine DetectCountry();
    // The player setting that names the geo-IP service; it wins over data-manager.json's.
    static constexpr const char* CountryServiceSetting = "countryServiceUrl";
    // The chosen service: the setting when set, else the authored one; empty: no lookup.
    std::string CountryServiceUrl() const;
    engine::WebRequestDef CountryRequest() const;
    // Stores a well-formed country from the answer (without saving) or logs "Get country error: ".
    void ApplyCountryResponse(const engine::WebResponse& response);

    // ---- Selections and counts.

    std::int32_t CurrentMode() const { return _player.currentMode; }
    // Enters a mode at its furthest unlocked level (1 when none is).
    void SetCurrentMode(std::int32_t mode);
    // These fall back to the first level of the current mode, and the first bike, when the profile
    // points at something the catalogue no longer has.
    LevelModel* CurrentLevel();
    CarModel* CurrentCar();
    CustomModel* CurrentWheel();
    CustomModel* CurrentChar();
    CustomModel* CurrentHelmet();

    int TotalLevel() const;
    int TotalLevelUnlock() const;
    int TotalMode() const { return static_cast<int>(levels.Modes.size()); }
    int TotalCar() const { return static_cast<int>(cars.listCars.size()); }
    int TotalCarUnlock() const;
    int TotalColor() const { return static_cast<int>(colors.listItems.size()); }
    int TotalVolant() const { return static_cast<int>(volants.listItems.size()); }
    int TotalChar() const { return static_cast<int>(chars.listItems.size()); }
    int TotalHelmet() const { return static_cast<int>(helmets.listItems.size()); }
    int TotalWheel() const { return static_cast<int>(wheels.listItems.size()); }

    bool IsInterStart() const;
    bool VipUser() const { return _player.VipUser() || sessionVip; }
    RemoteConfig& Remote() { return _player.remoteConfig; }
    bool UserOrganic() const { return _player.remoteConfig.RemoteAds && _player.organic; }
    bool ShowDaily() const { return _player.ShowDaily(); }
    int Percent() const { return percent; }
    // This launch offers the remove-ads popup and loads the opening display ad: while the player
    // has not chosen both a language and an age, or when the remote ShowRemoveAds share reaches
    // this launch's draw (percent).
    bool LoadAdsOpen() const;

    // ---- Look-ups.

    CustomModel* GetCustom(CUSTOM_TYPE type, std::int32_t id);
    CustomModel* GetColor(std::int32_t id) { return GetCustom(CUSTOM_TYPE::COLOR, id); }
    CustomModel* GetVolant(std::int32_t id) { return GetCustom(CUSTOM_TYPE::VOLANT, id); }
    CustomModel* GetChar(std::int32_t id) { return GetCustom(CUSTOM_TYPE::CHARACTER, id); }
    CustomModel* GetHelmet(std::int32_t id) { return GetCustom(CUSTOM_TYPE::HELMET, id); }
    CustomModel* GetWheel(std::int32_t id) { return GetCustom(CUSTOM_TYPE::WHEEL, id); }
    // Steps through a kind as a ring: from N, +1 gives 1; from 1, -1 gives N; 0 counts as 1.
    CarModel* GetCar(std::int32_t carId, std::int32_t offset);
    CustomModel* GetWheelItem(std::int32_t wheelId, std::int32_t offset);
    CustomModel* GetCharItem(std::int32_t charId, std::int32_t offset);
    CustomModel* GetHelmetItem(std::int32_t helmetId, std::int32_t offset);
    CustomModel* BaseColor(std::int32_t carId);
    // A random locked item of the kind, each equally likely; nullptr when all are owned.
    CustomModel* GetRandomItem(CUSTOM_TYPE type);
    CarModel* GetRandomCar();
    LevelMode* GetMode(std::int32_t modeId) { return levels.GetMode(modeId); }
    LevelModel* GetLevel(std::int32_t levelId) { return levels.GetLevel(levelId, _player.currentMode); }

    static std::int32_t StepInRing(std::int32_t current, std::int32_t offset, std::int32_t count);

    // ---- Unlocks (working copies only; callers save).

    void UnlockCar(std::int32_t carId);
    void UnlockChar(std::int32_t charId);
    void UnlockHelmet(std::int32_t helmetId);
    void UnlockWheel(std::int32_t wheelId);
    void UnlockAllCar();
    void UnlockAllChar();
    void UnlockAllHelmet();
    void UnlockAllWheel();
    void UnlockAllLevel();

    // ---- Progression.

    // A level was completed or skipped: open modes due at it, move on to the next level or mode,
    // count the completion, save.
    void SetLevelData();
    // Opens (and announces) every mode that opens by levels once the player has as many levels
    // open in all as its Price (ModeOpensByLevels): the one rule the world class list shows.
    void CheckModeUnlock();
    // A mode of UnlockType LEVEL with a positive Price opens once that many levels are open in all.
    static bool ModeOpensByLevels(const LevelMode& mode, int totalLevelUnlock);

    // ---- State other screens read and set.

    PlayerModel _player;
    CarData cars;
    LevelData levels;
    CustomData wheels, decals, volants, colors, chars, helmets;
    std::vector<CustomData*> customs;

    bool AutoUnlockMode = true;
    bool DebugMode = false;
    bool AF_Conversion = false;
    std::int32_t version = 0;
    std::string appID_ios;
    std::string bundle_android;
    std::string storeDetailsUrl;

    bool dataLoaded = false;
    bool sessionVip = false;
    bool isLuckySpinCustom = false;
    bool isUnlockMode = false;
    std::int32_t modeToUnlock = 0;

    engine::Event<> DiskFullAction;
    // The first failed save of the session that is not for lack of space (a read-only folder,
    // missing rights).
    engine::Event<> SaveFailedAction;
    // The save and its backup could not be read: both were kept aside and a new profile began.
    engine::Event<> ProfileUnreadableAction;
    engine::Event<int> OnUnlockMode;

    // UTC now on the data manager's clock (a test's or --date's when one is set).
    DateTime Now() const;

private:
    void MakeWorkingCopies();
    void CreateProfile();
    void MergeSavedProgress();
    void EnsureUsableSelections();
    template <class Item> Item* RandomLocked(std::vector<Item>& items);

    DataManagerDef def;
    std::unique_ptr<engine::BackgroundWriter> writer;
    std::mt19937 random;
    int percent = 1;
    bool isDiskFull = false;
    bool saveFailureTold = false;
};

} // namespace game
