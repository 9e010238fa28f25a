// Every reader of authored content refuses what is not a plain file of a sane size, at once: a
// course or theme pointing at /dev/zero must not grow without end, a FIFO must not hang the game.
#include "engine/audio/AudioDecoder.h"
#include "engine/render/Font.h"
#include "engine/render/Image.h"
#include "engine/ui/Skin.h"
#include "packages/bike/BikeConfig.h"
#include "packages/terrain/CourseFile.h"
#include "packages/terrain/ThemeFile.h"
#include "tests/engine/platform/TempFolder.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// True when the reader refused the file.
using Reader = std::function<bool(const std::filesystem::path&)>;

// Pairs a reader with a label, so a failed expectation can say which reader accepted which path.
struct NamedReader {
    const char* name;
    Reader refuses;
};

// The loaders signal failure in different ways (a result object, an error string, a null font, an
// empty optional), so each lambda turns its loader's own signal into one bool.
std::vector<NamedReader> Readers() {
    return {
        {"course", [](const auto& p) { return !packages::terrain::LoadCourseFile(p.string()).Ok(); }},
        {"theme", [](const auto& p) { return !packages::terrain::LoadThemeFile(p.string()).error.empty(); }},
        {"font", [](const auto& p) { return engine::Font::Load(p.string()).font == nullptr; }},
        {"skin", [](const auto& p) { return !engine::LoadSkin(p.string()).skin.has_value(); }},
        {"image", [](const auto& p) { return !engine::LoadPng(p.string()).error.empty(); }},
        {"audio", [](const auto& p) { return !engine::DecodeAudioFile(p).Ok(); }},
    };
}

// Opening a FIFO for reading normally blocks until a writer appears, and none ever does here, so a
// reader that opens before checking the file type hangs the test rather than failing it. The link
// checks that the target's type counts, not the name's.
TEST(ContentReaders, RefuseDevicesFifosAndFolders) {
    test::TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder / "zero");
    std::filesystem::create_directory(folder / "folder");
    for (const char* hostile : {"fifo", "zero", "folder"})
        for (const NamedReader& reader : Readers())
            EXPECT_TRUE(reader.refuses(folder / hostile)) << reader.name << " read " << hostile;
}

TEST(ContentReaders, BikeFeelFromADeviceFallsBackToTheDefaultFeel) {
    test::TempFolder folder;
    std::filesystem::create_directory(folder / "bikes");
    ASSERT_EQ(::mkfifo((folder / "bikes/1.json").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder / "bikes/2.json");
    // A default-constructed config supplies the expected value, so the test keeps working when the
    // default speed is retuned.
    const packages::bike::BikeConfig standard;
    for (int id : {1, 2})
        EXPECT_EQ(packages::bike::LoadBikeConfig(id, folder.Path().string()).maxSpeed, standard.maxSpeed)
            << id;
}

TEST(ContentReaders, AnOversizedCourseIsRefusedBeforeParsing) {
    test::TempFolder folder;
    {
        std::FILE* f = std::fopen((folder / "big.json").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // Seeking past the end and writing one byte gives a file of 17 MiB plus 1 byte without
        // writing the rest by hand. The inner block closes it before the loader looks at its size.
        ASSERT_EQ(std::fseek(f, 17L * 1024 * 1024, SEEK_SET), 0);
        std::fputc('}', f);
        std::fclose(f);
    }
    const auto course = packages::terrain::LoadCourseFile((folder / "big.json").string());
    // The gap reads as zero bytes, which is not valid JSON either, so the message is checked to
    // prove that the size was the reason.
    EXPECT_NE(course.error.find("larger than 16 MiB"), std::string::npos) << course.error;
}

} // namespace
