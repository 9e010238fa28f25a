#include "engine/audio/AudioDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {
namespace {

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatFloat = 3;
constexpr uint16_t FormatExtensible = 0xFFFE;
constexpr int MaxSampleRate = 384000;

uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

PcmResult Fail(std::string message) {
    PcmResult r;
    r.error = std::move(message);
    return r;
}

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
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        uint32_t size = ReadU32(chunk + 4);
        size_t bodyStart = pos + 8;
        if (size > bytes.size() - bodyStart)
            return Fail("WAV: chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) +
                        "' runs past the end of the file");
        const uint8_t* body = bytes.data() + bodyStart;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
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
    if (fmt.blockAlign != bytesPerSample * fmt.channels)
        return Fail("WAV: block alignment " + std::to_string(fmt.blockAlign) + " does not match the format");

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
            v = static_cast<int16_t>((static_cast<int>(s[0]) - 128) * 256);
        } else if (fmt.bits == 16) {
            v = static_cast<int16_t>(ReadU16(s));
        } else if (fmt.bits == 24) {
            v = static_cast<int16_t>(ReadU16(s + 1));
        } else {
            v = static_cast<int16_t>(ReadU16(s + 2));
        }
        result.pcm.samples[i] = v;
    }
    if (result.pcm.Empty())
        return Fail("WAV: no samples");
    return result;
}

PcmResult DecodeOgg(std::span<const uint8_t> bytes) {
    if (bytes.size() > MaxAudioFileBytes)
        return Fail("OGG: file is larger than " + std::to_string(MaxAudioFileBytes) + " bytes");
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0)
        return Fail("OGG: missing OggS signature");
    int error = 0;
    stb_vorbis* vorbis =
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
    if (!vorbis)
        return Fail("OGG: not a Vorbis stream (decoder error " + std::to_string(error) + ")");
    stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    PcmResult result;
    if (info.channels != 1 && info.channels != 2) {
        stb_vorbis_close(vorbis);
        return Fail("OGG: " + std::to_string(info.channels) + " channels (only mono and stereo)");
    }
    if (info.sample_rate == 0 || info.sample_rate > static_cast<unsigned>(MaxSampleRate)) {
        stb_vorbis_close(vorbis);
        return Fail("OGG: sample rate out of range");
    }
    result.pcm.sampleRate = static_cast<int>(info.sample_rate);
    result.pcm.channels = info.channels;
    // Decode in blocks so a lying length field cannot make us allocate a huge buffer up front.
    constexpr size_t MaxSamples = MaxAudioFileBytes; // 64 M samples = 128 MB of 16-bit PCM
    std::vector<short> block(4096 * static_cast<size_t>(info.channels));
    for (;;) {
        int frames = stb_vorbis_get_samples_short_interleaved(vorbis, info.channels, block.data(),
                                                              static_cast<int>(block.size()));
        if (frames <= 0)
            break;
        size_t count = static_cast<size_t>(frames) * static_cast<size_t>(info.channels);
        if (result.pcm.samples.size() + count > MaxSamples) {
            stb_vorbis_close(vorbis);
            return Fail("OGG: decoded sound is too long");
        }
        result.pcm.samples.insert(result.pcm.samples.end(), block.begin(),
                                  block.begin() + static_cast<long>(count));
    }
    stb_vorbis_close(vorbis);
    if (result.pcm.Empty())
        return Fail("OGG: no samples");
    return result;
}

PcmResult DecodeAudio(std::span<const uint8_t> bytes) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
        return DecodeOgg(bytes);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0)
        return DecodeWav(bytes);
    return Fail("audio: unknown file type (expected WAV or OGG)");
}

PcmResult DecodeAudioFile(const std::filesystem::path& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return Fail(path.string() + ": cannot read (" + ec.message() + ")");
    if (size > MaxAudioFileBytes)
        return Fail(path.string() + ": file is too large");
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return Fail(path.string() + ": cannot read");
    PcmResult r = DecodeAudio(bytes);
    if (!r.Ok())
        r.error = path.string() + ": " + r.error;
    return r;
}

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
    put32(36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(FormatPcm);
    put16(static_cast<uint32_t>(pcm.channels));
    put32(static_cast<uint32_t>(pcm.sampleRate));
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
