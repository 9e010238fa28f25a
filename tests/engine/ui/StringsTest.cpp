/*
 * Checks how texts are found by key and language, from files on disk and from entries set in code.
 * Each folder under the root is a language, and the files in it together form that language's
 * table. A lookup tries the current language, then English, then returns the key itself, and
 * placeholders are filled from the given arguments. Labels that hold a key follow a language
 * switch.
 */
#include "engine/ui/Strings.h"

#include "UITestWorld.h"
#include "engine/core/Log.h"
#include "engine/ui/Label.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Builds a folder of text files for one test and removes it afterwards. The path uses the name of
// the running test, so it can only be created inside a test body.
struct TempTexts {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("crestline-strings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run may have left behind if it ended before the destructor.
    TempTexts() { std::filesystem::remove_all(root); }
    ~TempTexts() { std::filesystem::remove_all(root); }
    void Write(const std::string& relative, const std::string& body) {
        std::filesystem::create_directories((root / relative).parent_path());
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before a test loads it.
        std::ofstream(root / relative) << body;
    }
};

} // namespace

TEST(Strings, LooksUpByLanguageFallsBackToEnglishOnceLoggedAndFillsPlaceholders) {
    TempTexts files;
    files.Write("en/garage.json", R"({"garage.drive": "DRIVE", "garage.unlock": "Unlock at level {level}"})");
    files.Write("en/level.json", R"({"level.pause": "PAUSED"})");
    files.Write("de/garage.json", R"({"garage.drive": "FAHREN", "garage.unlock": "Ab Level {level}"})");
    files.Write("fr/garage.json", R"({"garage.drive": "ROULER"})");
    World world;
    Strings& strings = Strings::Of(world);
    ASSERT_TRUE(strings.Load(files.root));
    EXPECT_EQ(strings.Languages(), (std::vector<std::string>{"de", "en", "fr"}));
    // No language has been chosen yet, and the answer is English although "de" sorts first.
    EXPECT_EQ(strings.Get("garage.unlock", {{"level", "20"}}), "Unlock at level 20");

    ASSERT_TRUE(strings.SetLanguage("de"));
    EXPECT_EQ(Tr(world, "garage.drive"), "FAHREN");
    EXPECT_EQ(Tr(world, "garage.unlock", {{"level", "7"}}), "Ab Level 7");
    LogCapture log;
    EXPECT_EQ(Tr(world, "level.pause"), "PAUSED");
    EXPECT_EQ(Tr(world, "level.pause"), "PAUSED");
    // Two lookups, one message: the gap is reported once for each key and language.
    EXPECT_EQ(log.Count("\"level.pause\" has no de text"), 1);
    EXPECT_EQ(Tr(world, "nowhere.key"), "nowhere.key");
    EXPECT_EQ(log.Count("No text for \"nowhere.key\""), 1);

    EXPECT_FALSE(strings.SetLanguage("xx"));
    // A refused switch leaves the current language as it was.
    EXPECT_EQ(strings.Language(), "de");
    // Another language that lacks the same text reports it too.
    ASSERT_TRUE(strings.SetLanguage("fr"));
    EXPECT_EQ(Tr(world, "level.pause"), "PAUSED");
    EXPECT_EQ(log.Count("\"level.pause\" has no fr text"), 1);
}

TEST(Strings, DamagedFilesAndDuplicateKeysAreLoggedAndSkipped) {
    TempTexts files;
    files.Write("en/a.json", R"({"a.one": "One", "a.num": 5})");
    files.Write("en/b.json", R"({"a.one": "Again"})");
    files.Write("en/c.json", "[not json");
    World world;
    LogCapture log;
    ASSERT_TRUE(Strings::Of(world).Load(files.root));
    // The first text read for a key stays: a.json gives "One" and the "Again" in b.json is
    // dropped. The number beside it costs only its own entry, not the whole file.
    EXPECT_EQ(Tr(world, "a.one"), "One");
    EXPECT_TRUE(log.Contains("\"a.num\" is not a text"));
    EXPECT_TRUE(log.Contains("\"a.one\" is given twice"));
    EXPECT_TRUE(log.Contains("en/c.json: not a JSON object of texts"));
}

TEST(Strings, FillTextLeavesUnknownAndUnclosedPlaceholders) {
    EXPECT_EQ(FillText("{a} and {b} and {c", {{"a", "1"}}), "1 and {b} and {c");
    EXPECT_EQ(FillText("{a}{a}", {{"a", "x"}}), "xx");
}

TEST(Strings, KeyedLabelsFollowALanguageSwitchAndPlainTextDropsTheKey) {
    uitest::UITestWorld ui;
    Strings& strings = Strings::Of(ui.world);
    strings.Set("en", "hud.gold", "{n} gold");
    strings.Set("fr", "hud.gold", "{n} or");
    auto* label = ui.world.CreateObject("Gold", ui.canvasObject)->AddComponent<Label>();
    label->SetTextKey("hud.gold", {{"n", "1,200"}});
    EXPECT_EQ(label->Text(), "1,200 gold");
    strings.SetLanguage("fr");
    // The label keeps its key and arguments, so the switch fills the French text with the same
    // 1,200.
    EXPECT_EQ(label->Text(), "1,200 or");
    label->SetText("Ada");
    strings.SetLanguage("en");
    EXPECT_EQ(label->Text(), "Ada");
    EXPECT_TRUE(label->TextKey().empty());
}
