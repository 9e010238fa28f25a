/*
 * Checks how a bike's feel is read from JSON, first through the parser alone and then through the
 * loader that works on files. The parser gives back either a config or an error text that names
 * the file and the trouble. The loader returns a config even when the file is broken or absent,
 * and reports the problem in the log instead, so these tests capture the log before they load.
 */
#include "packages/bike/BikeConfig.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

using namespace packages::bike;

TEST(BikeConfig, ReadsEveryMemberAndKeepsDefaultsForTheRest) {
    auto result = ParseBikeConfig(R"({"id": 4, "name": "Mule", "maxSpeed": 15.5, "motorTorque": 300,
                                      "suspensionDamping": 0})",
                                  "mule.json");
    ASSERT_TRUE(result.config) << result.error;
    EXPECT_EQ(result.config->id, 4);
    EXPECT_EQ(result.config->name, "Mule");
    EXPECT_FLOAT_EQ(result.config->maxSpeed, 15.5f);
    EXPECT_FLOAT_EQ(result.config->motorTorque, 300.0f);
    // A zero that is written down must be kept and not be taken for a missing member.
    EXPECT_FLOAT_EQ(result.config->suspensionDamping, 0.0f);
    EXPECT_FLOAT_EQ(result.config->wheelRadius, BikeConfig{}.wheelRadius);
}

TEST(BikeConfig, RejectsWhatItDoesNotUnderstand) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    // Each text is paired with a part of the message it must cause. The last one is turned down
    // for its chassis length, which is judged as too long and not as an unreadable number.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"[1, 2]", "expected an object"},
        {R"({"maxSpeed": 16, "turbo": true})", "turbo: unknown member"},
        {R"({"maxSpeed": "fast"})", "maxSpeed: expected a number"},
        {R"({"maxSpeed": 1e9})", "maxSpeed: expected a number from 1 to 60"},
        {R"({"wheelRadius": -0.3})", "wheelRadius: expected a number"},
        {R"({"id": 2.5})", "id: expected an integer"},
        {R"({"id": 0})", "id: expected an integer"},
        {R"({"name": 7})", "name: expected a text"},
        {R"({"wheelBase": 0.6, "wheelRadius": 0.15, "chassisLength": 2.5})", "chassisLength: longer"},
    };
    for (const Case& c : cases) {
        auto result = ParseBikeConfig(c.text, "bad.json");
        EXPECT_FALSE(result.config) << c.text;
        EXPECT_NE(result.error.find("bad.json"), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.mentions), std::string::npos) << c.text << " -> " << result.error;
    }
}

TEST(BikeConfig, BrokenOrMissingFileFallsBackToTheDefaultFeel) {
    // The process id in the name keeps test runs at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("bike-config-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "bikes");
    std::ofstream(dir / "bikes" / "2.json") << R"({"maxSpeed": "fast"})";
    engine::LogCapture log;
    BikeConfig broken = LoadBikeConfig(2, dir.string());
    BikeConfig missing = LoadBikeConfig(3, dir.string());
    // The id comes from the request, so it is right even when nothing could be read from the file.
    EXPECT_EQ(broken.id, 2);
    EXPECT_EQ(missing.id, 3);
    EXPECT_FLOAT_EQ(broken.maxSpeed, BikeConfig{}.maxSpeed);
    EXPECT_TRUE(log.Contains("maxSpeed: expected a number"));
    EXPECT_TRUE(log.Contains("No feel file"));
    std::filesystem::remove_all(dir);
}

TEST(BikeConfig, ShippedBikesAllLoadAndFeelDifferent) {
    engine::LogCapture log;
    std::set<std::pair<float, float>> feels;
    for (int id = 1; id <= 8; ++id) {
        BikeConfig c = LoadBikeConfig(id, engine::Resources::ContentRoot().string());
        EXPECT_EQ(c.id, id);
        EXPECT_NE(c.name, BikeConfig{}.name) << id;
        // Equal pairs collapse in the set, so a size of 8 means that no two bikes share both top
        // speed and torque.
        feels.insert({c.maxSpeed, c.motorTorque});
    }
    // The streamed part is evaluated only when the check fails, and then the log has at least one
    // line for front() to return.
    EXPECT_FALSE(log.Contains("[Bike]")) << log.Lines().front();
    EXPECT_EQ(feels.size(), 8u);
}
