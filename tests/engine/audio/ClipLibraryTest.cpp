/*
 * Checks how ClipLibrary turns a name into a clip: from a sound file under the content root if
 * there is a usable one, otherwise from the built-in SoundLibrary, and null with a log message
 * when neither has it. The fixture points the content root at a temporary folder, where tests
 * write the files they need, and uses a silent device to hold the clips.
 */
#include "engine/audio/ClipLibrary.h"

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class ClipLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot = Resources::ContentRoot();
        // The process id in the name keeps test processes running side by side out of each other's
        // folders, which TearDown deletes.
        root = fs::temp_directory_path() / ("crestline-clips-" + std::to_string(::getpid()));
        fs::create_directories(root / "sfx");
        Resources::SetContentRoot(root);
    }
    void TearDown() override {
        // The content root is shared by the whole process, so later tests would look in a deleted
        // folder if it were not put back.
        Resources::SetContentRoot(previousRoot);
        fs::remove_all(root);
    }
    void Write(const fs::path& relative, const std::vector<uint8_t>& bytes) {
        std::ofstream out(root / relative, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static AudioDeviceDef SilentDef() {
        AudioDeviceDef def;
        def.kind = AudioDeviceDef::Kind::Silent;
        return def;
    }

    fs::path previousRoot, root;
    AudioDevice device{SilentDef()};
    // Declared after device because it is built from it; it is also destroyed first.
    ClipLibrary clips{device};
};

} // namespace

TEST_F(ClipLibraryTest, BuiltInSoundsComeByName) {
    auto coin = clips.Get("sfx/coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->Name(), "sfx/coin");
    EXPECT_EQ(clips.Get("sfx/coin"), coin) << "one clip per name";
}

// The game drops each synthesised sound once its clip holds the samples; the clip is the same sound.
TEST_F(ClipLibraryTest, ClipsFromAFreshBuildMatchThoseFromTheKeptSounds) {
    ASSERT_TRUE(SoundLibrary::KeepsForClips()) << "kept by default";
    auto kept = clips.Get("music/race");
    SoundLibrary::SetKeepForClips(false);
    // A second library is needed because clips would hand back the clip it already made for this
    // name.
    ClipLibrary fresh{device};
    auto built = fresh.Get("music/race");
    auto unknown = fresh.Get("music/nothing");
    // This setting is shared too, so it is restored before the ASSERTs, which may leave the test
    // early.
    SoundLibrary::SetKeepForClips(true);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->Name(), "music/race");
    EXPECT_FLOAT_EQ(built->Duration(), kept->Duration());
    EXPECT_EQ(unknown, nullptr);
}

TEST_F(ClipLibraryTest, ASoundFileReplacesTheBuiltInOne) {
    PcmData pcm;
    pcm.sampleRate = 8000;
    // 4000 samples at 8000 Hz last 0.5 s, the length checked below to show that the file was used.
    pcm.samples.assign(4000, 100);
    Write("sfx/coin.wav", EncodeWav(pcm));
    auto coin = clips.Get("sfx/coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_FLOAT_EQ(coin->Duration(), 0.5f);
}

TEST_F(ClipLibraryTest, ABrokenFileIsReportedAndTheBuiltInSoundUsed) {
    // The RIFF tag followed by three stray bytes: too short to hold a whole header.
    Write("sfx/star.wav", {'R', 'I', 'F', 'F', 1, 2, 3});
    LogCapture log;
    auto star = clips.Get("sfx/star");
    ASSERT_NE(star, nullptr);
    EXPECT_TRUE(log.Contains("star.wav: WAV: missing RIFF/WAVE header"));
}

TEST_F(ClipLibraryTest, AnUnknownNameIsReportedOnce) {
    LogCapture log;
    for (const char* name : {"sfx/none", "sfx/none", "../secret", "/etc/passwd"})
        EXPECT_EQ(clips.Get(name), nullptr) << name;
    EXPECT_EQ(log.Count("[Audio] No sound named 'sfx/none'"), 1);
    // Four requests but three different names, as the repeat adds no message. A path leading out
    // of the content root is answered like an unknown name.
    EXPECT_EQ(log.Count("No sound named"), 3);
}
