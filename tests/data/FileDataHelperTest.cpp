/*
 * These tests drive FileDataHelper against real files in a temporary folder, with gold as the
 * marker that tells one saved profile from another. Two saves in a row leave the newer profile in
 * game.gd and the older in its backup, and the load tests then damage one or both files. They
 * check which profile comes back, which outcome is reported and where the bad bytes end up. Loads
 * take their time as an argument, so the names of files moved aside are predictable.
 */
#include "data/FileDataHelper.h"

#include "data/SaveFormat.h"
#include "engine/core/Log.h"
#include "tests/engine/platform/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace game {
namespace {

// The fixed seed and date keep everything but the gold the same between calls, so a difference
// between two saves comes from the gold alone. The 70 levels, with ids 1 to 70, give the file some
// bulk.
PlayerModel Profile(int gold) {
    std::mt19937 random(3);
    PlayerModel p = PlayerModel::Create(DateTime::FromUtc(2026, 12, 1), random);
    p.currentGold = gold;
    for (int id = 1; id <= 70; ++id)
        p.levelData.push_back({id, 10, 0, 9, 2, false, true, LEVEL_MODE::CLASSIC});
    return p;
}

// Directory iteration has no promised order, so the names are sorted before a test compares them
// with a literal list. Only file names are kept, because the folder path differs per run.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    return files;
}

// Used as the load time throughout; it shows up in moved-aside names as 2026-12-23T06-40-00Z.
const DateTime Now = DateTime::FromUtc(2026, 12, 23, 6, 40, 0);

TEST(FileDataHelper, SaveThenLoadKeepsThePreviousFileAsBackup) {
    test::TempFolder folder;
    const auto file = folder / "game.gd";
    ASSERT_TRUE(FileDataHelper::Save(file, Profile(1)).Ok());
    ASSERT_TRUE(FileDataHelper::Save(file, Profile(2)).Ok());
    // The exact list also proves that saving leaves no temporary file behind.
    EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::filesystem::path>{"game.gd", "game.gd.bak"}));
    const ProfileLoad load = FileDataHelper::Load(file, Now);
    ASSERT_EQ(load.outcome, ProfileLoadOutcome::Loaded) << load.error;
    EXPECT_EQ(load.profile->currentGold, 2);
    const std::string backup = test::ReadAll(FileDataHelper::BackupPath(file));
    // The backup is decoded directly rather than through Load, which would pick the main file. The
    // span only points into the backup string, so that string must stay alive during the read.
    const ProfileReadResult old =
        ReadProfile(std::span(reinterpret_cast<const std::uint8_t*>(backup.data()), backup.size()));
    ASSERT_TRUE(old.Ok()) << old.error;
    EXPECT_EQ(old.profile->currentGold, 1);
}

TEST(FileDataHelper, LogLinesFollowTheSwitch) {
    test::TempFolder folder;
    const auto file = folder / "game.gd";
    engine::Log::SetConsole(false);
    // The switch is shared by the whole process, so it is turned off again before the checks.
    FileDataHelper::LogDebug = true;
    engine::LogCapture log;
    // Nothing has been saved yet, so this load produces the "NOT found" line.
    FileDataHelper::Load(file, Now);
    FileDataHelper::Save(file, Profile(1));
    FileDataHelper::Save(file, Profile(1));
    FileDataHelper::Load(file, Now);
    FileDataHelper::Delete(file);
    FileDataHelper::LogDebug = false;
    EXPECT_TRUE(log.Contains("[LoadData] Error game NOT found"));
    EXPECT_TRUE(log.Contains("[FileData] Save Done: game\n" + file.string()));
    // The trailing space separates two message forms. The form checked above has a newline after
    // the name and is not counted here, so two saves must give exactly one of this form.
    EXPECT_EQ(log.Count("[FileData] Save Done: game "), 1);
    EXPECT_TRUE(log.Contains("[LoadData] Done: game"));
    EXPECT_TRUE(log.Contains("ResetData DONE!"));
    EXPECT_FALSE(std::filesystem::exists(file));
    // Two saves came before the delete, so there was a backup to remove.
    EXPECT_FALSE(std::filesystem::exists(FileDataHelper::BackupPath(file)));
}

TEST(FileDataHelper, UnreadableSaveIsMovedAsideAndTheBackupLoads) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::string good = [] {
        const auto b = WriteProfile(Profile(2));
        return std::string(b.begin(), b.end());
    }();
    const Case cases[] = {
        {"torn", good.substr(0, good.size() / 2)},
        {"random bytes", "\x13\x37\xC0\xFF\xEE garbage"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        // A new folder per case keeps the moved-aside name free of a collision suffix.
        test::TempFolder folder;
        const auto file = folder / "game.gd";
        ASSERT_TRUE(FileDataHelper::Save(file, Profile(1)).Ok());
        ASSERT_TRUE(FileDataHelper::Save(file, Profile(2)).Ok());
        // Only the main file is damaged; the backup still holds the first save, hence gold 1
        // below.
        test::WriteRaw(file, c.bytes);
        const ProfileLoad load = FileDataHelper::Load(file, Now);
        EXPECT_EQ(load.outcome, ProfileLoadOutcome::LoadedFromBackup) << c.what;
        ASSERT_TRUE(load.profile) << c.what;
        EXPECT_EQ(load.profile->currentGold, 1) << c.what;
        EXPECT_EQ(load.movedAside, folder / "game.gd.corrupt-2026-12-23T06-40-00Z") << c.what;
        EXPECT_EQ(test::ReadAll(load.movedAside), c.bytes) << c.what;
        // Loading from the backup does not recreate the main file; its path stays empty.
        EXPECT_FALSE(std::filesystem::exists(file)) << c.what;
    }
}

TEST(FileDataHelper, UnreadableSaveWithoutBackupGivesNoProfile) {
    test::TempFolder folder;
    const auto file = folder / "game.gd";
    test::WriteRaw(file, "not a save");
    const ProfileLoad first = FileDataHelper::Load(file, Now);
    EXPECT_EQ(first.outcome, ProfileLoadOutcome::Unreadable);
    EXPECT_FALSE(first.profile);
    EXPECT_FALSE(first.error.empty());
    // A second failure in the same second gets its own name.
    test::WriteRaw(file, "still not a save");
    // The same time gives the same timestamp, so the helper must pick another name or lose the
    // first file. Reading both files back shows that neither was overwritten.
    const ProfileLoad second = FileDataHelper::Load(file, Now);
    EXPECT_NE(second.movedAside, first.movedAside);
    EXPECT_EQ(test::ReadAll(first.movedAside), "not a save");
    EXPECT_EQ(test::ReadAll(second.movedAside), "still not a save");
}

// Both files unreadable: each is kept under its own name, so the next save destroys neither.
TEST(FileDataHelper, AnUnreadableBackupIsMovedAsideToo) {
    test::TempFolder folder;
    const auto file = folder / "game.gd";
    for (const char* round : {"1", "2"}) {
        test::WriteRaw(file, std::string("bad save ") + round);
        test::WriteRaw(FileDataHelper::BackupPath(file), std::string("bad backup ") + round);
        const ProfileLoad load = FileDataHelper::Load(file, Now);
        EXPECT_EQ(load.outcome, ProfileLoadOutcome::Unreadable);
        EXPECT_EQ(test::ReadAll(load.movedAside), std::string("bad save ") + round);
        EXPECT_EQ(test::ReadAll(load.backupMovedAside), std::string("bad backup ") + round);
        // The second save turns the first into the backup, which would overwrite a bad backup
        // still lying at that path.
        ASSERT_TRUE(FileDataHelper::Save(file, Profile(1)).Ok());
        ASSERT_TRUE(FileDataHelper::Save(file, Profile(2)).Ok());
    }
    // Round one takes the plain name; round two finds it taken and gets "-1".
    EXPECT_EQ(test::ReadAll(folder / "game.gd.bak.corrupt-2026-12-23T06-40-00Z"), "bad backup 1");
    EXPECT_EQ(test::ReadAll(folder / "game.gd.bak.corrupt-2026-12-23T06-40-00Z-1"), "bad backup 2");
}

TEST(FileDataHelper, DiskFullKeepsTheOldSaveIntact) {
    test::SmallDisk disk("size=64k,mode=0700");
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and mount permission)";
    const auto file = disk / "game.gd";
    ASSERT_TRUE(FileDataHelper::Save(file, Profile(1)).Ok());
    const std::string before = test::ReadAll(file);
    // Fill what is left so the next save cannot fit.
    {
        // The inner scope closes the stream, flushing its buffer before the save is tried. The
        // limit of 256 blocks of 1 KiB is four times the 64 KiB disk, so the loop normally ends on
        // a failed write.
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(1024, 'x');
        for (int i = 0; i < 256 && filler.write(block.data(), block.size()); ++i) {
        }
    }
    const engine::FileResult result = FileDataHelper::Save(file, Profile(2));
    EXPECT_TRUE(result.IsDiskFull()) << result.message;
    // A failed save must leave the old file byte for byte as it was and remove its partial
    // temporary file.
    EXPECT_EQ(test::ReadAll(file), before);
    EXPECT_FALSE(std::filesystem::exists(disk / "game.gd.tmp"));
}

} // namespace
} // namespace game
