/*
 * Follows an install's conversion text through a boot into the profile's organic flag and a
 * reported event, checks how callback text becomes a map, and scans the log for the developer key.
 * The profile tests boot a shell world without a level and wait for the garage, since the
 * conversion is handled along the way. The recording analytics service is installed before the
 * main scene loads, so that events sent during the boot land in it.
 */
#include "analytics/AFConversion.h"
#include "data/DataManager.h"
#include "data/SaveFormat.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "sdk/FileAttribution.h"
#include "tests/analytics/AnalyticsTestKit.h"
#include "tests/shell/ShellTestWorld.h"

#include <gtest/gtest.h>

namespace {

struct Attributed {
    Attributed(std::string conversion, bool allowed) {
        shelltest::ShellWorldDef def;
        def.level = false;
        def.analytics.attribution.conversionData = std::move(conversion);
        game = std::make_unique<shelltest::ShellTestWorld>(def);
        events = &sdktest::Install(*game->world, std::make_unique<sdktest::AnalyticsLog>());
        game->LoadMainScene();
        // The permission is set between loading the scene and running the loop: the DataManager
        // has to exist, and the boot has yet to reach the garage.
        game::DataManager::Instance()->AF_Conversion = allowed;
        EXPECT_TRUE(game->RunUntil([this] { return game->GarageShown(); }, 20.0));
        game->Step(2);
    }
    std::unique_ptr<shelltest::ShellTestWorld> game;
    sdktest::AnalyticsLog* events = nullptr;
};

} // namespace

TEST(AFConversion, TheInstallStatusMarksTheProfileOrganicInAnyCaseAndReportsIt) {
    struct Case {
        const char* data;
        bool allowed;
        bool organic;
        std::vector<std::string> reported;
    };
    // The status matches in any letter case. A missing, null or numeric status, or text that isn't
    // JSON, reports neither event and leaves the flag off, as does a valid Organic when the
    // profile disallows it.
    const std::vector<Case> cases = {
        {R"({"af_status":"Organic"})", true, true, {"User_Organic"}},
        {R"({"af_status":"oRGANIC","media_source":"x"})", true, true, {"User_Organic"}},
        {R"({"af_status":"Non-organic"})", true, false, {"User_Acquire"}},
        {R"({"media_source":"x"})", true, false, {}},
        {R"({"af_status":null})", true, false, {}},
        {R"({"af_status":5})", true, false, {}},
        {R"(not json)", true, false, {}},
        {R"({"af_status":"Organic"})", false, false, {}},
        {"", true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.data) + (c.allowed ? "" : " (not allowed)"));
        engine::LogCapture quiet;
        Attributed run(c.data, c.allowed);
        EXPECT_EQ(game::DataManager::Instance()->_player.organic, c.organic);
        std::vector<std::string> reported;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that passes over other events of the boot.
        for (const std::string& e : run.events->events)
            if (e.rfind("User_", 0) == 0)
                reported.push_back(e);
        EXPECT_EQ(reported, c.reported);
    }
}

TEST(AFConversion, TheOrganicFlagIsOnDiskAsSoonAsItIsSet) {
    Attributed run(R"({"af_status":"organic"})", true);
    game::DataManager* dm = game::DataManager::Instance();
    // The flush comes before the read, so the check below is of the bytes on disk and not of the
    // profile in memory.
    dm->FlushSaves();
    const auto bytes = engine::ReadFileBytes(dm->SavePath(), 1 << 24);
    ASSERT_TRUE(bytes.Ok());
    const game::ProfileReadResult saved = game::ReadProfile(bytes.value);
    ASSERT_TRUE(saved.profile.has_value());
    EXPECT_TRUE(saved.profile->organic);
}

TEST(FileAttribution, CallbackTextsBecomeTextMapsAndAnythingElseAnEmptyOne) {
    using M = std::map<std::string, std::string>;
    // Numbers and booleans become their text, a nested object its compact JSON, and a null is
    // dropped: five keys go in, four come out.
    EXPECT_EQ(sdk::FileAttribution::CallbackStringToMap(R"({"a":"x","n":5,"b":true,"z":null,"o":{"k":1}})"),
              (M{{"a", "x"}, {"n", "5"}, {"b", "true"}, {"o", R"({"k":1})"}}));
    EXPECT_TRUE(sdk::FileAttribution::CallbackStringToMap("[1]").empty());
    EXPECT_TRUE(sdk::FileAttribution::CallbackStringToMap("{").empty());
    // This is a well-formed object, but at 20,008 characters it is refused for its length.
    EXPECT_TRUE(
        sdk::FileAttribution::CallbackStringToMap(R"({"a":")" + std::string(20000, 'x') + "\"}").empty());
}

TEST(AFConversion, TheDeveloperKeyNeverReachesTheLog) {
    engine::Log::SetVerbose(true);
    engine::LogCapture log;
    {
        // The world lives in an inner scope, so lines written while it shuts down are captured
        // before the log is searched.
        shelltest::ShellWorldDef def;
        def.level = false;
        def.analytics.attribution.devKey = "KEY-7f3a9c-SECRET";
        def.analytics.attribution.appID = "com.crestline.moto";
        def.analytics.attribution.isDebug = true;
        def.analytics.attribution.conversionData = R"({"af_status":"Organic","dev":"x"})";
        shelltest::ShellTestWorld game(def);
        game.LoadMainScene();
        ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 20.0));
    }
    engine::Log::SetVerbose(false);
    EXPECT_TRUE(log.Contains("[Attribution] Init: app com.crestline.moto, developer key set"));
    EXPECT_TRUE(log.Contains("didReceiveConversionData"));
    // Looking for a fragment from the middle of the key also catches a line that shows just part
    // of it.
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("7f3a9c"), std::string::npos) << line;
}
