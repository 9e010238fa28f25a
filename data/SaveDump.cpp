/*
 * Turns a save file into indented JSON text. DumpSaveAsJson reads the bytes, ReadProfile decodes
 * them, and ProfileToJson builds an ordered tree with one helper for each nested shape and prints
 * it. The values shown are those after ReadProfile has brought them into range, so a damaged
 * number appears as its repaired value and not as it stood in the file. A result carries either
 * the JSON or an error text that begins with the path.
 */
#include "data/SaveDump.h"

#include "data/SaveFormat.h"
#include "engine/platform/Files.h"

#include <nlohmann/json.hpp>

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// Ticks and kind are printed as held in the record, so two dates that read alike as text can still
// be told apart.
Json Date(const DateTime& d) {
    return Json{{"ticks", d.ticks}, {"kind", d.kind}, {"utc", d.ToString()}};
}

Json Levels(const std::vector<LevelModelSave>& list) {
    // Starting from an explicit array makes an empty list print as []; a default-constructed Json
    // would stay null when nothing is pushed.
    Json out = Json::array();
    for (const LevelModelSave& l : list)
        out.push_back({{"ID", l.ID},
                       {"Time", l.Time},
                       {"Coin", l.Coin},
                       {"BestTime", l.BestTime},
                       {"Star", l.Star},
                       {"FirstTime", l.FirstTime},
                       {"Unlock", l.Unlock},
                       {"Mode", ToString(l.Mode)}});
    return out;
}

Json Cars(const std::vector<CarModelSave>& list) {
    Json out = Json::array();
    // The names in this list are typed by hand, so a member added to CarModelSave also needs a row
    // here to show up in the dump.
    for (const CarModelSave& c : list)
        out.push_back({{"ID", c.ID},
                       {"Ads", c.Ads},
                       {"Card", c.Card},
                       {"Unlock", c.Unlock},
                       {"Color", c.Color},
                       {"FreeLuckySpinCustom", c.FreeLuckySpinCustom}});
    return out;
}

// Serves six lists of the profile: characters, colours, volants, decals, wheels and helmets share
// the same record type.
Json Customs(const std::vector<CustomModelSave>& list) {
    Json out = Json::array();
    for (const CustomModelSave& c : list)
        out.push_back({{"ID", c.ID},
                       {"Unlock", c.Unlock},
                       {"Ads", c.Ads},
                       {"Card", c.Card},
                       {"FreeSpinCustom", c.FreeSpinCustom}});
    return out;
}

Json Remote(const RemoteConfig& r) {
    // The rows follow the order of the RemoteFields table in the save format, which makes a dump
    // easy to compare with the file. ordered_json keeps insertion order; the default json type
    // would sort the keys.
    return {{"Version", r.Version},
            {"ShowUMP", r.ShowUMP},
            {"RemoteAds", r.RemoteAds},
            {"MoreGame", r.MoreGame},
            {"ShowRemoveAds", r.ShowRemoveAds},
            {"ShowInter", r.ShowInter},
            {"UseAdmobInter", r.UseAdmobInter},
            {"UseAdmobReward", r.UseAdmobReward},
            {"UseAdmobBanner", r.UseAdmobBanner},
            {"UseAdmobMrec", r.UseAdmobMrec},
            {"UseAdmobInterSplash", r.UseAdmobInterSplash},
            {"UseOpenAd", r.UseOpenAd},
            {"TimeLoadBanner", r.TimeLoadBanner},
            {"TimeLoadNative", r.TimeLoadNative},
            {"BannerSizeScale", r.BannerSizeScale},
            {"BannerSize", r.BannerSize},
            {"DecreaseNativeBanner", r.DecreaseNativeBanner},
            {"TimeLoadInter", r.TimeLoadInter},
            {"InterStartLevel", r.InterStartLevel},
            {"InterStartFromLevel", r.InterStartFromLevel},
            {"DurationBetweenAds", r.DurationBetweenAds},
            {"TimeFirstInter", r.TimeFirstInter},
            {"TimeLoadOpenAds", r.TimeLoadOpenAds},
            {"TimeAutoCloseAge", r.TimeAutoCloseAge},
            {"TimeShowCloseAge", r.TimeShowCloseAge}};
}

} // namespace

std::string ProfileToJson(const PlayerModel& p) {
    // Both drive settings are printed as words with a fallback: a driveDirect other than Right
    // prints "Left", and a driveType that is neither Tilt nor Button prints "Steer". A profile
    // that came through ReadProfile has had out-of-range values replaced already, so the fallback
    // stands for the real Left and Steer there.
    Json j = {{"name", p.name},
              {"organic", p.organic},
              {"age", p.age},
              {"country", p.country},
              {"sound", p.sound},
              {"music", p.music},
              {"quality", p.quality},
              {"vibrate", p.vibrate},
              {"driveDirect", p.driveDirect == DriveDirect::Right ? "Right" : "Left"},
              {"driveType", p.driveType == DriveMobile::Tilt     ? "Tilt"
                            : p.driveType == DriveMobile::Button ? "Button"
                                                                 : "Steer"},
              {"currentGold", p.currentGold},
              {"currentGem", p.currentGem},
              {"currentCar", p.currentCar},
              {"currentChar", p.currentChar},
              {"currentHelmet", p.currentHelmet},
              {"currentLevel", p.currentLevel},
              {"currentMode", p.currentMode},
              {"currentWheel", p.currentWheel},
              {"currentDecal", p.currentDecal},
              {"currentColor", p.currentColor},
              {"currentVolant", p.currentVolant},
              {"dayLogin", p.dayLogin},
              {"dailyReward", p.dailyReward},
              {"dailyRewardShow", p.dailyRewardShow},
              {"dailyGacha", p.dailyGacha},
              {"dailySpin", p.dailySpin},
              {"lastLogin", Date(p.lastLogin)},
              {"lastClaim", Date(p.lastClaim)},
              {"chooseAge", p.chooseAge},
              {"chooseLang", p.chooseLang},
              {"showRate", p.showRate},
              {"vip", p.vip},
              {"subscriber", p.subscriber},
              {"removeAds", p.removeAds},
              {"completeCount", p.completeCount},
              {"spinCount", p.spinCount},
              {"gachaCount", p.gachaCount},
              {"failCount", p.failCount},
              {"levelData", Levels(p.levelData)},
              {"listCar", Cars(p.listCar)},
              {"listChar", Customs(p.listChar)},
              {"listColor", Customs(p.listColor)},
              {"listVolant", Customs(p.listVolant)},
              {"listDecal", Customs(p.listDecal)},
              {"listWheel", Customs(p.listWheel)},
              {"listHelmet", Customs(p.listHelmet)},
              {"remoteConfig", Remote(p.remoteConfig)},
              {"maxDaily", p.maxDaily},
              {"magnet", p.magnet},
              {"nitro", p.nitro},
              {"multiCoin", p.multiCoin},
              {"trialCar", p.trialCar},
              {"version", p.version},
              {"CoinFlip", p.CoinFlip},
              {"freeCoin", p.freeCoin}};
    // Text from a save may not be valid UTF-8 in every field the dump shows; replace, never throw.
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

SaveDumpResult DumpSaveAsJson(const std::filesystem::path& path) {
    SaveDumpResult result;
    // The size limit is handed to the read itself, so a file that is far too large is refused here
    // and does not reach the parser.
    const auto bytes = engine::Files::ReadBinary(path, MaxSaveFileBytes);
    if (!bytes.Ok()) {
        result.error = path.string() + ": " + bytes.result.message;
        return result;
    }
    const ProfileReadResult read = ReadProfile(bytes.value);
    // There are two ways to have no profile: the parse failed and left a message, or the file is
    // well formed but its root id is 0, which leaves the message empty. The second case gets its
    // own wording below.
    if (!read.Ok()) {
        result.error = path.string() + ": not a readable save file: " +
                       (read.error.empty() ? std::string("it holds no profile") : read.error);
        return result;
    }
    // The profile may be dereferenced only after the check above; notes about repaired values stay
    // in read and are not part of the dump.
    result.json = ProfileToJson(*read.profile);
    return result;
}

} // namespace game
