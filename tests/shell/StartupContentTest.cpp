/*
 * Loads the startup content from a temporary copy of the real folders, first untouched and then
 * with one file damaged at a time. The fixture makes the copy before each test, so a test can
 * overwrite or delete files and leave the shipped ones alone. Errors are matched by a piece of
 * their text, which pins the file name but leaves the rest of the wording free.
 */
#include "shell/StartupContent.h"

#include "engine/core/Resources.h"
#include "tests/engine/platform/TempFolder.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// A copy of the shipped content with one file replaced.
class StartupContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* part : {"catalogues", "themes"})
            std::filesystem::copy(engine::Resources::ContentRoot() / part, folder / part,
                                  std::filesystem::copy_options::recursive);
    }
    test::TempFolder folder;
};

TEST_F(StartupContentTest, TheShippedContentLoadsWithItsSwitches) {
    const StartupContent content = LoadStartupContent(folder.Path());
    ASSERT_TRUE(content.Ok()) << content.errors.front();
    EXPECT_FALSE(content.catalogues.levels.Modes.empty());
    EXPECT_EQ(content.config.version, 1);
    EXPECT_EQ(content.config.bundle_android, "com.crestline.moto");
}

TEST_F(StartupContentTest, ABrokenFileIsNamedWithItsProblem) {
    struct Case {
        const char* file;
        const char* bytes;
        const char* named;
    };
    // A lone brace is cut-off JSON, while the bikes and data-manager bytes parse well but hold the
    // wrong kind of value, so both sorts of failure must name the file.
    const Case cases[] = {
        {"catalogues/gacha.json", "{", "catalogues/gacha.json: "},
        {"catalogues/bikes.json", R"({"listCars":"none"})", "catalogues/bikes.json: "},
        {"catalogues/data-manager.json", "[1,2]", "catalogues/data-manager.json: "},
        {"themes/themes.json", "{", "themes.json: "},
    };
    // Each pass writes the original bytes back at its end, so the next one sees a single broken
    // file.
    for (const Case& c : cases) {
        const std::string original = test::ReadAll(folder / c.file);
        test::WriteRaw(folder / c.file, c.bytes);
        const StartupContent content = LoadStartupContent(folder.Path());
        ASSERT_FALSE(content.Ok()) << c.file;
        EXPECT_NE(content.errors.front().find(c.named), std::string::npos) << content.errors.front();
        test::WriteRaw(folder / c.file, original);
    }
    // Comes last because the file is not put back. Exactly one error also shows that every file
    // restored above loads again.
    std::filesystem::remove(folder / "catalogues/data-manager.json");
    const StartupContent missing = LoadStartupContent(folder.Path());
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_NE(missing.errors[0].find("data-manager.json: cannot be read"), std::string::npos);
}

} // namespace
} // namespace game
