/*
 * Tests decoding of WAV and Ogg Vorbis data to 16-bit samples, and the errors given for input that
 * cannot be decoded. WAV input is assembled in memory by MakeWav from a WavSpec, so a case can
 * bend a single header field; Ogg input is encoded on the spot from a sine tone. The Ogg tests
 * that need the encoder are built only when both Vorbis libraries are present. DecodeWav and
 * DecodeOgg are called directly, while DecodeAudio is used where the choice of decoder matters.
 */
#include "engine/audio/AudioDecoder.h"

#include "Signals.h"
#if defined(CRESTLINE_HAVE_VORBISENC) && defined(CRESTLINE_HAVE_VORBISFILE)
#include "VorbisEncode.h"
#endif

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The defaults describe a valid mono 16-bit PCM file, so a case lists only what it changes. The
// field order matters, because cases fill the struct by position.
struct WavSpec {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    // Added to the correct block alignment; any value but 0 makes the header contradict itself.
    int blockAlignDelta = 0;
};

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first, so the four bytes come out little-endian, as RIFF requires.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

// A WAV file image: header, optional extra chunk before the data, then the raw data bytes.
std::vector<uint8_t> MakeWav(const WavSpec& s, const std::vector<uint8_t>& data,
                             const std::vector<uint8_t>& extraChunk = {}) {
    std::vector<uint8_t> out;
    out.reserve(64 + data.size() + extraChunk.size());
    PutTag(out, "RIFF");
    Put32(out, 0); // patched below
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, s.format);
    Put16(out, s.channels);
    Put32(out, s.rate);
    // Bytes per frame: 2 channels of 16 bits give 4. The byte rate below uses the same figure, so
    // a non-zero delta changes both fields.
    uint16_t align = static_cast<uint16_t>(s.channels * s.bits / 8 + s.blockAlignDelta);
    Put32(out, s.rate * align);
    Put16(out, align);
    Put16(out, s.bits);
    // Copied as it is, so the caller supplies the chunk's tag, size and any pad byte.
    out.insert(out.end(), extraChunk.begin(), extraChunk.end());
    PutTag(out, "data");
    Put32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    // The RIFF size leaves out the tag and the size field themselves, 8 bytes together, and is
    // known only once all chunks are in place.
    uint32_t riff = static_cast<uint32_t>(out.size() - 8);
    std::memcpy(out.data() + 4, &riff, 4);
    return out;
}

} // namespace

TEST(AudioDecoderTest, EncodedWavDecodesToTheSameSamples) {
    for (int channels : {1, 2}) {
        PcmData pcm;
        pcm.sampleRate = 32000;
        pcm.channels = channels;
        // Includes both ends of the 16-bit range. The 8 values make 8 mono frames or 4 stereo
        // frames.
        pcm.samples = {0, 1, -1, 32767, -32768, 1234, -4321, 7};
        // A ninth value gives mono an odd count, which stereo could not split into whole frames.
        if (channels == 1)
            pcm.samples.push_back(99);
        PcmResult r = DecodeWav(EncodeWav(pcm));
        ASSERT_TRUE(r.Ok()) << r.error;
        EXPECT_EQ(r.pcm.sampleRate, 32000);
        EXPECT_EQ(r.pcm.channels, channels);
        EXPECT_EQ(r.pcm.samples, pcm.samples);
    }
}

TEST(AudioDecoderTest, SampleFormatsConvertToSixteenBit) {
    struct Case {
        const char* name;
        WavSpec spec;
        std::vector<uint8_t> data;
        std::vector<int16_t> expected;
    };
    float half = 0.5f, over = 2.0f;
    std::vector<uint8_t> floats(8);
    std::memcpy(floats.data(), &half, 4);
    std::memcpy(floats.data() + 4, &over, 4);
    // The 8-bit rule is (value - 128) x 256, so 255 gives 127 x 256 and 0 gives -32768. In the
    // 24-bit row AA 34 12 is 0x1234AA, of which 0x1234 remains, and 00 00 80 is the lowest value.
    // For floats, 0.5 gives 16384, while 2.0 lies above full scale and stops at 32767 instead of
    // wrapping.
    const Case cases[] = {
        {"8-bit is unsigned around 128", {1, 1, 8000, 8}, {128, 255, 0}, {0, 127 * 256, -32768}},
        {"24-bit keeps the top 16 bits",
         {1, 1, 8000, 24},
         {0xAA, 0x34, 0x12, 0x00, 0x00, 0x80},
         {0x1234, -32768}},
        {"32-bit keeps the top 16 bits",
         {1, 1, 8000, 32},
         {0, 0, 0x00, 0x40, 0xFF, 0xFF, 0xFF, 0xFF},
         {0x4000, -1}},
        {"float is scaled and clamped", {3, 1, 8000, 32}, floats, {16384, 32767}},
    };
    for (const Case& c : cases) {
        PcmResult r = DecodeWav(MakeWav(c.spec, c.data));
        ASSERT_TRUE(r.Ok()) << c.name << ": " << r.error;
        EXPECT_EQ(r.pcm.samples, c.expected) << c.name;
    }
}

TEST(AudioDecoderTest, OddSizedChunksBeforeTheDataArePaddedOver) {
    // A 3-byte LIST chunk takes a pad byte; reading it unpadded would misplace the data chunk.
    std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // The samples 0x0010 and 0x0020 come out as 16 and 32 only if the data chunk is found at the
    // right offset.
    PcmResult r = DecodeWav(MakeWav({}, {0x10, 0x00, 0x20, 0x00}, list));
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.pcm.samples, (std::vector<int16_t>{16, 32}));
}

TEST(AudioDecoderTest, MalformedWavFilesAreRefusedWithAReason) {
    std::vector<uint8_t> twoSamples = {1, 0, 2, 0};
    std::vector<uint8_t> good = MakeWav({}, twoSamples);
    // The data chunk still declares 4 bytes, but only 2 are left.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 2);
    std::vector<uint8_t> noFormat = {'R', 'I', 'F', 'F', 16,  0, 0, 0, 'W', 'A', 'V',
                                     'E', 'd', 'a', 't', 'a', 2, 0, 0, 0,   1,   0};
    // 36 bytes are the 12-byte RIFF header and the 24-byte format chunk, so the file ends where
    // the data chunk would begin.
    std::vector<uint8_t> noData(good.begin(), good.begin() + 36);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // MakeWav works out the alignment from the spec, so a row with an odd channel count or bit
    // depth does not trip the alignment check by accident. Only the row with the delta of 2 states
    // 4 where 2 is right.
    const Case cases[] = {
        {"empty", {}, "header"},
        {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "header"},
        {"data runs past the end", truncated, "past the end"},
        {"no format chunk", noFormat, "no format"},
        {"no data chunk", noData, "no data"},
        {"ADPCM", MakeWav({2, 1, 8000, 16}, twoSamples), "encoding"},
        {"three channels", MakeWav({1, 3, 8000, 16}, {0, 0, 0, 0, 0, 0}), "channels"},
        {"12-bit", MakeWav({1, 1, 8000, 12}, twoSamples), "bits"},
        {"64-bit float", MakeWav({3, 1, 8000, 64}, std::vector<uint8_t>(8)), "bits"},
        {"sample rate 0", MakeWav({1, 1, 0, 16}, twoSamples), "sample rate"},
        {"block alignment lies", MakeWav({1, 1, 8000, 16, 2}, twoSamples), "alignment"},
        {"no samples", MakeWav({}, {}), "no samples"},
    };
    for (const Case& c : cases) {
        PcmResult r = DecodeWav(c.bytes);
        EXPECT_FALSE(r.Ok()) << c.name;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.error;
    }
}

#if defined(CRESTLINE_HAVE_VORBISENC) && defined(CRESTLINE_HAVE_VORBISFILE)
TEST(AudioDecoderTest, OggVorbisDecodesToTheEncodedSound) {
    for (int channels : {1, 2}) {
        engine::PcmData tone = signals::Sine(441, 0.5, 0.5f, 22050);
        if (channels == 2) {
            std::vector<int16_t> stereo;
            // The right channel gets half the level, so measuring it by mistake for the left would
            // give an RMS near 0.18 instead of 0.35.
            for (int16_t s : tone.samples)
                stereo.insert(stereo.end(), {s, static_cast<int16_t>(s / 2)});
            tone.samples = stereo;
            tone.channels = 2;
        }
        std::vector<uint8_t> ogg = EncodeOggVorbis(tone);
        ASSERT_FALSE(ogg.empty());
        PcmResult r = DecodeAudio(ogg);
        ASSERT_TRUE(r.Ok()) << r.error;
        EXPECT_EQ(r.pcm.sampleRate, 22050);
        EXPECT_EQ(r.pcm.channels, channels);
        // The frame count must match exactly, although the codec works in blocks.
        EXPECT_EQ(r.pcm.Frames(), tone.Frames());
        // Lossy, but the tone and its level survive.
        std::vector<float> left(r.pcm.Frames() * 2);
        // Fills only the even slots of a stereo buffer, leaving the right side silent, and scales
        // the samples to the range -1 to 1.
        for (size_t i = 0; i < r.pcm.Frames(); ++i)
            left[i * 2] = r.pcm.samples[i * static_cast<size_t>(channels)] / 32768.0f;
        EXPECT_NEAR(signals::Frequency(left, 22050), 441.0, 2.0);
        EXPECT_NEAR(signals::Rms(left, 0), 0.5 / std::sqrt(2.0), 0.02);
    }
}

TEST(AudioDecoderTest, ATruncatedOggStreamKeepsWhatDecodedOrFailsCleanly) {
    std::vector<uint8_t> ogg = EncodeOggVorbis(signals::Sine(441, 1.0, 0.5f, 22050));
    // How much survives a cut depends on where the stream's pages end, so both outcomes are
    // allowed: fewer frames than the full second, or an error that starts with "OGG: ".
    for (size_t keep : {ogg.size() / 2, ogg.size() / 8, size_t{60}}) {
        std::vector<uint8_t> cut(ogg.begin(), ogg.begin() + static_cast<long>(keep));
        PcmResult r = DecodeOgg(cut);
        if (r.Ok())
            EXPECT_LT(r.pcm.Frames(), 22050u) << keep;
        else
            EXPECT_EQ(r.error.rfind("OGG: ", 0), 0u) << r.error;
    }
}
#endif

TEST(AudioDecoderTest, BrokenOggStreamsAreRefused) {
    // The first input has the right signature and then only filler, the second is shorter than the
    // signature, and the third has none. This test is built without the Vorbis libraries too, so
    // the error prefix must be the same there.
    std::vector<uint8_t> garbage = {'O', 'g', 'g', 'S'};
    garbage.resize(200, 0x5A);
    for (const auto& bytes : {garbage, std::vector<uint8_t>{'O', 'g', 'g'}, std::vector<uint8_t>(64, 0)}) {
        PcmResult r = DecodeOgg(bytes);
        EXPECT_FALSE(r.Ok());
        EXPECT_EQ(r.error.rfind("OGG: ", 0), 0u) << r.error;
    }
}

TEST(AudioDecoderTest, TheFileSignaturePicksTheDecoder) {
    EXPECT_TRUE(DecodeAudio(MakeWav({}, {1, 0})).Ok());
    // Five bytes cannot decode, but an error that mentions OGG shows which decoder was picked.
    EXPECT_NE(DecodeAudio(std::vector<uint8_t>{'O', 'g', 'g', 'S', 1}).error.find("OGG"), std::string::npos);
    EXPECT_NE(DecodeAudio(std::vector<uint8_t>{'I', 'D', '3', 4}).error.find("unknown file type"),
              std::string::npos);
}

TEST(AudioDecoderTest, AMissingFileNamesThePath) {
    PcmResult r = DecodeAudioFile("/nonexistent/crestline/sound.wav");
    EXPECT_FALSE(r.Ok());
    EXPECT_NE(r.error.find("/nonexistent/crestline/sound.wav"), std::string::npos);
}
