/*
 * Exercises the replace-a-file-in-one-step write on real folders and on tiny mounted disks. A save
 * goes through a temp name beside the target and may keep the previous version under a backup
 * name; the tests plant things at those two names, or run the disk out of space, and then check
 * what is left on disk. A failed write must report its error and the stage it reached, and the old
 * content must still be readable.
 */
#include "engine/platform/AtomicFile.h"

#include "tests/engine/platform/TempFolder.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using engine::AtomicFile;
using engine::FileError;
using engine::FileStage;

namespace {

// Returns only the permission bits. The struct starts zeroed, so a path that cannot be examined
// gives 0, which fails a comparison with 0600.
unsigned ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

} // namespace

TEST(AtomicFile, ReplacesContentWithPrivateFileAndLeavesNoTemp) {
    test::TempFolder dir;
    auto target = dir / "game.gd";
    // The old content is longer than the three new bytes, so an overwrite that forgot to shorten
    // the file would leave a visible tail.
    test::WriteRaw(target, "old bytes that are longer than the new ones");

    auto result = AtomicFile::Write(target, std::string_view("new"));

    ASSERT_TRUE(result.Ok()) << result.message;
    EXPECT_EQ(test::ReadAll(target), "new");
    EXPECT_EQ(ModeOf(target), 0600u);
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TempPath(target)));
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::BackupPath(target)));
}

TEST(AtomicFile, StaleTempFromACrashIsTruncatedNotAppended) {
    test::TempFolder dir;
    auto target = dir / "game.gd";
    // The planted temp is longer than the new bytes and has mode 0644. Writing into it unchanged
    // would leave junk after "fresh" and carry the wider permissions over to the target, so both
    // are checked after the save.
    test::WriteRaw(AtomicFile::TempPath(target), "half-written junk from a previous crash");
    ::chmod(AtomicFile::TempPath(target).c_str(), 0644);

    ASSERT_TRUE(AtomicFile::Write(target, std::string_view("fresh")).Ok());

    EXPECT_EQ(test::ReadAll(target), "fresh");
    EXPECT_EQ(ModeOf(target), 0600u);
}

TEST(AtomicFile, KeepsPreviousVersionAsBackup) {
    test::TempFolder dir;
    auto target = dir / "game.gd";
    engine::AtomicFileOptions options;
    options.keepBackup = true;

    // One older version is kept. The first save has nothing to keep, the second moves "first" to
    // the backup, and the third replaces that with "second".
    ASSERT_TRUE(AtomicFile::Write(target, std::string_view("first"), options).Ok());
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::BackupPath(target))) << "nothing to back up yet";
    ASSERT_TRUE(AtomicFile::Write(target, std::string_view("second"), options).Ok());
    ASSERT_TRUE(AtomicFile::Write(target, std::string_view("third"), options).Ok());

    EXPECT_EQ(test::ReadAll(target), "third");
    EXPECT_EQ(test::ReadAll(AtomicFile::BackupPath(target)), "second");
}

// Whatever stands at the temp or backup name must not block the save, nor be destroyed with its
// contents: a link goes (its target untouched), a folder is moved aside with what it holds.
TEST(AtomicFile, SavesPastATempOrBackupThatIsNotARegularFile) {
    struct Case {
        const char* what;
        // Puts the obstacle in place; each case uses the one of the two paths it is about and
        // ignores the other.
        std::function<void(const std::filesystem::path& temp, const std::filesystem::path& backup)> plant;
    };
    // Each obstacle breaks a naive save differently. Writing through a link would change the file
    // it points to, a folder cannot be opened for writing or replaced by a file, and opening a
    // FIFO for writing blocks until a reader appears, which would hang the save.
    const Case cases[] = {
        {"temp is a link",
         [](const auto& temp, const auto&) { std::filesystem::create_symlink("elsewhere", temp); }},
        {"temp is a folder",
         [](const auto& temp, const auto&) {
             std::filesystem::create_directory(temp);
             test::WriteRaw(temp / "inside", "keep me");
         }},
        {"temp is a FIFO", [](const auto& temp, const auto&) { ::mkfifo(temp.c_str(), 0600); }},
        {"backup is a folder",
         [](const auto&, const auto& backup) {
             std::filesystem::create_directory(backup);
             test::WriteRaw(backup / "inside", "keep me");
         }},
        {"backup is a link",
         [](const auto&, const auto& backup) { std::filesystem::create_symlink("elsewhere", backup); }},
    };
    for (const Case& c : cases) {
        test::TempFolder dir;
        auto target = dir / "game.gd";
        // The planted links are relative, so "elsewhere" resolves next to the link, which is this
        // file. A write that followed the link would show up here.
        test::WriteRaw(dir / "elsewhere", "not ours");
        engine::AtomicFileOptions options;
        options.keepBackup = true;
        // The first save comes before the planting so that the next one has a previous version to
        // back up and therefore needs both names.
        ASSERT_TRUE(AtomicFile::Write(target, std::string_view("first"), options).Ok());
        c.plant(AtomicFile::TempPath(target), AtomicFile::BackupPath(target));

        // Two saves follow: "second" has to get past the obstacle, and "third" shows that the temp
        // and backup names work normally again, leaving "second" in the backup.
        for (const char* bytes : {"second", "third"}) {
            auto result = AtomicFile::Write(target, std::string_view(bytes), options);
            ASSERT_TRUE(result.Ok()) << c.what << ": " << result.message;
        }
        EXPECT_EQ(test::ReadAll(target), "third") << c.what;
        EXPECT_EQ(test::ReadAll(AtomicFile::BackupPath(target)), "second") << c.what;
        EXPECT_EQ(test::ReadAll(dir / "elsewhere"), "not ours") << c.what;
        // The wording of the case selects this check: "folder" turns it on, and "temp" or its
        // absence picks which moved name to look for. Rewording a case can switch the check off
        // without a failure.
        if (std::string(c.what).find("folder") != std::string::npos) {
            const auto moved = std::string(c.what).find("temp") != std::string::npos
                                   ? "game.gd.tmp.in-the-way"
                                   : "game.gd.bak.in-the-way";
            EXPECT_EQ(test::ReadAll(dir / moved / "inside"), "keep me") << c.what;
        }
    }
}

TEST(AtomicFile, BinaryBytesRoundTrip) {
    test::TempFolder dir;
    auto target = dir / "blob.bin";
    // The zeros would cut the data short if it were handled as a C string, and 10 and 13 would
    // change under line-end translation.
    std::vector<std::uint8_t> bytes = {0, 1, 255, 0, 10, 13};

    ASSERT_TRUE(AtomicFile::Write(target, std::span<const std::uint8_t>(bytes)).Ok());

    std::string read = test::ReadAll(target);
    EXPECT_EQ(std::vector<std::uint8_t>(read.begin(), read.end()), bytes);
}

TEST(AtomicFile, MissingFolderIsReportedNotFound) {
    test::TempFolder dir;
    auto result = AtomicFile::Write(dir / "no-such-folder" / "game.gd", std::string_view("x"));

    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.error, FileError::NotFound);
    // Write does not create missing parent folders, so the failure already shows when it opens its
    // file, before a byte is written.
    EXPECT_EQ(result.stage, FileStage::Open);
    EXPECT_NE(result.message.find("no-such-folder"), std::string::npos);
}

TEST(AtomicFile, PathWithoutFileNameIsRefused) {
    test::TempFolder dir;
    // Appending an empty part leaves a path that ends in a separator, so there is no file name to
    // write to.
    auto result = AtomicFile::Write(dir.Path() / "", std::string_view("x"));
    EXPECT_FALSE(result.Ok());
}

struct DiskFullCase {
    // Becomes part of the generated test name, so GoogleTest accepts only letters, digits and
    // underscores here.
    const char* name;
    // Passed to the tmpfs mount; it sets which resource runs out first, blocks or inodes.
    const char* mountOptions;
    std::size_t payloadBytes;
    FileStage expectedStage;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter,
// which would otherwise appear as raw bytes.
void PrintTo(const DiskFullCase& c, std::ostream* os) {
    *os << c.name;
}

class AtomicFileDiskFull : public testing::TestWithParam<DiskFullCase> {};

TEST_P(AtomicFileDiskFull, ReportsDiskFullAndKeepsTheOldFile) {
    const auto& c = GetParam();
    engine::AtomicFileOptions options;
    options.keepBackup = true;
    test::SmallDisk disk(c.mountOptions);
    // Mounting needs privileges that an ordinary test run may lack, so a failed mount skips the
    // case instead of failing it.
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root and mount permission): "
                     << std::strerror(errno);
    auto target = disk / "game.gd";
    // This small save must fit on the disk; it is the version that has to survive the failing one
    // below.
    ASSERT_TRUE(AtomicFile::Write(target, std::string_view("the saved profile"), options).Ok());

    auto result = AtomicFile::Write(target, std::string(c.payloadBytes, 'x'), options);

    EXPECT_FALSE(result.Ok());
    EXPECT_TRUE(result.IsDiskFull()) << result.message;
    EXPECT_EQ(result.error, FileError::DiskFull);
    EXPECT_EQ(result.stage, c.expectedStage) << result.message;
    EXPECT_EQ(test::ReadAll(target), "the saved profile");
    // A failed save also clears away its temp, which would otherwise go on using the space that
    // has just run out.
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TempPath(target)));
}

// In the first case 512 KiB goes to a 64 KiB disk, so opening works and writing fails. In the
// second there is plenty of room for 16 bytes, but of the two inodes the root folder takes one and
// game.gd the other, so the temp cannot even be created and the failure comes at Open.
INSTANTIATE_TEST_SUITE_P(
    Cases, AtomicFileDiskFull,
    testing::Values(DiskFullCase{"NoBlocksLeft", "size=64k,mode=0700", 512 * 1024, FileStage::Write},
                    DiskFullCase{"NoInodesLeft", "size=1m,nr_inodes=2,mode=0700", 16, FileStage::Open}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileResult, ErrnoMapsToTheErrorsTheGameTellsApart) {
    struct Case {
        int errnoValue;
        FileError expected;
    };
    // Several system errors fold into one that callers act on: an exceeded quota counts as a full
    // disk, and a read-only file system counts as denied permission.
    const Case cases[] = {
        {ENOSPC, FileError::DiskFull},        {EDQUOT, FileError::DiskFull},
        {ENOENT, FileError::NotFound},        {EACCES, FileError::PermissionDenied},
        {EROFS, FileError::PermissionDenied}, {EIO, FileError::Io},
    };
    for (const auto& c : cases) {
        auto result = engine::FileResult::FromErrno(FileStage::Rename, c.errnoValue, "/some/file");
        EXPECT_EQ(result.error, c.expected) << std::strerror(c.errnoValue);
        EXPECT_EQ(result.stage, FileStage::Rename);
        EXPECT_NE(result.message.find("/some/file"), std::string::npos);
    }
}
