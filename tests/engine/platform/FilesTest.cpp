/*
 * Runs the whole-file read and write helpers, and those for existence, deletion and folders,
 * against real temporary folders. Failures come back as values: a read carries its content
 * together with a result, and the content is empty when the result is an error.
 */
#include "engine/platform/Files.h"

#include "tests/engine/platform/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using engine::FileError;
using engine::Files;

TEST(Files, TextAndBinaryRoundTrip) {
    test::TempFolder dir;
    ASSERT_TRUE(Files::WriteText(dir / "Level3.txt", R"({"ghostShots":[]})").Ok());
    // Zero bytes in front and at the end would be lost if the data passed through a C string.
    std::vector<std::uint8_t> bytes = {0x00, 0x01, 0xff, 0x00};
    ASSERT_TRUE(Files::WriteBinary(dir / "blob", bytes).Ok());

    auto text = Files::ReadText(dir / "Level3.txt");
    auto binary = Files::ReadBinary(dir / "blob");

    ASSERT_TRUE(text.Ok());
    EXPECT_EQ(text.value, R"({"ghostShots":[]})");
    ASSERT_TRUE(binary.Ok());
    EXPECT_EQ(binary.value, bytes);
}

TEST(Files, ReadFailuresSayWhatWentWrong) {
    test::TempFolder dir;
    test::WriteRaw(dir / "big", std::string(2048, 'x'));
    std::filesystem::create_directory(dir / "folder");
    ::mkfifo((dir / "fifo").c_str(), 0600);
    struct Case {
        std::filesystem::path path;
        std::size_t cap;
        FileError expected;
    };
    // "big" holds 2048 bytes against a cap of 1024 and is refused as a whole, not cut to the cap.
    // The FIFO has no writer, so a reader that simply opened it would block; it has to come back
    // with an error instead.
    const Case cases[] = {
        {dir / "missing.txt", Files::DefaultMaxReadBytes, FileError::NotFound},
        {dir / "big", 1024, FileError::TooLarge},
        {dir / "folder", Files::DefaultMaxReadBytes, FileError::Io},
        {dir / "fifo", Files::DefaultMaxReadBytes, FileError::Io},
    };
    for (const auto& c : cases) {
        auto read = Files::ReadText(c.path, c.cap);
        EXPECT_FALSE(read.Ok()) << c.path;
        EXPECT_EQ(read.result.error, c.expected) << c.path << ": " << read.result.message;
        EXPECT_TRUE(read.value.empty()) << c.path;
        // The message must name the file, so that a logged failure can be traced to it.
        EXPECT_NE(read.result.message.find(c.path.filename().string()), std::string::npos)
            << read.result.message;
    }
}

TEST(Files, ReadsKernelFilesThatReportNoSize) {
    // Files under /proc report a size of 0 although they have content, so the reader must go on to
    // the end of the data and not rely on the reported size. The cap still limits how much it
    // takes.
    auto read = Files::ReadText("/proc/self/status", 1024 * 1024);
    ASSERT_TRUE(read.Ok()) << read.result.message;
    EXPECT_NE(read.value.find("Name:"), std::string::npos);
}

TEST(Files, ExistsAndDelete) {
    test::TempFolder dir;
    auto path = dir / "game.gd";
    std::filesystem::create_directory(dir / "folder");
    EXPECT_FALSE(Files::Exists(path));
    EXPECT_FALSE(Files::Exists(dir / "folder")) << "a folder is not a file";

    ASSERT_TRUE(Files::WriteText(path, "x").Ok());
    EXPECT_TRUE(Files::Exists(path));
    EXPECT_TRUE(Files::Delete(path).Ok());
    EXPECT_FALSE(Files::Exists(path));
    // Delete is about the end state: a path that is already absent counts as success, so callers
    // need no Exists check first.
    EXPECT_TRUE(Files::Delete(path).Ok()) << "deleting what is already gone succeeds";
}

TEST(Files, CreateFolderMakesPrivateParentsAndRefusesAFileInTheWay) {
    test::TempFolder dir;
    // None of the three levels exists, so one call has to create them all.
    auto nested = dir / "a" / "b" / "c";

    ASSERT_TRUE(Files::CreateFolder(nested).Ok());
    ASSERT_TRUE(Files::CreateFolder(nested).Ok()) << "existing folder is fine";
    struct stat st {};
    ASSERT_EQ(::stat(nested.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A regular file cannot be the parent of a folder, so the call must fail.
    test::WriteRaw(dir / "file", "x");
    EXPECT_FALSE(Files::CreateFolder(dir / "file" / "sub").Ok());
}
