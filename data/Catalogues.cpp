/*
 * Turns the authored JSON catalogues into game records, checks them, and carries the player's
 * progress between those records and the save lists. LoadCatalogues reads each file, hands its
 * text to the matching Read function, and goes on to the checks between files only if none of them
 * reported an error. Each Read function works through one Reader, which collects problems instead
 * of stopping at the first, and a value is handed back only when the error list is empty. On the
 * loaded records, UpdateFromSaveData lays saved progress over the authored state and SaveDataList
 * produces the saves again. Look-ups return pointers into the catalogue's own vectors, which hold
 * until those vectors change.
 */
#include "data/Catalogues.h"

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/platform/WebClient.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

namespace game {

// ---------------------------------------------------------------------------------------------
// Merge and save lists.

namespace {

// Linear search; with duplicate IDs the first save wins, and null means there is no save. Save is
// deduced from the list, while Record has to be named by the caller and plays no part in the
// search. The pointer is good only as long as the list passed in.
template <class Record, class Save> const Save* FindSave(const std::vector<Save>& saves, std::int32_t id) {
    for (const Save& s : saves)
        if (s.ID == id)
            return &s;
    return nullptr;
}

// Returns the smallest ID among the unlocked items, whatever their order. Zero stands for "none
// yet" and is also the result when nothing is unlocked, which works because the readers accept
// item IDs from 1 up. Unlocked IDs 4, 2 and 7 take best from 0 to 4, then to 2, where it stays.
template <class Item> std::int32_t LowestUnlocked(const std::vector<Item>& items) {
    std::int32_t best = 0;
    for (const Item& item : items)
        if (item.Unlock && (best == 0 || item.ID < best))
            best = item.ID;
    return best;
}

} // namespace

// Each bike is first put back to a fresh state and then takes its progress from the save with the
// same ID. A saved Unlock replaces the authored one, even when it is false. A bike that has no
// save, such as one added to the catalogue after the save was written, keeps the flag it was
// authored with. Saves whose ID matches no bike are ignored.
void CarData::UpdateFromSaveData(const std::vector<CarModelSave>& saveData) {
    for (CarModel& car : listCars) {
        // Has to be read before the reset below, which clears it. It is whatever the record holds
        // at the time of the call, so it is the authored value only on freshly loaded data.
        const bool authoredUnlock = car.Unlock;
        car.Unlock = false;
        car.CurrentAds = 0;
        car.CurrentCard = 0;
        car.CurrentColor = 0;
        car.FreeSpinCustom = true;
        if (const CarModelSave* save = FindSave<CarModel>(saveData, car.ID)) {
            car.Unlock = save->Unlock;
            car.CurrentAds = save->Ads;
            car.CurrentCard = save->Card;
            car.CurrentColor = save->Color;
            car.FreeSpinCustom = save->FreeLuckySpinCustom;
        } else {
            car.Unlock = authoredUnlock;
        }
    }
}

// Writes one save for each bike in catalogue order, locked ones included, so a list made here
// gives every bike a match in the next UpdateFromSaveData.
std::vector<CarModelSave> CarData::SaveDataList() const {
    std::vector<CarModelSave> list;
    list.reserve(listCars.size());
    for (const CarModel& car : listCars)
        list.push_back(car.ToSave());
    return list;
}

// Gives 0 when no bike is unlocked.
std::int32_t CarData::FirstUnlock() const {
    return LowestUnlocked(listCars);
}

// Returns null for an unknown ID. The pointer leads into listCars, so changes made through it
// change the catalogue itself and end up in the next SaveDataList.
CarModel* CarData::Get(std::int32_t id) {
    for (CarModel& car : listCars)
        if (car.ID == id)
            return &car;
    return nullptr;
}

// Follows the same rule as the bikes: a matching save decides the unlock state, and an item
// without one keeps the flag it was authored with.
void CustomData::UpdateFromSaveData(const std::vector<CustomModelSave>& saveData) {
    for (CustomModel& item : listItems) {
        // Taken before the flag is cleared, for use when no save matches.
        const bool authoredUnlock = item.Unlock;
        item.Unlock = false;
        item.FreeSpinCustom = true;
        if (const CustomModelSave* save = FindSave<CustomModel>(saveData, item.ID)) {
            item.Unlock = save->Unlock;
            item.CurrentAds = save->Ads;
            item.CurrentCard = save->Card;
            item.FreeSpinCustom = save->FreeSpinCustom;
        } else {
            item.Unlock = authoredUnlock;
        }
    }
}

std::vector<CustomModelSave> CustomData::SaveDataList() const {
    std::vector<CustomModelSave> list;
    list.reserve(listItems.size());
    for (const CustomModel& item : listItems)
        list.push_back(item.ToSave());
    return list;
}

// As with bikes, 0 means that nothing is unlocked.
std::int32_t CustomData::FirstUnlock() const {
    return LowestUnlocked(listItems);
}

CustomModel* CustomData::Get(std::int32_t id) {
    for (CustomModel& item : listItems)
        if (item.ID == id)
            return &item;
    return nullptr;
}

// A mode counts as unlocked through its own flag or through a single unlocked level, so a mode
// whose flag is false is still open once one of its levels is.
bool LevelMode::IsUnlock() const {
    return Unlock || std::any_of(levels.begin(), levels.end(), [](const LevelModel& l) { return l.Unlock; });
}

// Searches this mode only. Level IDs start again at 1 in each mode, so the ID alone does not
// identify a level across the catalogue.
LevelModel* LevelMode::GetLevel(std::int32_t levelId) {
    for (LevelModel& level : levels)
        if (level.ID == levelId)
            return &level;
    return nullptr;
}

// Lays saved progress over every level of every mode. Levels without a save go back to zero
// progress with FirstTime set, but keep their authored unlock flag.
void LevelData::UpdateFromSaveData(const std::vector<LevelModelSave>& saveData) {
    for (LevelMode& mode : Modes) {
        for (LevelModel& level : mode.levels) {
            const bool authoredUnlock = level.Unlock;
            level.Unlock = false;
            level.Time = 0;
            level.Coin = 0;
            level.BestTime = 0;
            level.Star = 0;
            level.FirstTime = true;
            const LevelModelSave* save = nullptr;
            // Both ID and Mode have to match: level 1 exists in each mode that has levels, and
            // comparing the ID alone would give one mode's progress to another. The first match
            // wins.
            for (const LevelModelSave& s : saveData)
                if (s.ID == level.ID && s.Mode == level.Mode) {
                    save = &s;
                    break;
                }
            if (save) {
                level.Unlock = save->Unlock;
                level.Time = save->Time;
                level.Coin = save->Coin;
                level.BestTime = save->BestTime;
                level.Star = save->Star;
                level.FirstTime = save->FirstTime;
            } else {
                level.Unlock = authoredUnlock;
            }
        }
        // Runs after the mode's levels are settled. It only ever raises the flag, so a mode
        // authored as unlocked stays so even when all its levels are locked.
        if (std::any_of(mode.levels.begin(), mode.levels.end(), [](const LevelModel& l) { return l.Unlock; }))
            mode.Unlock = true;
    }
}

// One save for each level, mode by mode, in the order of AllLevels.
std::vector<LevelModelSave> LevelData::SaveDataList() const {
    std::vector<LevelModelSave> list;
    for (const LevelModel* level : AllLevels())
        list.push_back(level->ToSave());
    return list;
}

// The lowest unlocked level ID over all modes, or 0 if there is none. IDs repeat between modes, so
// the result does not say which mode it came from: with level 3 open in one mode and level 1 in
// another, it is 1.
std::int32_t LevelData::FirstUnlock() const {
    std::int32_t best = 0;
    for (const LevelModel* level : AllLevels())
        if (level->Unlock && (best == 0 || level->ID < best))
            best = level->ID;
    return best;
}

// Flattens the modes into one list of pointers to the records themselves, not copies. Adding or
// removing modes or levels makes the list invalid.
std::vector<LevelModel*> LevelData::AllLevels() {
    std::vector<LevelModel*> all;
    for (LevelMode& mode : Modes)
        for (LevelModel& level : mode.levels)
            all.push_back(&level);
    return all;
}

std::vector<const LevelModel*> LevelData::AllLevels() const {
    std::vector<const LevelModel*> all;
    for (const LevelMode& mode : Modes)
        for (const LevelModel& level : mode.levels)
            all.push_back(&level);
    return all;
}

// The first mode in file order, not the one with the lowest value. An empty catalogue gives 0, and
// since mode IDs may start at 0, that result alone does not prove there are no modes.
std::int32_t LevelData::FirstMode() const {
    return Modes.empty() ? 0 : static_cast<std::int32_t>(Modes.front().Mode);
}

// Finds the lowest level ID in the mode, whether or not the level is unlocked. Null means that the
// mode is unknown or has no levels.
LevelModel* LevelData::FirstLevel(std::int32_t modeId) {
    for (LevelMode& mode : Modes) {
        if (static_cast<std::int32_t>(mode.Mode) != modeId)
            continue;
        LevelModel* first = nullptr;
        for (LevelModel& level : mode.levels)
            if (!first || level.ID < first->ID)
                first = &level;
        return first;
    }
    return nullptr;
}

// Opens the mode and then either all its levels or just the one with the lowest ID. In the second
// case the other levels are left as they are, not locked again. An unknown mode ID changes
// nothing.
void LevelData::UnlockMode(std::int32_t modeId, bool all) {
    for (LevelMode& mode : Modes) {
        if (mode.ID != modeId)
            continue;
        mode.Unlock = true;
        // Pointers are sorted in place of the levels, so the catalogue keeps its order and
        // pointers handed out earlier stay good.
        std::vector<LevelModel*> ordered;
        for (LevelModel& level : mode.levels)
            ordered.push_back(&level);
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const LevelModel* a, const LevelModel* b) { return a->ID < b->ID; });
        for (LevelModel* level : ordered) {
            level->Unlock = true;
            // Leaves after the first level in ID order. For levels 1, 2 and 3, this unlocks level
            // 1 only.
            if (!all)
                return;
        }
    }
}

// Needs both numbers because level IDs are unique only within a mode. Returns null if either is
// unknown.
LevelModel* LevelData::GetLevel(std::int32_t levelId, std::int32_t modeId) {
    for (LevelMode& mode : Modes)
        if (static_cast<std::int32_t>(mode.Mode) == modeId)
            return mode.GetLevel(levelId);
    return nullptr;
}

// Compares ID where GetLevel compares Mode; the two agree for data accepted by ReadLevelData.
LevelMode* LevelData::GetMode(std::int32_t modeId) {
    for (LevelMode& mode : Modes)
        if (mode.ID == modeId)
            return &mode;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Reading authored JSON. Unknown keys are errors: a misspelt key would otherwise silently keep
// its default.

namespace {

using Json = nlohmann::json;

// Reads typed fields out of JSON and keeps a list of everything that is wrong. A missing optional
// key leaves the target as it was, so the defaults in the record types are the defaults of the
// file format. The field methods return nothing: callers carry on with the next field, and Finish
// decides at the end whether the value may be used.
class Reader {
public:
    explicit Reader(std::string file) : file(std::move(file)) {}

    std::vector<std::string> errors;

    // Builds one line from file, place and problem, such as "levels.json: /Modes/0/ID: is
    // required". An empty path means the root and is written as "/".
    void Error(const std::string& path, const std::string& problem) {
        errors.push_back(file + ": " + (path.empty() ? "/" : path) + ": " + problem);
    }

    bool Parse(const std::string& text, Json& out) {
        // The false turns off exceptions, so malformed text comes back as a discarded value, which
        // is tested next.
        out = Json::parse(text, nullptr, false);
        if (out.is_discarded()) {
            Error("", "not valid JSON");
            return false;
        }
        return true;
    }

    // Checks that `j` is an object whose keys are all in `allowed`.
    bool Object(const Json& j, const std::string& path, std::initializer_list<const char*> allowed) {
        // Only a value that is not an object gives false, since there are no fields to read from
        // it. An unknown key is recorded but still gives true, so the caller goes on and reports
        // the other problems of the same entry too.
        if (!j.is_object()) {
            Error(path, "must be an object");
            return false;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; }))
                Error(path + "/" + engine::EscapeForLog(it.key(), 64), "unknown key");
        }
        return true;
    }

    // The default range starts at 0, so negative numbers are refused unless the caller passes a
    // lower bound. A number written with a fraction, even 1.0, is not a whole number here.
    void Int(const Json& j, const char* key, std::int32_t& out, const std::string& path,
             bool required = false, std::int32_t low = 0,
             std::int32_t high = std::numeric_limits<std::int32_t>::max()) {
        if (!j.contains(key)) {
            if (required)
                Error(path + "/" + key, "is required");
            return;
        }
        const Json& v = j.at(key);
        // The range is checked in 64 bits before narrowing. 3000000000 is thus seen to be above
        // 2147483647 and reported, where a direct 32-bit read would have changed its value.
        if (!v.is_number_integer() || v.get<std::int64_t>() < low || v.get<std::int64_t>() > high) {
            Error(path + "/" + key,
                  "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
            return;
        }
        out = static_cast<std::int32_t>(v.get<std::int64_t>());
    }

    // Takes only true and false; 0, 1 and quoted words are errors.
    void Bool(const Json& j, const char* key, bool& out, const std::string& path) {
        if (!j.contains(key))
            return;
        if (!j.at(key).is_boolean()) {
            Error(path + "/" + key, "must be true or false");
            return;
        }
        out = j.at(key).get<bool>();
    }

    // Required means that the key must be present. An empty string still passes.
    void Text(const Json& j, const char* key, std::string& out, const std::string& path,
              bool required = false) {
        if (!j.contains(key)) {
            if (required)
                Error(path + "/" + key, "is required");
            return;
        }
        if (!j.at(key).is_string()) {
            Error(path + "/" + key, "must be text");
            return;
        }
        out = j.at(key).get<std::string>();
    }

    // A resource path inside content/: relative, no "..".
    void ResourcePath(const Json& j, const char* key, std::string& out, const std::string& path,
                      bool required = false) {
        // Reads the text first and then checks whatever out holds, so the check also covers a
        // default when the key is absent. Backslashes are refused as well, and ".." is refused
        // anywhere, even inside a file name such as "a..b.png".
        Text(j, key, out, path, required);
        if (!out.empty() && (out.front() == '/' || out.find("..") != std::string::npos ||
                             out.find('\\') != std::string::npos))
            Error(path + "/" + key, "must be a path inside the content folder");
    }

    // Names are matched by the Parse overload for the enum type, so a new enumerator can be used
    // in the files only once that function knows its name.
    template <class E>
    void Enum(const Json& j, const char* key, E& out, const std::string& path, bool required = false) {
        if (!j.contains(key)) {
            if (required)
                Error(path + "/" + key, "is required");
            return;
        }
        // The game:: prefix is needed: inside this class a plain Parse would find the member that
        // reads JSON text.
        if (!j.at(key).is_string() || !game::Parse(j.at(key).get<std::string>(), out))
            Error(path + "/" + key, "is not a known name");
    }

    // Whole numbers are accepted as well as fractions, so [1, 0, 0, 1] is a valid colour. All four
    // parts are required, alpha included.
    void Color(const Json& j, const char* key, RGBA& out, const std::string& path) {
        if (!j.contains(key))
            return;
        const Json& v = j.at(key);
        if (!v.is_array() || v.size() != 4 || !std::all_of(v.begin(), v.end(), [](const Json& c) {
                return c.is_number() && c.get<double>() >= 0 && c.get<double>() <= 1;
            })) {
            Error(path + "/" + key, "must be four numbers from 0 to 1 (r, g, b, a)");
            return;
        }
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
    }

    // The array at `key`, or nullptr after an error.
    const Json* Array(const Json& j, const char* key, const std::string& path) {
        // There is no optional form: a missing list is an error, while an empty one passes and is
        // left to later checks.
        if (!j.contains(key) || !j.at(key).is_array()) {
            Error(path + "/" + key, "must be a list");
            return nullptr;
        }
        return &j.at(key);
    }

    // Each ID must be its position plus one, which rules out gaps, duplicates and reordering in
    // one pass. For IDs 1, 3 the entry at position 1 is reported with 2 expected. Positions are
    // those in the kept list, so entries skipped for not being objects shift the ones after them.
    template <class Item> void IdsRunFromOne(const std::vector<Item>& items, const std::string& path) {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].ID != static_cast<std::int32_t>(i + 1))
                Error(path + "/" + std::to_string(i) + "/ID",
                      "IDs must run 1, 2, 3 ... in order; expected " + std::to_string(i + 1));
    }

private:
    std::string file;
};

// The last step of each Read function. It empties the reader's error list into the result and
// moves the value in only if there were no errors, so partly read data never leaves. Pass the
// value with std::move: an lvalue would make T a reference type.
template <class T> ContentResult<T> Finish(Reader& reader, T&& value) {
    ContentResult<T> result;
    result.errors = std::move(reader.errors);
    if (result.errors.empty())
        result.value = std::move(value);
    return result;
}

} // namespace

// The pattern shared by the list readers: parse, check the root's keys, walk the list, then check
// the IDs. A bike with faulty fields is still added, so that the entries after it are checked as
// well and the IDs keep their positions; the recorded error is what stops the data from being
// used.
ContentResult<CarData> ReadCarData(const std::string& fileName, const std::string& text) {
    Reader r(fileName);
    CarData data;
    Json root;
    if (r.Parse(text, root) && r.Object(root, "", {"listCars"})) {
        if (const Json* list = r.Array(root, "listCars", "")) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                const Json& j = (*list)[i];
                const std::string path = "/listCars/" + std::to_string(i);
                CarModel car;
                // The list of keys here and the reads below belong together: a new field needs
                // both, or its key is reported as unknown.
                if (!r.Object(j, path,
                              {"ID", "Name", "Unlock", "Price", "UnlockType", "Source", "CarGhost",
                               "BaseColor", "Thumb", "Description", "UnlockByAds", "PriceAds", "UnlockByCard",
                               "CardId", "PriceCard", "Mass"}))
                    continue;
                // IDs start at 1, which leaves 0 free to mean "none" in FirstUnlock.
                r.Int(j, "ID", car.ID, path, true, 1);
                r.Text(j, "Name", car.Name, path, true);
                r.Bool(j, "Unlock", car.Unlock, path);
                r.Int(j, "Price", car.Price, path);
                r.Enum(j, "UnlockType", car.UnlockType, path, true);
                r.ResourcePath(j, "Source", car.Source, path, true);
                r.ResourcePath(j, "CarGhost", car.CarGhost, path, true);
                // An ID in colors.json. Only its range can be checked here; LoadCatalogues checks
                // that the colour exists.
                r.Int(j, "BaseColor", car.BaseColor, path, true, 1);
                r.ResourcePath(j, "Thumb", car.Thumb, path);
                r.Text(j, "Description", car.Description, path);
                r.Bool(j, "UnlockByAds", car.UnlockByAds, path);
                r.Int(j, "PriceAds", car.PriceAds, path);
                r.Bool(j, "UnlockByCard", car.UnlockByCard, path);
                r.Int(j, "CardId", car.CardId, path);
                r.Int(j, "PriceCard", car.PriceCard, path);
                r.Int(j, "Mass", car.Mass, path);
                // A rule across three fields, so it comes after all of them are read. UnlockType
                // CARD with UnlockByCard true and PriceCard 0 still fails, as the price must be
                // above 0.
                if (car.UnlockType == PRICE_TYPE::CARD && (!car.UnlockByCard || car.PriceCard <= 0))
                    r.Error(path, "a CARD-priced bike needs UnlockByCard and a PriceCard above 0");
                data.listCars.push_back(std::move(car));
            }
            r.IdsRunFromOne(data.listCars, "/listCars");
        }
    }
    return Finish(r, std::move(data));
}

// One format serves all the customisation catalogues, from wheels to languages. The caller says
// which kind it expects, and that choice also selects the extra rules for wheels and cards.
ContentResult<CustomData> ReadCustomData(const std::string& fileName, const std::string& text,
                                         CUSTOM_TYPE expectedType) {
    Reader r(fileName);
    CustomData data;
    Json root;
    if (r.Parse(text, root) && r.Object(root, "", {"type", "listItems"})) {
        r.Enum(root, "type", data.type, "", true);
        // Catches a file whose content belongs to another catalogue, which would otherwise read
        // without complaint because the format is the same.
        if (data.type != expectedType)
            r.Error("/type", std::string("must be ") + ToString(expectedType));
        if (const Json* list = r.Array(root, "listItems", "")) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                const Json& j = (*list)[i];
                const std::string path = "/listItems/" + std::to_string(i);
                CustomModel item;
                // Comes from the caller, as entries have no Type key of their own; writing one
                // would be an unknown key.
                item.Type = expectedType;
                if (!r.Object(j, path,
                              {"ID", "Name", "Unlock", "Price", "UnlockType", "Description", "Mat", "Source",
                               "Thumb", "ColorCode", "UnlockByAds", "PriceAds", "UnlockByCard", "CardId",
                               "PriceCard", "TargetID", "TargetType"}))
                    continue;
                r.Int(j, "ID", item.ID, path, true, 1);
                r.Text(j, "Name", item.Name, path, true);
                r.Bool(j, "Unlock", item.Unlock, path);
                r.Int(j, "Price", item.Price, path);
                // Optional here, unlike for bikes: an item without it keeps the record's default.
                r.Enum(j, "UnlockType", item.UnlockType, path);
                r.Text(j, "Description", item.Description, path);
                r.ResourcePath(j, "Mat", item.Mat, path);
                r.ResourcePath(j, "Source", item.Source, path);
                r.ResourcePath(j, "Thumb", item.Thumb, path);
                r.Color(j, "ColorCode", item.ColorCode, path);
                r.Bool(j, "UnlockByAds", item.UnlockByAds, path);
                r.Int(j, "PriceAds", item.PriceAds, path);
                r.Bool(j, "UnlockByCard", item.UnlockByCard, path);
                r.Int(j, "CardId", item.CardId, path);
                r.Int(j, "PriceCard", item.PriceCard, path);
                r.Int(j, "TargetID", item.TargetID, path);
                r.Enum(j, "TargetType", item.TargetType, path);
                if (expectedType == CUSTOM_TYPE::WHEEL && item.UnlockType == PRICE_TYPE::CARD)
                    r.Error(path + "/UnlockType", "wheels cannot be CARD-priced: there are no wheel cards");
                if (item.UnlockType == PRICE_TYPE::CARD && (!item.UnlockByCard || item.PriceCard <= 0))
                    r.Error(path, "a CARD-priced item needs UnlockByCard and a PriceCard above 0");
                // Limits cards to the three target kinds that LoadCatalogues can look up. Its
                // targetExists accepts any other kind unchecked, so a kind added here needs a case
                // there too.
                if (expectedType == CUSTOM_TYPE::CARD &&
                    (item.TargetID <= 0 ||
                     (item.TargetType != REWARD_TYPE::CAR && item.TargetType != REWARD_TYPE::HELMET &&
                      item.TargetType != REWARD_TYPE::CHARACTER)))
                    r.Error(path, "a card needs a TargetID and a TargetType of CAR, HELMET or CHARACTER");
                data.listItems.push_back(std::move(item));
            }
            r.IdsRunFromOne(data.listItems, "/listItems");
        }
    }
    return Finish(r, std::move(data));
}

// Reads modes with their levels nested inside. Errors in a level carry the full path, such as
// /Modes/1/levels/0/Theme.
ContentResult<LevelData> ReadLevelData(const std::string& fileName, const std::string& text) {
    Reader r(fileName);
    LevelData data;
    Json root;
    if (r.Parse(text, root) && r.Object(root, "", {"Modes"})) {
        if (const Json* modes = r.Array(root, "Modes", "")) {
            std::set<int> seenModes;
            for (std::size_t m = 0; m < modes->size(); ++m) {
                const Json& jm = (*modes)[m];
                const std::string path = "/Modes/" + std::to_string(m);
                LevelMode mode;
                if (!r.Object(jm, path,
                              {"ID", "Name", "Unlock", "Thumb", "Price", "UnlockType", "Mode", "levels"}))
                    continue;
                // Mode IDs start at 0, unlike all other IDs in these files, because they equal the
                // value of the Mode enumerator.
                r.Int(jm, "ID", mode.ID, path, true, 0, 4);
                r.Text(jm, "Name", mode.Name, path, true);
                r.Bool(jm, "Unlock", mode.Unlock, path);
                r.ResourcePath(jm, "Thumb", mode.Thumb, path);
                r.Int(jm, "Price", mode.Price, path);
                r.Enum(jm, "UnlockType", mode.UnlockType, path, true);
                r.Enum(jm, "Mode", mode.Mode, path, true);
                // Look-ups go by ID in some places and by Mode in others; both must find the same mode.
                if (mode.ID != static_cast<std::int32_t>(mode.Mode))
                    r.Error(path + "/ID", std::string("must equal the value of Mode ") + ToString(mode.Mode));
                // insert reports false in second when the value was there already. With two
                // entries for one mode, the look-ups would only ever reach the first.
                if (!seenModes.insert(static_cast<int>(mode.Mode)).second)
                    r.Error(path + "/Mode", "appears twice");
                if (const Json* levels = r.Array(jm, "levels", path)) {
                    for (std::size_t l = 0; l < levels->size(); ++l) {
                        const Json& jl = (*levels)[l];
                        const std::string lp = path + "/levels/" + std::to_string(l);
                        LevelModel level;
                        // Taken from the enclosing mode, so Mode must have been read by now.
                        // UpdateFromSaveData matches saves on this value together with the level
                        // ID.
                        level.Mode = mode.Mode;
                        if (!r.Object(jl, lp,
                                      {"ID", "Name", "Unlock", "BaseGold", "BaseTime", "Theme", "TerrainData",
                                       "Scene"}))
                            continue;
                        r.Int(jl, "ID", level.ID, lp, true, 1);
                        r.Text(jl, "Name", level.Name, lp, true);
                        r.Bool(jl, "Unlock", level.Unlock, lp);
                        r.Int(jl, "BaseGold", level.BaseGold, lp, true);
                        // Must be at least 1, while BaseGold above may be 0.
                        r.Int(jl, "BaseTime", level.BaseTime, lp, true, 1);
                        r.Enum(jl, "Theme", level.Theme, lp, true);
                        r.ResourcePath(jl, "TerrainData", level.TerrainData, lp, true);
                        r.Text(jl, "Scene", level.Scene, lp);
                        mode.levels.push_back(std::move(level));
                    }
                    // Called for each mode separately, which is why level IDs start again at 1 in
                    // every mode.
                    r.IdsRunFromOne(mode.levels, path + "/levels");
                }
                data.Modes.push_back(std::move(mode));
            }
        }
    }
    return Finish(r, std::move(data));
}

// Shared by the daily, gacha and lucky reward tables; the expected type is checked against the one
// written in the file.
ContentResult<RewardData> ReadRewardData(const std::string& fileName, const std::string& text,
                                         REWARD_DATA_TYPE expectedType) {
    Reader r(fileName);
    RewardData data;
    Json root;
    if (r.Parse(text, root) && r.Object(root, "", {"type", "listItems"})) {
        r.Enum(root, "type", data.type, "", true);
        if (data.type != expectedType)
            r.Error("/type", "is not the expected kind of reward table");
        if (const Json* list = r.Array(root, "listItems", "")) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                const Json& j = (*list)[i];
                const std::string path = "/listItems/" + std::to_string(i);
                RewardModel reward;
                if (!r.Object(j, path,
                              {"ID", "TargetID", "Type", "TargetType", "Value", "Name", "Thumb", "Icon",
                               "Color", "IsFree"}))
                    continue;
                r.Int(j, "ID", reward.ID, path, true, 1);
                r.Int(j, "TargetID", reward.TargetID, path);
                r.Enum(j, "Type", reward.Type, path, true);
                r.Enum(j, "TargetType", reward.TargetType, path);
                // How it is used depends on Type: for a CAR reward it is a bike ID, which
                // LoadCatalogues checks against bikes.json. CARD rewards are looked up by
                // TargetType and TargetID instead.
                r.Int(j, "Value", reward.Value, path, true);
                r.Text(j, "Name", reward.Name, path);
                r.ResourcePath(j, "Thumb", reward.Thumb, path);
                r.ResourcePath(j, "Icon", reward.Icon, path);
                r.Color(j, "Color", reward.Color, path);
                r.Bool(j, "IsFree", reward.IsFree, path);
                data.listItems.push_back(std::move(reward));
            }
            r.IdsRunFromOne(data.listItems, "/listItems");
        }
    }
    return Finish(r, std::move(data));
}

// Every key is optional, so an empty object is valid and gives the default settings.
ContentResult<DataManagerConfig> ReadDataManagerConfig(const std::string& fileName, const std::string& text) {
    Reader r(fileName);
    DataManagerConfig config;
    Json root;
    if (r.Parse(text, root) &&
        r.Object(root, "",
                 {"AutoUnlockMode", "AF_Conversion", "DebugMode", "version", "appID_ios", "bundle_android",
                  "countryServiceUrl", "countryTimeoutSeconds", "storeDetailsUrl"})) {
        r.Bool(root, "AutoUnlockMode", config.AutoUnlockMode, "");
        r.Bool(root, "AF_Conversion", config.AF_Conversion, "");
        r.Bool(root, "DebugMode", config.DebugMode, "");
        r.Int(root, "version", config.version, "");
        r.Text(root, "appID_ios", config.appID_ios, "");
        r.Text(root, "bundle_android", config.bundle_android, "");
        r.Text(root, "countryServiceUrl", config.countryServiceUrl, "");
        const std::string& url = config.countryServiceUrl;
        if (!url.empty() && !engine::IsServiceUrlAllowed(url))
            r.Error("/countryServiceUrl",
                    "must be an https:// address (http:// only to this machine), or empty");
        r.Text(root, "storeDetailsUrl", config.storeDetailsUrl, "");
        const std::string& store = config.storeDetailsUrl;
        if (!store.empty() && !store.starts_with("https://") && !store.starts_with("http://"))
            r.Error("/storeDetailsUrl", "must be an http:// or https:// address, or empty");
        // Read by hand because Int takes whole numbers only and this may be a fraction. 2.5 and 30
        // pass; 0 and 30.5 do not.
        if (root.contains("countryTimeoutSeconds")) {
            const Json& t = root.at("countryTimeoutSeconds");
            if (!t.is_number() || t.get<double>() <= 0 || t.get<double>() > 30)
                r.Error("/countryTimeoutSeconds", "must be a number of seconds above 0 and at most 30");
            else
                config.countryTimeoutSeconds = t.get<double>();
        }
    }
    return Finish(r, std::move(config));
}

// Loads all the catalogues or none. A file that fails does not stop the ones after it, so the
// result lists the problems of all files together. Paths are relative to the given folder.
ContentResult<Catalogues> LoadCatalogues(const std::filesystem::path& folder) {
    ContentResult<Catalogues> result;
    Catalogues c;
    // Parsers differ in the type they return, hence the generic lambda. The target is replaced
    // only after a clean parse; otherwise it stays empty and the file's errors join the common
    // list.
    auto read = [&](const char* name, auto&& parse, auto& out) {
        const auto file = engine::ReadFileText(folder / name, engine::ReadCap::Catalogue);
        if (!file.Ok()) {
            result.errors.push_back(std::string(name) + ": cannot be read: " + file.result.message);
            return;
        }
        auto parsed = parse(name, file.value);
        if (parsed.Ok())
            out = std::move(*parsed.value);
        else
            result.errors.insert(result.errors.end(), parsed.errors.begin(), parsed.errors.end());
    };
    // ReadCustomData takes a third argument, but read calls its parser with name and text only.
    // This wraps the type into a function of those two; reward does the same for the reward
    // tables.
    auto custom = [](CUSTOM_TYPE type) {
        return [type](const std::string& n, const std::string& t) { return ReadCustomData(n, t, type); };
    };
    auto reward = [](REWARD_DATA_TYPE type) {
        return [type](const std::string& n, const std::string& t) { return ReadRewardData(n, t, type); };
    };
    read("bikes.json", ReadCarData, c.bikes);
    read("levels.json", ReadLevelData, c.levels);
    read("wheels.json", custom(CUSTOM_TYPE::WHEEL), c.wheels);
    read("decals.json", custom(CUSTOM_TYPE::DECAL), c.decals);
    read("volants.json", custom(CUSTOM_TYPE::VOLANT), c.volants);
    read("colors.json", custom(CUSTOM_TYPE::COLOR), c.colors);
    read("characters.json", custom(CUSTOM_TYPE::CHARACTER), c.characters);
    read("helmets.json", custom(CUSTOM_TYPE::HELMET), c.helmets);
    read("languages.json", custom(CUSTOM_TYPE::LANGUAGE), c.languages);
    read("moregames.json", custom(CUSTOM_TYPE::MORE_GAME), c.moreGames);
    read("cards.json", custom(CUSTOM_TYPE::CARD), c.cards);
    read("daily.json", reward(REWARD_DATA_TYPE::DAILY), c.daily);
    // This and the next three files share the GACHA type, so the type check cannot tell them
    // apart. The size and content rules further down are what set them off from each other.
    read("gacha.json", reward(REWARD_DATA_TYPE::GACHA), c.gacha);
    read("gacha-item.json", reward(REWARD_DATA_TYPE::GACHA), c.gachaItem);
    read("lucky-cards.json", reward(REWARD_DATA_TYPE::GACHA), c.luckyCards);
    read("lucky-board.json", reward(REWARD_DATA_TYPE::GACHA), c.board);

    // The checks between files need all of them in place. Had colors.json failed to load, its list
    // would be empty here and every bike would be reported for a missing colour, hiding the real
    // cause.
    if (result.errors.empty()) {
        // Cross-references between files.
        for (std::size_t i = 0; i < c.bikes.listCars.size(); ++i)
            if (!c.colors.Get(c.bikes.listCars[i].BaseColor))
                result.errors.push_back("bikes.json: /listCars/" + std::to_string(i) +
                                        "/BaseColor: no such colour in colors.json");
        // Looks a target up in the catalogue that belongs to its type. Types without a case have
        // nothing to look up and count as existing.
        auto targetExists = [&](REWARD_TYPE type, std::int32_t id) {
            switch (type) {
            case REWARD_TYPE::CAR:
                return c.bikes.Get(id) != nullptr;
            case REWARD_TYPE::HELMET:
                return c.helmets.Get(id) != nullptr;
            case REWARD_TYPE::CHARACTER:
                return c.characters.Get(id) != nullptr;
            default:
                return true;
            }
        };
        for (std::size_t i = 0; i < c.cards.listItems.size(); ++i) {
            const CustomModel& card = c.cards.listItems[i];
            if (!targetExists(card.TargetType, card.TargetID))
                result.errors.push_back("cards.json: /listItems/" + std::to_string(i) +
                                        "/TargetID: no such " + ToString(card.TargetType));
        }
        // Pairs each table with its file name so that one loop can check them all and still name
        // the right file in an error.
        const std::pair<const RewardData*, const char*> tables[] = {{&c.daily, "daily.json"},
                                                                    {&c.gacha, "gacha.json"},
                                                                    {&c.gachaItem, "gacha-item.json"},
                                                                    {&c.luckyCards, "lucky-cards.json"},
                                                                    {&c.board, "lucky-board.json"}};
        for (const auto& [table, file] : tables) {
            for (std::size_t i = 0; i < table->listItems.size(); ++i) {
                const RewardModel& rw = table->listItems[i];
                // A bike reward names the bike in Value, while a card reward names its target in
                // TargetID.
                if (rw.Type == REWARD_TYPE::CAR && !c.bikes.Get(rw.Value))
                    result.errors.push_back(std::string(file) + ": /listItems/" + std::to_string(i) +
                                            "/Value: no such bike");
                if (rw.Type == REWARD_TYPE::CARD && !targetExists(rw.TargetType, rw.TargetID))
                    result.errors.push_back(std::string(file) + ": /listItems/" + std::to_string(i) +
                                            "/TargetID: no such " + ToString(rw.TargetType));
            }
        }
        // More than six entries are allowed here, while the gacha wheel below must match its count
        // exactly.
        if (c.daily.listItems.size() < 6)
            result.errors.push_back("daily.json: /listItems: needs a reward for each of the days 1 to 6");
        if (c.gacha.listItems.size() != 11)
            result.errors.push_back("gacha.json: /listItems: the wheel has exactly 11 slots");
        // The item spin's wheel alternates six blueprints with five gold slots.
        bool itemGold = c.gachaItem.listItems.size() >= 5;
        // itemGold already holds the result of the size check, so a table of fewer than 5 entries
        // never enters the loop and is never indexed past its end. The loop stops at the first
        // entry that is not GOLD; entries after the fifth are not looked at.
        for (std::size_t i = 0; itemGold && i < 5; ++i)
            itemGold = c.gachaItem.listItems[i].Type == REWARD_TYPE::GOLD;
        if (!itemGold)
            result.errors.push_back(
                "gacha-item.json: /listItems: needs at least 5 entries, the first 5 GOLD");
        // Checks the kind of reward only; that the bike behind a card exists was checked in the
        // loop over all tables.
        for (std::size_t i = 0; i < c.luckyCards.listItems.size(); ++i) {
            const RewardModel& rw = c.luckyCards.listItems[i];
            if (rw.Type != REWARD_TYPE::GOLD &&
                !(rw.Type == REWARD_TYPE::CARD && rw.TargetType == REWARD_TYPE::CAR))
                result.errors.push_back("lucky-cards.json: /listItems/" + std::to_string(i) +
                                        "/Type: lucky cards give GOLD or bike CARDs only");
        }
        if (c.luckyCards.listItems.empty())
            result.errors.push_back("lucky-cards.json: /listItems: needs at least one reward");
        if (c.board.listItems.size() < 10)
            result.errors.push_back("lucky-board.json: /listItems: needs a reward for each of the 10 tiles");
    }
    // Tested again because the checks above may have added errors after every file had parsed
    // well.
    if (result.errors.empty())
        result.value = std::move(c);
    return result;
}

} // namespace game
