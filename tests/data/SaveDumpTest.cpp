/*
 * Checks that a save file dumped as JSON shows the profile's values, and that an unreadable file
 * gives an error instead. The profile is written with WriteProfile into a temporary folder and
 * dumped from there, so writer and dump are covered together.
 */
#include "data/SaveDump.h"

#include "data/SaveFormat.h"
#include "tests/engine/platform/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace game {
namespace {

TEST(SaveDump, PrintsEveryFieldWithLists) {
    test::TempFolder folder;
    std::mt19937 random(5);
    PlayerModel p = PlayerModel::Create(DateTime::FromUtc(2026, 12, 23, 6, 40, 0), random);
    p.currentGold = 4321;
    // 41.5 and 40.25 are exact in binary, so BestTime can be compared for equality after the trip
    // through JSON text.
    p.levelData.push_back({3, 41.5f, 2, 40.25f, 3, false, true, LEVEL_MODE::RACE});
    p.listHelmet.push_back({2, true, 1, 4, false});
    const auto bytes = WriteProfile(p);
    test::WriteRaw(folder / "game.gd", std::string(bytes.begin(), bytes.end()));

    const SaveDumpResult dump = DumpSaveAsJson(folder / "game.gd");
    ASSERT_TRUE(dump.Ok()) << dump.error;
    const nlohmann::json j = nlohmann::json::parse(*dump.json);
    EXPECT_EQ(j.size(), 55u);
    EXPECT_EQ(j["remoteConfig"].size(), 25u);
    EXPECT_EQ(j["currentGold"], 4321);
    EXPECT_EQ(j["levelData"][0]["Mode"], "RACE");
    EXPECT_EQ(j["levelData"][0]["BestTime"], 40.25);
    EXPECT_EQ(j["listHelmet"][0]["Card"], 4);
    EXPECT_EQ(j["lastLogin"]["utc"], "2026-12-23 06:40:00");
    EXPECT_EQ(j["lastClaim"]["ticks"], 0);
    EXPECT_EQ(j["maxDaily"], 7);
}

TEST(SaveDump, UnreadableFilesGiveAMessageNamingTheFile) {
    test::TempFolder folder;
    test::WriteRaw(folder / "bad.gd", "nope");
    // One file exists but holds no save, the other does not exist; both must end in an error that
    // contains the path.
    for (const auto& path : {folder / "bad.gd", folder / "missing.gd"}) {
        const SaveDumpResult dump = DumpSaveAsJson(path);
        EXPECT_FALSE(dump.Ok());
        EXPECT_NE(dump.error.find(path.string()), std::string::npos) << dump.error;
    }
}

} // namespace
} // namespace game
