/*
 * Checks the built-in sounds as sample data, with no device involved. One test looks up a fixed
 * list of names; the parameterised ones run for each name that SoundLibrary::Names gives and test
 * format, length, loudness, offset and how the ends meet. A sound added to the library is
 * therefore measured without a change here, as long as it fits the length limits chosen from its
 * name.
 */
#include "engine/audio/SoundLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Shape {
    float minSeconds, maxSeconds;
};

Shape Expected(const std::string& name) {
    // rfind with position 0 can match only at the very start, so this tests for the prefix.
    if (name.rfind("music/", 0) == 0)
        return {8.0f, 30.0f};
    if (name == "sfx/engine")
        return {0.3f, 2.0f};
    return {0.02f, 3.0f};
}

// Taken over all channels together, with full scale as 1.0. The sound must not be empty, or this
// divides zero by zero.
double Rms(const PcmData& pcm) {
    double sum = 0;
    for (int16_t s : pcm.samples)
        sum += double(s) * s;
    return std::sqrt(sum / static_cast<double>(pcm.samples.size())) / 32768.0;
}

// Largest jump between neighbouring frames of one channel inside the sound.
int LargestStep(const PcmData& pcm, int channel) {
    int step = 0;
    // Starts at the second frame and looks back by a whole frame, so left is compared with left:
    // in stereo, channel 1 begins at index 3 and is compared with index 1.
    for (size_t i = static_cast<size_t>(pcm.channels + channel); i < pcm.samples.size(); i += pcm.channels)
        step = std::max(step, std::abs(pcm.samples[i] - pcm.samples[i - static_cast<size_t>(pcm.channels)]));
    return step;
}

class SoundLibraryTest : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST(SoundLibraryNames, TheGameSoundsAreAllThere) {
    // Written out by hand because the parameterised tests follow Names: a sound that vanished from
    // the library would just vanish from them too.
    for (const char* name : {"sfx/coin", "sfx/checkpoint", "sfx/crash", "sfx/finish", "sfx/click", "sfx/tick",
                             "sfx/timeup", "sfx/star", "sfx/engine", "sfx/engine_start", "sfx/spin",
                             "sfx/claim", "sfx/flip", "sfx/win", "music/garage", "music/race"})
        EXPECT_TRUE(SoundLibrary::Has(name)) << name;
    EXPECT_FALSE(SoundLibrary::Has("sfx/nothing"));
    EXPECT_EQ(SoundLibrary::Get("sfx/nothing"), nullptr);
    EXPECT_TRUE(SoundLibrary::IsLoop("music/race"));
    EXPECT_FALSE(SoundLibrary::IsLoop("sfx/coin"));
}

TEST_P(SoundLibraryTest, IsAudibleUnclippedAndTheRightLength) {
    const std::string& name = GetParam();
    const PcmData* pcm = SoundLibrary::Get(name);
    ASSERT_NE(pcm, nullptr);
    EXPECT_EQ(pcm, SoundLibrary::Get(name)) << "built once and kept";
    EXPECT_EQ(pcm->sampleRate, 44100);
    EXPECT_EQ(pcm->channels, name.rfind("music/", 0) == 0 ? 2 : 1);
    Shape shape = Expected(name);
    EXPECT_GE(pcm->Duration(), shape.minSeconds);
    EXPECT_LE(pcm->Duration(), shape.maxSeconds);

    int peak = 0;
    double mean = 0;
    for (int16_t s : pcm->samples) {
        peak = std::max(peak, std::abs(int(s)));
        mean += s;
    }
    // Divides by the sample count and by full scale at once, so the limit below means 2 percent of
    // full scale.
    mean /= static_cast<double>(pcm->samples.size()) * 32768.0;
    // Samples that were cut off would sit at or near 32767, so the limit stays a little below
    // that.
    EXPECT_LT(peak, 32000) << "clipped";
    EXPECT_GT(peak, 16000) << "too quiet";
    EXPECT_GT(Rms(*pcm), 0.02);
    EXPECT_LT(std::fabs(mean), 0.02) << "DC offset";
}

TEST_P(SoundLibraryTest, JoinsWithoutAClick) {
    const std::string& name = GetParam();
    const PcmData& pcm = *SoundLibrary::Get(name);
    for (int ch = 0; ch < pcm.channels; ++ch) {
        int first = pcm.samples[static_cast<size_t>(ch)];
        // Picks this channel's sample in the last frame: in stereo, channel 0 is at size - 2 and
        // channel 1 at size - 1.
        int last = pcm.samples[pcm.samples.size() - static_cast<size_t>(pcm.channels - ch)];
        if (SoundLibrary::IsLoop(name)) {
            // Looping back from the end to the start must be no bigger a jump than the sound
            // makes anywhere inside itself.
            EXPECT_LE(std::abs(last - first), LargestStep(pcm, ch)) << "channel " << ch;
        } else {
            // A one-shot fades in from and out to silence.
            EXPECT_LT(std::abs(first), 1000) << "channel " << ch;
            // Output falls to silence right after this sample, so its height is the size of the
            // click that would be heard.
            EXPECT_LT(std::abs(last), 300) << "channel " << ch;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Every, SoundLibraryTest, ::testing::ValuesIn(SoundLibrary::Names()),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so sfx/coin is listed as sfx_coin.
                             std::string n = info.param;
                             std::replace(n.begin(), n.end(), '/', '_');
                             return n;
                         });
