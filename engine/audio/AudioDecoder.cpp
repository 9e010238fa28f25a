/*
 * Turns WAV and Ogg Vorbis file images into interleaved 16-bit samples, and packs such samples
 * back into a WAV image. A path goes through DecodeAudioFile, which reads the bytes under a size
 * cap, and on to DecodeAudio, which picks a decoder by the first four bytes. Both decoders can
 * also be called directly, so they repeat the size and signature checks themselves. Problems found
 * in the input come back as a PcmResult whose error text is set through Fail. No state is kept
 * between calls, and Vorbis decoding depends on a build switch.
 */
#include "engine/audio/AudioDecoder.h"

#include "engine/core/FileRead.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>

#ifdef CRESTLINE_HAVE_VORBISFILE
#include <vorbis/vorbisfile.h>
#endif

namespace engine {
namespace {

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatFloat = 3;
// A format chunk with this code keeps its real encoding further on in the chunk. DecodeWav
// overwrites it with that inner code, so its later checks compare against PCM and float alone.
constexpr uint16_t FormatExtensible = 0xFFFE;
// In hertz, for both decoders. Staying below it also means the unsigned or long rate from the file
// fits the int it is cast to.
constexpr int MaxSampleRate = 384000;

uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Each byte is widened to unsigned before shifting. Without that, a top byte of 0x80 or more would
// be shifted into the sign bit of an int.
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

PcmResult Fail(std::string message) {
    PcmResult r;
    r.error = std::move(message);
    return r;
}

// Scaling by 32767 keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767 and 0.5 gives
// 16384. NaN has to be caught first, because clamp would let it through and lround has no defined
// result for it.
int16_t FloatToS16(float v) {
    if (!(v == v))
        return 0;
    v = std::clamp(v, -1.0f, 1.0f);
    return static_cast<int16_t>(std::lround(v * 32767.0f));
}

struct WavFormat {
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

} // namespace

// Walks the chunks first and converts afterwards, so the format and data chunks may come in either
// order and unknown chunks are skipped. If a chunk type appears twice, the later one wins. Nothing
// is allocated for samples until the format has passed its checks.
PcmResult DecodeWav(std::span<const uint8_t> bytes) {
    if (bytes.size() > MaxAudioFileBytes)
        return Fail("WAV: file is larger than " + std::to_string(MaxAudioFileBytes) + " bytes");
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return Fail("WAV: missing RIFF/WAVE header");

    WavFormat fmt;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    // Fewer than eight bytes left cannot hold a chunk header, so a short tail is ignored rather
    // than reported.
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        uint32_t size = ReadU32(chunk + 4);
        size_t bodyStart = pos + 8;
        // Compares against the bytes remaining instead of adding size to the offset, so a huge
        // size cannot wrap around. The loop condition guarantees that bodyStart is not past the
        // end.
        if (size > bytes.size() - bodyStart)
            return Fail("WAV: chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) +
                        "' runs past the end of the file");
        const uint8_t* body = bytes.data() + bodyStart;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end at byte 16 of the body. The extensible form needs 40,
            // because its sub-format identifier fills bytes 24 to 39.
            if (size < 16)
                return Fail("WAV: format chunk is too short");
            fmt.format = ReadU16(body);
            fmt.channels = ReadU16(body + 2);
            fmt.sampleRate = ReadU32(body + 4);
            fmt.blockAlign = ReadU16(body + 12);
            fmt.bits = ReadU16(body + 14);
            if (fmt.format == FormatExtensible) {
                if (size < 40)
                    return Fail("WAV: extensible format chunk is too short");
                // The sub-format GUID starts with the plain format code.
                fmt.format = ReadU16(body + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = body;
            dataSize = size;
        }
        // Chunks start on even offsets, so an odd size is followed by one padding byte: a 5-byte
        // body moves on by 6. If that padding is absent at the end of the file, pos lands one past
        // the end and the loop simply stops.
        pos = bodyStart + size + (size & 1u);
    }

    if (!haveFormat)
        return Fail("WAV: no format chunk");
    if (!data)
        return Fail("WAV: no data chunk");
    if (fmt.format != FormatPcm && fmt.format != FormatFloat)
        return Fail("WAV: unsupported encoding " + std::to_string(fmt.format) + " (only PCM and float)");
    if (fmt.channels != 1 && fmt.channels != 2)
        return Fail("WAV: " + std::to_string(fmt.channels) + " channels (only mono and stereo)");
    if (fmt.sampleRate == 0 || fmt.sampleRate > MaxSampleRate)
        return Fail("WAV: sample rate " + std::to_string(fmt.sampleRate) + " out of range");
    bool bitsOk = fmt.format == FormatFloat
                      ? fmt.bits == 32
                      : (fmt.bits == 8 || fmt.bits == 16 || fmt.bits == 24 || fmt.bits == 32);
    if (!bitsOk)
        return Fail("WAV: " + std::to_string(fmt.bits) + " bits per sample not supported");
    size_t bytesPerSample = fmt.bits / 8u;
    // Conversion steps through the data by bytesPerSample, so padded frames cannot be accepted.
    // For 24-bit stereo this must be 3 * 2 = 6. Passing the check also proves that the divisor
    // below is not zero.
    if (fmt.blockAlign != bytesPerSample * fmt.channels)
        return Fail("WAV: block alignment " + std::to_string(fmt.blockAlign) + " does not match the format");

    // Rounds down, dropping an incomplete last frame: 10 data bytes of 16-bit stereo give 10 / 4 =
    // 2 frames, so 4 samples.
    size_t frames = dataSize / fmt.blockAlign;
    PcmResult result;
    result.pcm.sampleRate = static_cast<int>(fmt.sampleRate);
    result.pcm.channels = fmt.channels;
    result.pcm.samples.resize(frames * fmt.channels);
    for (size_t i = 0; i < result.pcm.samples.size(); ++i) {
        const uint8_t* s = data + i * bytesPerSample;
        int16_t v = 0;
        if (fmt.format == FormatFloat) {
            float f;
            std::memcpy(&f, s, 4);
            v = FloatToS16(f);
        } else if (fmt.bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128, unlike the wider sizes: 0
            // becomes -32768, 128 becomes 0 and 255 becomes 32512.
            v = static_cast<int16_t>((static_cast<int>(s[0]) - 128) * 256);
        } else if (fmt.bits == 16) {
            v = static_cast<int16_t>(ReadU16(s));
        } else if (fmt.bits == 24) {
            // Keeps the upper two of the three little-endian bytes, which already carry the sign.
            // The 32-bit case below skips two low bytes for the same reason.
            v = static_cast<int16_t>(ReadU16(s + 1));
        } else {
            v = static_cast<int16_t>(ReadU16(s + 2));
        }
        result.pcm.samples[i] = v;
    }
    // Reached with a data chunk that is empty or shorter than one frame.
    if (result.pcm.Empty())
        return Fail("WAV: no samples");
    return result;
}

#ifdef CRESTLINE_HAVE_VORBISFILE
namespace {

// The file image as a vorbisfile data source.
struct MemorySource {
    // Borrowed, not copied: the caller's buffer has to stay alive while the stream is open.
    std::span<const uint8_t> bytes;
    // Never exceeds bytes.size(), since Read stops at the end and Seek refuses targets outside the
    // data. Read's subtraction relies on that.
    size_t position = 0;

    static size_t Read(void* out, size_t size, size_t count, void* self) {
        auto* m = static_cast<MemorySource*>(self);
        if (size == 0)
            return 0;
        // Hands out whole items, like fread: with 10 bytes left, a request for 5 items of 4 bytes
        // returns 2 and advances by 8.
        size_t items = std::min(count, (m->bytes.size() - m->position) / size);
        std::memcpy(out, m->bytes.data() + m->position, items * size);
        m->position += items * size;
        return items;
    }
    // The end itself is a valid target, which lets the decoder find the length by seeking there
    // and calling Tell. A refused seek leaves the position as it was.
    static int Seek(void* self, ogg_int64_t offset, int whence) {
        auto* m = static_cast<MemorySource*>(self);
        ogg_int64_t base = whence == SEEK_SET   ? 0
                           : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->position)
                                                : static_cast<ogg_int64_t>(m->bytes.size());
        ogg_int64_t target = base + offset;
        if (target < 0 || target > static_cast<ogg_int64_t>(m->bytes.size()))
            return -1;
        m->position = static_cast<size_t>(target);
        return 0;
    }
    static long Tell(void* self) { return static_cast<long>(static_cast<MemorySource*>(self)->position); }
};

} // namespace
#endif

// Decodes block by block into a growing sample vector, as the length is not taken from the file up
// front. The first link of the stream sets the rate and channel count, and later links must match
// both.
PcmResult DecodeOgg(std::span<const uint8_t> bytes) {
    if (bytes.size() > MaxAudioFileBytes)
        return Fail("OGG: file is larger than " + std::to_string(MaxAudioFileBytes) + " bytes");
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0)
        return Fail("OGG: missing OggS signature");
#ifdef CRESTLINE_HAVE_VORBISFILE
    MemorySource source{bytes};
    // The close callback is null because the source owns nothing that needs closing.
    ov_callbacks callbacks{&MemorySource::Read, &MemorySource::Seek, nullptr, &MemorySource::Tell};
    OggVorbis_File file;
    // The guard that calls ov_clear is created after this succeeds, since a failed open leaves no
    // stream to clear.
    if (int error = ov_open_callbacks(&source, &file, nullptr, 0, callbacks); error < 0)
        return Fail("OGG: not a Vorbis stream (decoder error " + std::to_string(error) + ")");
    // Closes the stream on every way out.
    std::unique_ptr<OggVorbis_File, int (*)(OggVorbis_File*)> guard(&file, ov_clear);

    const vorbis_info* info = ov_info(&file, -1);
    if (!info || (info->channels != 1 && info->channels != 2))
        return Fail("OGG: " + std::to_string(info ? info->channels : 0) + " channels (only mono and stereo)");
    if (info->rate <= 0 || info->rate > MaxSampleRate)
        return Fail("OGG: sample rate out of range");
    PcmResult result;
    result.pcm.sampleRate = static_cast<int>(info->rate);
    result.pcm.channels = info->channels;
    // 64 M samples = 128 MB of 16-bit PCM; a lying stream stops there.
    constexpr size_t MaxSamples = MaxAudioFileBytes;
    std::vector<char> block(16384);
    for (;;) {
        int link = 0;
        // Asks for little-endian, two-byte, signed samples. The return value is a byte count that
        // may be well below the block size, zero at the end and negative on errors; link receives
        // the index of the logical stream the block came from.
        long got = ov_read(&file, block.data(), static_cast<int>(block.size()), 0, 2, 1, &link);
        if (got == 0)
            break;
        if (got == OV_HOLE)
            continue; // a damaged page: skip it, as a player would
        if (got < 0)
            return Fail("OGG: stream is damaged (decoder error " + std::to_string(got) + ")");
        const vorbis_info* linkInfo = ov_info(&file, link);
        // Chained streams may switch format between links. PcmData has a single rate and channel
        // count, so a switch would make the rest play at the wrong speed or with its channels
        // mixed up.
        if (!linkInfo || linkInfo->channels != result.pcm.channels || linkInfo->rate != info->rate)
            return Fail("OGG: the stream changes format part way");
        size_t count = static_cast<size_t>(got) / sizeof(int16_t);
        // Checked before the resize, so a small file that expands enormously cannot grow the
        // vector past the limit.
        if (result.pcm.samples.size() + count > MaxSamples)
            return Fail("OGG: decoded sound is too long");
        size_t at = result.pcm.samples.size();
        result.pcm.samples.resize(at + count);
        std::memcpy(result.pcm.samples.data() + at, block.data(), count * sizeof(int16_t));
    }
    // A stream cut mid-frame can leave half a stereo frame.
    result.pcm.samples.resize(result.pcm.Frames() * static_cast<size_t>(result.pcm.channels));
    if (result.pcm.Empty())
        return Fail("OGG: no samples");
    return result;
#else
    return Fail("OGG: this build reads WAV files only");
#endif
}

PcmResult DecodeAudio(std::span<const uint8_t> bytes) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
        return DecodeOgg(bytes);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0)
        return DecodeWav(bytes);
    return Fail("audio: unknown file type (expected WAV or OGG)");
}

// Puts the path in front of errors, including those from the decoders, which see bytes alone and
// cannot name the file.
PcmResult DecodeAudioFile(const std::filesystem::path& path) {
    const auto bytes = ReadFileBytes(path, MaxAudioFileBytes);
    if (bytes.result.error == FileError::TooLarge)
        return Fail(path.string() + ": file is too large");
    if (!bytes.Ok())
        return Fail(path.string() + ": cannot read (" + bytes.result.message + ")");
    PcmResult r = DecodeAudio(bytes.value);
    if (!r.Ok())
        r.error = path.string() + ": " + r.error;
    return r;
}

// Writes the plain 44-byte header followed by the samples, all little-endian whatever the host.
// The values in pcm are not checked here.
std::vector<uint8_t> EncodeWav(const PcmData& pcm) {
    std::vector<uint8_t> out;
    auto put16 = [&](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte prefix: 44 header bytes minus 8 is 36, plus the
    // samples.
    put32(36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(FormatPcm);
    put16(static_cast<uint32_t>(pcm.channels));
    put32(static_cast<uint32_t>(pcm.sampleRate));
    // Bytes per second, then bytes per frame. For 44100 Hz stereo these are 176400 and 4.
    put32(static_cast<uint32_t>(pcm.sampleRate * pcm.channels * 2));
    put16(static_cast<uint32_t>(pcm.channels * 2));
    put16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(dataBytes);
    for (int16_t s : pcm.samples)
        put16(static_cast<uint16_t>(s));
    return out;
}

} // namespace engine
