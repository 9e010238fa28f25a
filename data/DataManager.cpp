/*
 * Holds the player's profile beside working copies of the catalogues and keeps both in step with
 * the save file. LoadData copies the authored catalogues, reads or creates the profile, merges
 * saved unlocks into the copies, repairs selections and runs the daily step; the look-ups, unlocks
 * and progression rely on that. Play then changes unlock flags in the copies and selections in the
 * profile, and Save folds the flags back into the profile's lists before writing. With a
 * background writer the write happens later, so code that reads or deletes the file flushes first.
 */
#include "data/DataManager.h"

#include "data/DailyLogin.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "engine/platform/WebSystem.h"

#include <algorithm>
#include <limits>

namespace game {

// Has to run before the definition is handed to the constructor, which copies most of these values
// into members once. The save name, folder, clock, seed and catalogues are left as the caller set
// them.
void ApplyConfig(const DataManagerConfig& config, DataManagerDef& def) {
    def.autoUnlockMode = config.AutoUnlockMode;
    def.afConversion = config.AF_Conversion;
    def.debugMode = config.DebugMode;
    def.version = config.version;
    def.appIdIos = config.appID_ios;
    def.bundleAndroid = config.bundle_android;
    def.countryServiceUrl = config.countryServiceUrl;
    def.countryTimeoutSeconds = config.countryTimeoutSeconds;
    def.storeDetailsUrl = config.storeDetailsUrl;
}

// The seed is read from def because definition has already been moved from. This needs def to be
// declared before random in the class, as members are initialised in declaration order.
DataManager::DataManager(DataManagerDef definition) : def(std::move(definition)), random(def.seed) {
    SAVEFILE = def.saveName.empty() ? engine::AppInfo::Identifier() : def.saveName;
    AutoUnlockMode = def.autoUnlockMode;
    DebugMode = def.debugMode;
    AF_Conversion = def.afConversion;
    version = def.version;
    appID_ios = def.appIdIos;
    bundle_android = def.bundleAndroid;
    storeDetailsUrl = def.storeDetailsUrl;
    // Rolled once per manager, so LoadAdsOpen compares against the same number for the whole
    // session.
    percent = std::uniform_int_distribution<int>(1, 99)(random);
    // Without a writer, Save does its file work in the calling frame.
    if (def.backgroundSaves)
        writer = std::make_unique<engine::BackgroundWriter>();
}

// Covers a manager that is destroyed without OnDestroy having run first.
DataManager::~DataManager() {
    FlushSaves();
}

void DataManager::Awake() {
    ClaimInstance();
}

void DataManager::Update() {
    if (writer)
        writer->Deliver();
}

void DataManager::OnDestroy() {
    // The last save of a session is on disk before the game goes.
    FlushSaves();
    ReleaseInstance();
}

// Without a writer there is nothing to wait for: each save was finished before Save returned.
void DataManager::FlushSaves() {
    if (writer)
        writer->Flush();
}

// A clock given in the definition replaces the system time for profile creation, loading and the
// daily step alike.
DateTime DataManager::Now() const {
    return def.clock ? def.clock() : DateTime::NowUtc();
}

std::filesystem::path DataManager::SavePath() const {
    const std::filesystem::path folder = def.saveFolder.empty() ? engine::DataFolder::Path() : def.saveFolder;
    return FileDataHelper::PathFor(folder, SAVEFILE);
}

// ---------------------------------------------------------------------------------------------
// Load and save.

void DataManager::MakeWorkingCopies() {
    // Cleared before the early return, so without catalogues GetCustom and GetRandomItem find no
    // list and return nullptr.
    customs.clear();
    if (!def.catalogues)
        return;
    // Copied by value: unlocks and merged progress change the copies, and the next load starts
    // again from the authored state.
    const Catalogues& c = *def.catalogues;
    cars = c.bikes;
    levels = c.levels;
    wheels = c.wheels;
    decals = c.decals;
    volants = c.volants;
    colors = c.colors;
    chars = c.characters;
    helmets = c.helmets;
    // Points at this object's own members, so the entries stay valid when a later load assigns new
    // contents to them.
    customs = {&wheels, &decals, &volants, &colors, &chars, &helmets};
    // Some look-ups find modes by ID and others by Mode; a catalogue built without the file checks
    // must not let the two disagree.
    for (LevelMode& mode : levels.Modes)
        if (mode.ID != static_cast<std::int32_t>(mode.Mode)) {
            engine::Log::Warning("[DataManager] mode '" + mode.Name + "' has ID " + std::to_string(mode.ID) +
                                 " but is " + ToString(mode.Mode) + "; using " +
                                 std::to_string(static_cast<int>(mode.Mode)));
            // Mode wins over ID: a mode authored with ID 5 whose Mode has the value 2 is found
            // under 2 from here on.
            mode.ID = static_cast<std::int32_t>(mode.Mode);
        }
}

// Needs the working copies made and not yet merged: the starting selections come from the items
// that are authored as unlocked.
void DataManager::CreateProfile() {
    _player = PlayerModel::Create(Now(), random);
    _player.currentCar = cars.FirstUnlock();
    _player.currentMode = levels.FirstMode();
    _player.currentLevel = levels.FirstUnlock();
    _player.currentWheel = wheels.FirstUnlock();
    _player.currentDecal = decals.FirstUnlock();
    _player.currentVolant = volants.FirstUnlock();
    _player.currentColor = colors.FirstUnlock();
    _player.currentChar = chars.FirstUnlock();
    _player.currentHelmet = helmets.FirstUnlock();
}

// For a profile just created this changes no unlocks, since Save has filled its lists from these
// same copies. For a loaded one it must come before EnsureUsableSelections, which judges ownership
// by the merged flags.
void DataManager::MergeSavedProgress() {
    cars.UpdateFromSaveData(_player.listCar);
    levels.UpdateFromSaveData(_player.levelData);
    chars.UpdateFromSaveData(_player.listChar);
    colors.UpdateFromSaveData(_player.listColor);
    wheels.UpdateFromSaveData(_player.listWheel);
    decals.UpdateFromSaveData(_player.listDecal);
    volants.UpdateFromSaveData(_player.listVolant);
    helmets.UpdateFromSaveData(_player.listHelmet);
}

// A profile edited by hand, or written before a content update, can point at items that are gone
// or not owned; the garage and the level would then have nothing to show.
void DataManager::EnsureUsableSelections() {
    // Generic so that one test serves bikes, custom items and levels; a null look-up result counts
    // as not owned.
    auto owned = [](auto* item) { return item && item->Unlock; };
    // Takes the profile's field by reference and overwrites it when the item is missing or locked.
    // With noneAllowed, 0 is a valid choice meaning nothing is selected and is left alone; bikes
    // and wheels do not have that choice.
    auto fix = [&](std::int32_t& id, auto&& lookup, std::int32_t firstUnlock, bool noneAllowed,
                   const char* what) {
        if (noneAllowed && id == 0)
            return;
        if (owned(lookup(id)))
            return;
        engine::Log::Warning(std::string("[LoadData] ") + what + " " + std::to_string(id) +
                             " is not available; using " + std::to_string(firstUnlock));
        id = firstUnlock;
    };
    // An empty catalogue skips its check, here and below, so content that failed to load does not
    // wipe the player's choice. If no bike is unlocked at all, the fallback is bike 1, the first
    // ID of a catalogue.
    if (!cars.listCars.empty())
        fix(
            _player.currentCar, [&](std::int32_t id) { return cars.Get(id); },
            cars.FirstUnlock() ? cars.FirstUnlock() : 1, false, "bike");
    if (!wheels.listItems.empty())
        fix(
            _player.currentWheel, [&](std::int32_t id) { return wheels.Get(id); }, wheels.FirstUnlock(),
            false, "wheel");
    if (!chars.listItems.empty())
        fix(
            _player.currentChar, [&](std::int32_t id) { return chars.Get(id); }, chars.FirstUnlock(), true,
            "character");
    if (!helmets.listItems.empty())
        fix(
            _player.currentHelmet, [&](std::int32_t id) { return helmets.Get(id); }, helmets.FirstUnlock(),
            true, "helmet");
    if (!decals.listItems.empty())
        fix(
            _player.currentDecal, [&](std::int32_t id) { return decals.Get(id); }, decals.FirstUnlock(), true,
            "decal");
    if (!colors.listItems.empty())
        fix(
            _player.currentColor, [&](std::int32_t id) { return colors.Get(id); }, colors.FirstUnlock(), true,
            "colour");
    if (!volants.listItems.empty())
        fix(
            _player.currentVolant, [&](std::int32_t id) { return volants.Get(id); }, volants.FirstUnlock(),
            true, "handlebar");
    if (levels.Modes.empty())
        return;
    const LevelMode* mode = nullptr;
    for (const LevelMode& m : levels.Modes)
        if (static_cast<std::int32_t>(m.Mode) == _player.currentMode)
            mode = &m;
    // SetCurrentMode also picks a level for the new mode, so the level check below is not needed
    // after it.
    if (!mode || !mode->IsUnlock()) {
        engine::Log::Warning("[LoadData] mode " + std::to_string(_player.currentMode) + " is not available");
        SetCurrentMode(levels.FirstMode());
        return;
    }
    // Debug mode may stay on a locked level. Otherwise the mode is kept and the selection moves to
    // its furthest unlocked level.
    if (!owned(levels.GetLevel(_player.currentLevel, _player.currentMode)) && !DebugMode) {
        engine::Log::Warning("[LoadData] level " + std::to_string(_player.currentLevel) +
                             " is not available");
        SetCurrentMode(_player.currentMode);
    }
}

// The order matters. Pending saves go to disk first so the newest profile is read back; the copies
// must exist before CreateProfile and the merge use them; the daily step comes last because it
// saves the repaired profile.
void DataManager::LoadData() {
    FlushSaves();
    MakeWorkingCopies();
    ProfileLoad load = FileDataHelper::Load(SavePath(), Now());
    if (load.profile) {
        engine::Log::Info("Load data success");
        _player = std::move(*load.profile);
    } else {
        // Any load without a profile starts a new one and stores it at once. Just the unreadable
        // case is announced, and by then the replacement is in place for listeners to read.
        CreateProfile();
        Save();
        if (load.outcome == ProfileLoadOutcome::Unreadable)
            ProfileUnreadableAction.Raise();
    }
    MergeSavedProgress();
    EnsureUsableSelections();
    CheckDailyLogin();
}

// Loading happens before the first suspension. The flag rises at the end of that frame, so code
// waiting on dataLoaded does not start in the middle of it.
engine::Routine DataManager::DoLoadData() {
    LoadData();
    co_await engine::EndOfFrame();
    dataLoaded = true;
}

namespace {

// A save list rebuilt from the working copy must never lose a record the profile holds: a record
// whose item the catalogue lacks (content that failed to load, or an item a content update removed)
// is kept as it was, so the progress comes back with the content.
template <class Record, class Key>
void Rebuild(std::vector<Record>& list, std::vector<Record> fresh, Key key, const char* what) {
    // Catalogue records come first, then the leftovers in their old order. With saved IDs 1, 2, 9
    // and a catalogue of 1, 2, 3 the result is 1, 2, 3, 9 with one kept.
    std::size_t kept = 0;
    for (const Record& old : list) {
        const auto same = [&](const Record& r) { return key(r) == key(old); };
        // The search also covers leftovers already appended, so a record stored twice under the
        // same key is kept once.
        if (std::none_of(fresh.begin(), fresh.end(), same)) {
            fresh.push_back(old);
            ++kept;
        }
    }
    if (kept > 0)
        engine::Log::Warning("[FileData] kept " + std::to_string(kept) + " saved " + what +
                             " record(s) the catalogue does not have");
    list = std::move(fresh);
}

} // namespace

void DataManager::Save() {
    // Without catalogues the copies say nothing about progress, so the profile's lists are written
    // just as they are.
    if (def.catalogues) {
        const auto id = [](const auto& r) { return r.ID; };
        // Levels are looked up by ID within a mode, so the key is the pair. By ID alone, level 1
        // of one mode would pass for level 1 of another, and a leftover record could be dropped.
        const auto level = [](const LevelModelSave& r) { return std::pair(r.ID, r.Mode); };
        Rebuild(_player.listCar, cars.SaveDataList(), id, "bike");
        Rebuild(_player.levelData, levels.SaveDataList(), level, "level");
        Rebuild(_player.listChar, chars.SaveDataList(), id, "character");
        Rebuild(_player.listColor, colors.SaveDataList(), id, "colour");
        Rebuild(_player.listWheel, wheels.SaveDataList(), id, "wheel");
        Rebuild(_player.listDecal, decals.SaveDataList(), id, "decal");
        Rebuild(_player.listVolant, volants.SaveDataList(), id, "handlebar");
        Rebuild(_player.listHelmet, helmets.SaveDataList(), id, "helmet");
    }
    Save(_player, [this](const engine::FileResult& failure) {
        isDiskFull = IsDiskFull(failure);
        engine::Log::Error("SAVE GAME ERROR: " + failure.message);
        // A full disk is reported for every failed save, unlike the other failures below.
        if (isDiskFull) {
            DiskFullAction.Raise();
        } else if (!saveFailureTold) {
            // A read-only folder or missing rights fail every save alike: the player hears it once.
            saveFailureTold = true;
            SaveFailedAction.Raise();
        }
    });
}

// With a writer, the returned Success means no more than that the save was queued; a later failure
// reaches the caller through error alone. Without one, the result is final and error has already
// been called when this returns.
engine::FileResult DataManager::Save(const PlayerModel& saveData,
                                     const std::function<void(const engine::FileResult&)>& error) {
    if (writer) {
        // The frame pays for a copy of the profile; encoding, fsync and renames run on the writer.
        auto copy = std::make_shared<const PlayerModel>(saveData);
        const std::filesystem::path file = SavePath();
        // The jobs hold their own path, profile copy and callback, so changes made to the profile
        // after this call do not leak into the write.
        writer->Queue(
            file.string(), [file, copy] { return FileDataHelper::Save(file, *copy); },
            [error](const engine::FileResult& result) {
                if (!result.Ok() && error)
                    error(result);
            });
        return engine::FileResult::Success();
    }
    engine::FileResult result = FileDataHelper::Save(SavePath(), saveData);
    if (!result.Ok() && error)
        error(result);
    return result;
}

// Clears what is stored: the settings and the save file. The profile and working copies in memory
// stay until LoadData replaces them.
void DataManager::ResetData() {
    // A save still on its way would bring the deleted file back.
    FlushSaves();
    engine::Settings& settings = StoredSettings();
    settings.DeleteAll();
    const engine::FileResult saved = settings.Save();
    if (!saved.Ok())
        engine::Log::Error("[FileData] Cannot clear the settings: " + saved.message);
    FileDataHelper::Delete(SavePath());
}

// ---------------------------------------------------------------------------------------------
// Daily login and country.

void DataManager::CheckDailyLogin() {
    // The game:: qualifier is required, because inside the class the member of the same name hides
    // the free function. The save is unconditional since lastLogin changes on every call.
    game::CheckDailyLogin(_player, Now());
    Save();
}

// An address stored in the settings takes precedence over the authored one. An empty result from
// both means no look-up, which DetectCountry tests for.
std::string DataManager::CountryServiceUrl() const {
    const engine::Settings& settings = def.settings ? *def.settings : engine::Settings::Shared();
    const std::string chosen = settings.GetString(CountryServiceSetting);
    return chosen.empty() ? def.countryServiceUrl : chosen;
}

engine::WebRequestDef DataManager::CountryRequest() const {
    engine::WebRequestDef request;
    request.url = CountryServiceUrl();
    // The address is brought to a trailing slash; an empty one stays empty rather than becoming a
    // lone slash.
    if (!request.url.empty() && request.url.back() != '/')
        request.url += '/';
    request.connectTimeoutSeconds = def.countryTimeoutSeconds;
    request.timeoutSeconds = def.countryTimeoutSeconds;
    // The expected answer is a small JSON object, so 16 KiB (16384 bytes) bounds what a wrong
    // service could make the game hold.
    request.maxResponseBytes = 16 * 1024;
    return request;
}

// A failed request or unusable answer leaves the previous country in place. A new one is set in
// memory and reaches the disk with the next Save.
void DataManager::ApplyCountryResponse(const engine::WebResponse& response) {
    if (!response.Ok()) {
        engine::Log::Warning("Get country error: " + response.error);
        return;
    }
    if (std::optional<std::string> country = ParseCountryAnswer(response.body))
        _player.country = *country;
    else
        engine::Log::Warning("Get country error: the answer holds no country code");
}

engine::Routine DataManager::DetectCountry() {
    // Off unless a service is chosen: nothing is sent at start-up that the player did not agree to.
    const std::string url = CountryServiceUrl();
    if (url.empty()) {
        engine::Log::Warning("Get country error: no country service configured");
        co_return;
    }
    // Checked before the web system is asked for anything, so a refused address causes no traffic.
    if (!engine::IsServiceUrlAllowed(url)) {
        engine::Log::Warning("Get country error: the service address is refused (https only, or http to this "
                             "machine)");
        co_return;
    }
    engine::WebSystem* web = GetWorld().GetSystem<engine::WebSystem>();
    if (!web) {
        engine::Log::Warning("Get country error: no web service");
        co_return;
    }
    std::shared_ptr<engine::WebOperation> operation = web->Start(CountryRequest());
    // The condition captures a raw pointer; the shared pointer kept in this coroutine's frame
    // holds the operation alive while it waits and while the response is read.
    co_await engine::WaitUntil([op = operation.get()] { return op->done; });
    ApplyCountryResponse(operation->response);
}

// ---------------------------------------------------------------------------------------------
// Selections and counts.

void DataManager::SetCurrentMode(std::int32_t mode) {
    _player.currentMode = mode;
    std::int32_t furthest = 0;
    for (const LevelModel* level : std::as_const(levels).AllLevels())
        if (static_cast<std::int32_t>(level->Mode) == mode && level->Unlock && level->ID > furthest)
            furthest = level->ID;
    _player.currentLevel = std::max(furthest, 1);
}

// Falls back in steps: the selected level, the first level of the selected mode, then the first
// level of the first mode. Callers must still expect nullptr when there are no levels. Unlock
// flags are not looked at.
LevelModel* DataManager::CurrentLevel() {
    if (_player.currentLevel > 0)
        if (LevelModel* level = levels.GetLevel(_player.currentLevel, _player.currentMode))
            return level;
    if (LevelModel* first = levels.FirstLevel(_player.currentMode))
        return first;
    return levels.Modes.empty() ? nullptr : levels.FirstLevel(levels.FirstMode());
}

// An ID the catalogue lacks falls back to the first bike, so nullptr is returned just for an empty
// list.
CarModel* DataManager::CurrentCar() {
    if (_player.currentCar > 0)
        if (CarModel* car = cars.Get(_player.currentCar))
            return car;
    return cars.listCars.empty() ? nullptr : &cars.listCars.front();
}

namespace {

// Unlike CurrentCar, a positive ID is passed straight to Get with no fallback; the first item
// stands in for 0 or less. The caller gets the first item even if it is locked.
CustomModel* SelectedOrFirst(CustomData& data, std::int32_t id) {
    if (id > 0)
        return data.Get(id);
    return data.listItems.empty() ? nullptr : &data.listItems.front();
}

} // namespace

CustomModel* DataManager::CurrentWheel() {
    return SelectedOrFirst(wheels, _player.currentWheel);
}
CustomModel* DataManager::CurrentChar() {
    return SelectedOrFirst(chars, _player.currentChar);
}
CustomModel* DataManager::CurrentHelmet() {
    return SelectedOrFirst(helmets, _player.currentHelmet);
}

int DataManager::TotalLevel() const {
    return static_cast<int>(levels.AllLevels().size());
}

int DataManager::TotalLevelUnlock() const {
    const auto all = levels.AllLevels();
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [](const LevelModel* l) { return l->Unlock; }));
}

int DataManager::TotalCarUnlock() const {
    return static_cast<int>(std::count_if(cars.listCars.begin(), cars.listCars.end(),
                                          [](const CarModel& c) { return c.Unlock; }));
}

// True until both language and age are chosen. After that the remote value acts as a share of the
// 1 to 99 roll: at 30, rolls 1 to 30 pass; at 0 none does, and at 99 or more each one does.
bool DataManager::LoadAdsOpen() const {
    return !(_player.chooseLang && _player.chooseAge) || _player.remoteConfig.ShowRemoveAds >= percent;
}

// The start-level switch must be on, and the unlocked levels are counted across all modes, not
// just the current one.
bool DataManager::IsInterStart() const {
    return _player.remoteConfig.InterStartLevel &&
           TotalLevelUnlock() >= _player.remoteConfig.InterStartFromLevel;
}

// ---------------------------------------------------------------------------------------------
// Look-ups.

CustomModel* DataManager::GetCustom(CUSTOM_TYPE type, std::int32_t id) {
    for (CustomData* data : customs)
        if (data->type == type)
            return data->Get(id);
    return nullptr;
}

// Steps through IDs 1 to count and wraps past the empty slot 0. With count 5, going on from 5
// gives 6 % 6 = 0 and so 1, while going back from 1 gives 0 and so 5. It is meant for single
// steps: a jump back beyond 0 stays negative, as % keeps the sign.
std::int32_t DataManager::StepInRing(std::int32_t current, std::int32_t offset, std::int32_t count) {
    // From "none yet" (0) a step back would give -1, which names nothing.
    if (current == 0)
        current = 1;
    // Offset 0 returns an ID within the range unchanged, so the item getters below also serve as
    // plain look-ups.
    std::int32_t id = (current + offset) % (count + 1);
    if (id == 0)
        id = offset < 0 ? count : 1;
    return id;
}

CarModel* DataManager::GetCar(std::int32_t carId, std::int32_t offset) {
    return cars.Get(StepInRing(carId, offset, TotalCar()));
}

CustomModel* DataManager::GetWheelItem(std::int32_t wheelId, std::int32_t offset) {
    return GetWheel(StepInRing(wheelId, offset, TotalWheel()));
}

CustomModel* DataManager::GetCharItem(std::int32_t charId, std::int32_t offset) {
    return GetChar(StepInRing(charId, offset, TotalChar()));
}

CustomModel* DataManager::GetHelmetItem(std::int32_t helmetId, std::int32_t offset) {
    return GetHelmet(StepInRing(helmetId, offset, TotalHelmet()));
}

// Goes from the bike to its BaseColor ID and then to the colour list; an unknown bike gives
// nullptr.
CustomModel* DataManager::BaseColor(std::int32_t carId) {
    CarModel* car = cars.Get(carId);
    return car ? GetColor(car->BaseColor) : nullptr;
}

// Draws one key for each locked item and keeps the smallest, which gives locked items equal
// chances in one pass without a list of candidates. Keys 70, 20, 45 pick the second; a tie stays
// with the earlier item. Returns nullptr when everything is owned.
template <class Item> Item* DataManager::RandomLocked(std::vector<Item>& items) {
    Item* best = nullptr;
    std::uint32_t bestKey = 0;
    for (Item& item : items) {
        if (item.Unlock)
            continue;
        const std::uint32_t key = random();
        if (!best || key < bestKey) {
            best = &item;
            bestKey = key;
        }
    }
    return best;
}

// Covers the six lists registered in customs; any other type gives nullptr, just like a list with
// nothing left to unlock.
CustomModel* DataManager::GetRandomItem(CUSTOM_TYPE type) {
    for (CustomData* data : customs)
        if (data->type == type)
            return RandomLocked(data->listItems);
    return nullptr;
}

CarModel* DataManager::GetRandomCar() {
    return RandomLocked(cars.listCars);
}

// ---------------------------------------------------------------------------------------------
// Unlocks.

namespace {

// Runs through the whole list, so every record with this ID is unlocked; an unknown ID changes
// nothing.
template <class Item> void UnlockId(std::vector<Item>& items, std::int32_t id) {
    for (Item& item : items)
        if (item.ID == id)
            item.Unlock = true;
}

template <class Item> void UnlockEvery(std::vector<Item>& items) {
    for (Item& item : items)
        item.Unlock = true;
}

} // namespace

// This and the unlock calls below change the working copies in memory. The caller has to call Save
// for the unlock to outlast the session.
void DataManager::UnlockCar(std::int32_t carId) {
    UnlockId(cars.listCars, carId);
}
void DataManager::UnlockChar(std::int32_t charId) {
    UnlockId(chars.listItems, charId);
}
void DataManager::UnlockHelmet(std::int32_t helmetId) {
    UnlockId(helmets.listItems, helmetId);
}
void DataManager::UnlockWheel(std::int32_t wheelId) {
    UnlockId(wheels.listItems, wheelId);
}
void DataManager::UnlockAllCar() {
    UnlockEvery(cars.listCars);
}
void DataManager::UnlockAllChar() {
    UnlockEvery(chars.listItems);
}
void DataManager::UnlockAllHelmet() {
    UnlockEvery(helmets.listItems);
}
void DataManager::UnlockAllWheel() {
    UnlockEvery(wheels.listItems);
}

// Opens the levels but leaves the Unlock flags of the modes themselves untouched.
void DataManager::UnlockAllLevel() {
    for (LevelModel* level : levels.AllLevels())
        level->Unlock = true;
}

// ---------------------------------------------------------------------------------------------
// Progression.

bool DataManager::ModeOpensByLevels(const LevelMode& mode, int totalLevelUnlock) {
    // For this unlock type Price is a number of levels, not money: at 20, a total of 19 keeps the
    // mode shut and 20 opens it. A price of 0 does not open a mode this way.
    return mode.UnlockType == PRICE_TYPE::LEVEL && mode.Price > 0 && totalLevelUnlock >= mode.Price;
}

void DataManager::CheckModeUnlock() {
    // Counted once before the loop, so levels opened by UnlockMode in this pass do not help a
    // later mode until the next call.
    const int total = TotalLevelUnlock();
    for (LevelMode& mode : levels.Modes) {
        if (mode.IsUnlock() || !ModeOpensByLevels(mode, total))
            continue;
        isUnlockMode = true;
        // When several modes open in one pass, each is raised but modeToUnlock ends up with the
        // last.
        modeToUnlock = mode.ID;
        levels.UnlockMode(mode.ID, false);
        OnUnlockMode.Raise(mode.ID);
    }
}

// Moves the profile on after a completed level: to the next level of the mode, else to the next
// mode. Both paths count one completion and save once.
void DataManager::SetLevelData() {
    // Reset first so the flag speaks for this call alone. The mode check then runs before the next
    // level is opened, so that level counts towards a mode's price from the following call.
    isUnlockMode = false;
    CheckModeUnlock();

    // The next level is looked for in the current mode, so a profile pointing at a removed level
    // still moves on.
    LevelModel* next = nullptr;
    // Finds the lowest ID above the current one, whatever the list order and gaps: from level 2 in
    // 1, 2, 4 it moves to 4.
    for (LevelModel* level : levels.AllLevels())
        if (static_cast<std::int32_t>(level->Mode) == _player.currentMode &&
            level->ID > _player.currentLevel && (!next || level->ID < next->ID))
            next = level;
    if (next && next->ID != 0) {
        _player.currentLevel = next->ID;
        next->Unlock = true;
        CountOne(_player.completeCount);
        Save();
        return;
    }

    // Relies on the values of Mode being consecutive. After the last mode nothing matches, the
    // selection stays put, and the completion is still counted and saved.
    const std::int32_t nextMode = _player.currentMode + 1;
    LevelMode* mode = nullptr;
    for (LevelMode& m : levels.Modes)
        if (static_cast<std::int32_t>(m.Mode) == nextMode)
            mode = &m;
    if (AutoUnlockMode && mode) {
        if (!levels.FirstLevel(nextMode)) {
            engine::Log::Warning("[DataManager] mode " + std::to_string(nextMode) + " has no levels");
        } else if (mode->IsUnlock()) {
            // Replaying the last level of a mode: the next one is already open, so it is neither
            // announced again nor entered at its first level. A mode opened without any of its
            // levels (an edited save) gets its first one, so the player never lands on a locked one.
            if (std::none_of(mode->levels.begin(), mode->levels.end(),
                             [](const LevelModel& l) { return l.Unlock; }))
                levels.UnlockMode(mode->ID, false);
            SetCurrentMode(nextMode);
        } else {
            isUnlockMode = true;
            _player.currentMode = nextMode;
            modeToUnlock = nextMode;
            OnUnlockMode.Raise(nextMode);
            levels.UnlockMode(mode->ID, false);
            // The result can be dereferenced because the first branch has already ruled out a mode
            // without levels.
            _player.currentLevel = levels.FirstLevel(nextMode)->ID;
        }
    }
    CountOne(_player.completeCount);
    Save();
}

} // namespace game

namespace game {

// Settings supplied in the definition replace the shared ones. ResetData clears whatever this
// returns, so a manager given its own settings leaves the shared ones alone.
engine::Settings& DataManager::StoredSettings() const {
    return def.settings ? *def.settings : engine::Settings::Shared();
}

} // namespace game
