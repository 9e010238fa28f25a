/*
 * Exercises the key and value store that is kept as a JSON file. Setters change only memory and
 * mark the object dirty; Save writes the file, and constructing another Settings on the same path
 * reads it back, which is how the tests see what really reached the disk. A file that cannot be
 * understood is moved aside under a new name and the store starts empty. Shared ties one instance
 * to the current data folder.
 */
#include "engine/platform/Settings.h"

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "tests/engine/platform/TempFolder.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using engine::Settings;

// Collects the files set aside by Settings, matching on the start of the name because the ending
// varies. Folder listings have no fixed order, so callers that compare several copies must sort
// them.
std::vector<std::filesystem::path> CorruptCopies(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind("settings.json.corrupt-", 0) == 0)
            found.push_back(entry.path());
    return found;
}

TEST(Settings, ValuesSurviveSaveAndReload) {
    test::TempFolder dir;
    auto file = dir / "settings.json";
    {
        Settings settings(file);
        settings.SetInt("ConsentStatus", 2);
        settings.SetFloat("MusicVolume", 0.35f);
        settings.SetString("Language", "de");
        // Quotes, the backslash and the line break need escaping in JSON, and the ß takes more
        // than one byte in UTF-8.
        settings.SetString("Unicode", "Straße \"quoted\" \\ \n");
        settings.SetInt("Min", std::numeric_limits<int>::min());
        ASSERT_TRUE(settings.Save().Ok());
        EXPECT_FALSE(settings.Dirty());
    }
    Settings reloaded(file);
    EXPECT_EQ(reloaded.GetInt("ConsentStatus"), 2);
    // An exact comparison is intended: 0.35 has no exact binary form, so the file must hold enough
    // digits to give back the same float.
    EXPECT_EQ(reloaded.GetFloat("MusicVolume"), 0.35f);
    EXPECT_EQ(reloaded.GetString("Language"), "de");
    EXPECT_EQ(reloaded.GetString("Unicode"), "Straße \"quoted\" \\ \n");
    EXPECT_EQ(reloaded.GetInt("Min"), std::numeric_limits<int>::min());
}

TEST(Settings, TypedGettersFallBackForMissingOrOtherTypedKeys) {
    test::TempFolder dir;
    Settings settings(dir / "settings.json");
    settings.SetString("Name", "rider");

    EXPECT_EQ(settings.GetInt("Missing", 7), 7);
    EXPECT_EQ(settings.GetInt("Name", 7), 7) << "a text is not a number";
    EXPECT_EQ(settings.GetFloat("Name", 1.5f), 1.5f);
    EXPECT_EQ(settings.GetString("Missing", "none"), "none");

    // A key has one value of one type. Storing an int drops the text, so the text getter then
    // returns its fallback.
    settings.SetInt("Name", 3);
    EXPECT_EQ(settings.GetInt("Name"), 3) << "setting another type replaces the value";
    EXPECT_EQ(settings.GetString("Name", "gone"), "gone");
}

TEST(Settings, DeleteKeyAndDeleteAll) {
    test::TempFolder dir;
    auto file = dir / "settings.json";
    Settings settings(file);
    settings.SetInt("a", 1);
    settings.SetInt("b", 2);
    ASSERT_TRUE(settings.Save().Ok());

    settings.DeleteKey("a");
    // Deleting a key that is absent does nothing.
    settings.DeleteKey("never-there");
    EXPECT_FALSE(settings.HasKey("a"));
    EXPECT_TRUE(settings.HasKey("b"));

    settings.DeleteAll();
    EXPECT_FALSE(settings.HasKey("b"));
    // The temporary Settings reads the file afresh, so it still sees what the last Save wrote.
    EXPECT_TRUE(Settings(file).HasKey("b")) << "nothing is written before Save";
    ASSERT_TRUE(settings.Save().Ok());
    EXPECT_FALSE(Settings(file).HasKey("b"));
}

TEST(Settings, RefusesValuesItCouldNotStore) {
    test::TempFolder dir;
    Settings settings(dir / "settings.json");
    engine::LogCapture log;

    // JSON has no notation for NaN or infinity, so these are refused when set instead of spoiling
    // the file later.
    settings.SetFloat("nan", std::nanf(""));
    settings.SetFloat("inf", std::numeric_limits<float>::infinity());
    settings.SetInt("", 1);
    // One byte past the limit; the text below is likewise one byte too long.
    settings.SetInt(std::string(Settings::MaxKeyBytes + 1, 'k'), 1);
    settings.SetString("long", std::string(Settings::MaxStringBytes + 1, 'x'));

    EXPECT_FALSE(settings.HasKey("nan"));
    EXPECT_FALSE(settings.HasKey("inf"));
    EXPECT_FALSE(settings.HasKey(""));
    EXPECT_FALSE(settings.HasKey("long"));
    // A refused value changes nothing, so there is nothing to save. Each of the five calls logs
    // its own refusal.
    EXPECT_FALSE(settings.Dirty());
    EXPECT_EQ(log.Count("[Settings] Refused"), 5);
}

TEST(Settings, CorruptFileIsMovedAsideAndReplacedByEmptySettings) {
    struct Case {
        const char* name;
        std::string text;
    };
    // A valid file has version 1 and an entries object in which each key maps to exactly one typed
    // value. 4294967296 is 2 to the power of 32 and would wrap to 0 in a 32-bit int; 1e300 is far
    // above the largest float, about 3.4e38. The 100000 nested brackets would exhaust the stack of
    // a parser that recurses without a limit. The binary case gives its length of 4 because its
    // first byte is zero and would otherwise end the text.
    const Case cases[] = {
        {"truncated", R"({"version":1,"entries":{"a":{"int":)"},
        {"not an object", "[1,2,3]"},
        {"wrong version", R"({"version":2,"entries":{}})"},
        {"unknown member", R"({"version":1,"entries":{},"extra":0})"},
        {"int out of range", R"({"version":1,"entries":{"a":{"int":4294967296}}})"},
        {"fraction as int", R"({"version":1,"entries":{"a":{"int":1.5}}})"},
        {"float too big", R"({"version":1,"entries":{"a":{"float":1e300}}})"},
        {"two typed values", R"({"version":1,"entries":{"a":{"int":1,"string":"x"}}})"},
        {"unknown type", R"({"version":1,"entries":{"a":{"bool":true}}})"},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']')},
        {"binary junk", std::string("\x00\xff\xfe{", 4)},
        {"empty file", ""},
    };
    for (const auto& c : cases) {
        test::TempFolder dir;
        auto file = dir / "settings.json";
        test::WriteRaw(file, c.text);
        engine::LogCapture log;

        Settings settings(file);

        // Nothing is salvaged from a bad file, even where "a" holds a value that could be read.
        EXPECT_FALSE(settings.HasKey("a")) << c.name;
        EXPECT_TRUE(log.Contains("is corrupt")) << c.name;
        EXPECT_FALSE(std::filesystem::exists(file)) << c.name;
        const auto aside = CorruptCopies(dir.Path());
        ASSERT_EQ(aside.size(), 1u) << c.name;
        // The copy keeps the original bytes, so the user's data can still be recovered by hand.
        EXPECT_EQ(test::ReadAll(aside[0]), c.text) << c.name;

        // The store must stay usable after the move: a save creates a fresh file under the normal
        // name.
        settings.SetInt("a", 1);
        ASSERT_TRUE(settings.Save().Ok()) << c.name;
        EXPECT_EQ(Settings(file).GetInt("a"), 1) << c.name;
    }
}

TEST(Settings, ASecondCorruptFileNeverOverwritesTheFirst) {
    test::TempFolder dir;
    auto file = dir / "settings.json";
    engine::LogCapture log;
    // Each round constructs Settings on a new bad file, which moves it away and frees the name for
    // the next. The rounds follow each other closely, so the copies need names that differ even
    // then.
    for (const char* text : {"first {", "second {", "third {"}) {
        test::WriteRaw(file, text);
        Settings settings(file);
    }
    std::vector<std::string> kept;
    for (const auto& path : CorruptCopies(dir.Path()))
        kept.push_back(test::ReadAll(path));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first {", "second {", "third {"}));
    EXPECT_TRUE(log.Contains("Unreadable file kept as " + (dir / "settings.json.corrupt-").string()));
}

TEST(Settings, AcceptsWhatItWrote) {
    test::TempFolder dir;
    auto file = dir / "settings.json";
    // Written by hand to fix the stored layout: the int is negative, the float has no decimal
    // point and the text is empty, and all three must load.
    test::WriteRaw(file, R"({"version":1,"entries":{"i":{"int":-5},"f":{"float":2},"s":{"string":""}}})");
    engine::LogCapture log;

    Settings settings(file);

    EXPECT_EQ(settings.GetInt("i"), -5);
    EXPECT_EQ(settings.GetFloat("f"), 2.0f) << "a whole number is a valid float";
    EXPECT_TRUE(settings.HasKey("s"));
    // A good file loads without a word in the log.
    EXPECT_TRUE(log.Lines().empty());
}

TEST(Settings, SharedLivesInTheDataFolderAndFollowsIt) {
    test::TempFolder first, second;
    engine::DataFolder::SetOverride(first.Path());
    Settings::Shared().SetInt("Consent", 1);
    ASSERT_TRUE(Settings::Shared().Save().Ok());
    EXPECT_TRUE(std::filesystem::exists(first / Settings::FileName));

    // Shared must notice the new folder on its next use, and values from the first folder must not
    // carry over.
    engine::DataFolder::SetOverride(second.Path());
    EXPECT_FALSE(Settings::Shared().HasKey("Consent"));

    // Going back reads the first folder's file again, so the saved value returns.
    engine::DataFolder::SetOverride(first.Path());
    EXPECT_EQ(Settings::Shared().GetInt("Consent"), 1);
    engine::DataFolder::ClearOverride();
}

TEST(Settings, SaveOnAFullDiskKeepsTheOldFileAndStaysDirty) {
    test::SmallDisk disk("size=64k,mode=0700");
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root and mount permission)";
    auto file = disk / "settings.json";
    Settings settings(file);
    settings.SetInt("Consent", 1);
    ASSERT_TRUE(settings.Save().Ok());
    engine::LogCapture log;

    // Both texts are exactly at the limit and so are accepted, but together they must not fit on
    // the 64 KiB disk. If MaxStringBytes is lowered far enough, the save succeeds and this test no
    // longer reaches a full disk.
    settings.SetString("a", std::string(Settings::MaxStringBytes, 'a'));
    settings.SetString("b", std::string(Settings::MaxStringBytes, 'b'));
    auto result = settings.Save();

    EXPECT_TRUE(result.IsDiskFull()) << result.message;
    // The changes stay in memory and marked as unsaved, so a later Save can try again.
    EXPECT_TRUE(settings.Dirty());
    EXPECT_TRUE(log.Contains("[Settings] Could not save"));
    // The file still holds the first save in full, with nothing of the failed one mixed in.
    Settings reloaded(file);
    EXPECT_EQ(reloaded.GetInt("Consent"), 1);
    EXPECT_FALSE(reloaded.HasKey("a"));
}
