/*
 * Flattens a PlayerModel into text, one key=value line per field, so that two profiles can be
 * compared as plain strings. DumpProfile writes the scalar fields, then the lists, then the remote
 * config and the remaining counters. Small local helpers fix how each kind of value is spelled,
 * and floats go through DumpFloat. Key names, their order and these spellings together form the
 * format, so a change to any of them breaks comparison with text made elsewhere.
 */
#pragma once

// The same line-per-field text the Mono peer prints, so profiles can be compared across both sides.

#include "data/Model.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

namespace game::testing {

// Prints the raw bits instead of a decimal, so equality means bit-identical: 1.0f gives
// f:3f800000, and 0.0f and -0.0f differ. Stream output would round to six significant digits and
// hide small differences. The memcpy reads the bits without breaking aliasing rules.
inline std::string DumpFloat(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    // The text needs 11 bytes: "f:", eight hex digits and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "f:%08x", bits);
    return text;
}

inline std::string DumpProfile(const PlayerModel& m) {
    std::ostringstream o;
    auto L = [&](const std::string& k, const auto& v) { o << k << '=' << v << '\n'; };
    auto B = [](bool b) { return b ? "1" : "0"; };
    // The prefix keeps an empty string visible, as in "country=s:". Nothing is escaped, so a line
    // break inside a string would split its line.
    auto S = [](const std::string& s) { return "s:" + s; };
    // The kind is written beside the ticks, so two dates with equal ticks but different kinds do
    // not compare as equal.
    auto D = [](const DateTime& d) { return std::to_string(d.ticks) + ":" + std::to_string(d.kind); };
    // Shared by the six lists of CustomModelSave. A listChar with one entry gives
    // listChar.count=1, followed by listChar[0].ID and the entry's other fields.
    auto custom = [&](const std::string& n, const std::vector<CustomModelSave>& l) {
        // The count comes first, so an empty list still leaves a line and a length mismatch shows
        // before any entry.
        L(n + ".count", l.size());
        for (std::size_t i = 0; i < l.size(); ++i) {
            const std::string p = n + "[" + std::to_string(i) + "].";
            L(p + "ID", l[i].ID);
            L(p + "Unlock", B(l[i].Unlock));
            L(p + "Ads", l[i].Ads);
            L(p + "Card", l[i].Card);
            L(p + "FreeSpinCustom", B(l[i].FreeSpinCustom));
        }
    };
    // The call order from here on is the output order. Moving a line makes two dumps differ even
    // when their values agree.
    L("name", S(m.name));
    L("organic", B(m.organic));
    L("age", m.age);
    L("country", S(m.country));
    L("sound", DumpFloat(m.sound));
    L("music", DumpFloat(m.music));
    L("quality", m.quality);
    L("vibrate", B(m.vibrate));
    // The casts print the drive settings as numbers, so the text does not depend on enum names.
    L("driveDirect", static_cast<int>(m.driveDirect));
    L("driveType", static_cast<int>(m.driveType));
    L("currentGold", m.currentGold);
    L("currentGem", m.currentGem);
    L("currentCar", m.currentCar);
    L("currentChar", m.currentChar);
    L("currentHelmet", m.currentHelmet);
    L("currentLevel", m.currentLevel);
    L("currentMode", m.currentMode);
    L("currentWheel", m.currentWheel);
    L("currentDecal", m.currentDecal);
    L("currentColor", m.currentColor);
    L("currentVolant", m.currentVolant);
    L("dayLogin", m.dayLogin);
    L("dailyReward", B(m.dailyReward));
    L("dailyRewardShow", B(m.dailyRewardShow));
    L("dailyGacha", m.dailyGacha);
    L("dailySpin", m.dailySpin);
    L("lastLogin", D(m.lastLogin));
    L("lastClaim", D(m.lastClaim));
    L("chooseAge", B(m.chooseAge));
    L("chooseLang", B(m.chooseLang));
    L("showRate", B(m.showRate));
    L("vip", B(m.vip));
    L("subscriber", B(m.subscriber));
    L("removeAds", B(m.removeAds));
    L("completeCount", m.completeCount);
    L("spinCount", m.spinCount);
    L("gachaCount", m.gachaCount);
    L("failCount", m.failCount);
    L("levelData.count", m.levelData.size());
    for (std::size_t i = 0; i < m.levelData.size(); ++i) {
        const auto& l = m.levelData[i];
        const std::string p = "levelData[" + std::to_string(i) + "].";
        L(p + "ID", l.ID);
        L(p + "Time", DumpFloat(l.Time));
        L(p + "Coin", l.Coin);
        L(p + "BestTime", DumpFloat(l.BestTime));
        L(p + "Star", l.Star);
        L(p + "FirstTime", B(l.FirstTime));
        L(p + "Unlock", B(l.Unlock));
        // The mode is written as its number, so renumbering LEVEL_MODE changes the dump.
        L(p + "Mode", static_cast<int>(l.Mode));
    }
    L("listCar.count", m.listCar.size());
    // Cars need their own loop because their entries carry Color and FreeLuckySpinCustom, which
    // the shared helper does not write.
    for (std::size_t i = 0; i < m.listCar.size(); ++i) {
        const auto& c = m.listCar[i];
        const std::string p = "listCar[" + std::to_string(i) + "].";
        L(p + "ID", c.ID);
        L(p + "Ads", c.Ads);
        L(p + "Card", c.Card);
        L(p + "Unlock", B(c.Unlock));
        L(p + "Color", c.Color);
        L(p + "FreeLuckySpinCustom", B(c.FreeLuckySpinCustom));
    }
    custom("listChar", m.listChar);
    custom("listColor", m.listColor);
    custom("listVolant", m.listVolant);
    custom("listDecal", m.listDecal);
    custom("listWheel", m.listWheel);
    custom("listHelmet", m.listHelmet);
    // Config keys have no prefix and share one namespace with the player's fields. "Version" here
    // and "version" near the end differ only in case, so keys must be compared case-sensitively.
    const RemoteConfig& r = m.remoteConfig;
    L("Version", S(r.Version));
    L("ShowUMP", B(r.ShowUMP));
    L("RemoteAds", B(r.RemoteAds));
    L("MoreGame", B(r.MoreGame));
    L("ShowRemoveAds", r.ShowRemoveAds);
    L("ShowInter", B(r.ShowInter));
    L("UseAdmobInter", B(r.UseAdmobInter));
    L("UseAdmobReward", B(r.UseAdmobReward));
    L("UseAdmobBanner", B(r.UseAdmobBanner));
    L("UseAdmobMrec", B(r.UseAdmobMrec));
    L("UseAdmobInterSplash", B(r.UseAdmobInterSplash));
    L("UseOpenAd", B(r.UseOpenAd));
    L("TimeLoadBanner", DumpFloat(r.TimeLoadBanner));
    L("TimeLoadNative", DumpFloat(r.TimeLoadNative));
    L("BannerSizeScale", DumpFloat(r.BannerSizeScale));
    L("BannerSize", r.BannerSize);
    L("DecreaseNativeBanner", B(r.DecreaseNativeBanner));
    L("TimeLoadInter", DumpFloat(r.TimeLoadInter));
    L("InterStartLevel", B(r.InterStartLevel));
    L("InterStartFromLevel", r.InterStartFromLevel);
    L("DurationBetweenAds", DumpFloat(r.DurationBetweenAds));
    L("TimeFirstInter", DumpFloat(r.TimeFirstInter));
    L("TimeLoadOpenAds", DumpFloat(r.TimeLoadOpenAds));
    L("TimeAutoCloseAge", DumpFloat(r.TimeAutoCloseAge));
    L("TimeShowCloseAge", DumpFloat(r.TimeShowCloseAge));
    // Back to the player's own fields, which follow the config in the format.
    L("maxDaily", m.maxDaily);
    L("magnet", m.magnet);
    L("nitro", m.nitro);
    L("multiCoin", m.multiCoin);
    L("trialCar", m.trialCar);
    L("version", m.version);
    L("CoinFlip", m.CoinFlip);
    L("freeCoin", m.freeCoin);
    // Each line, the last one included, ends in a newline.
    return o.str();
}

} // namespace game::testing
