#pragma once

#include "engine/audio/PcmData.h"

#include <cstdint>
#include <filesystem>
#include <span>

namespace engine {

// Files larger than this are refused before decoding; the game's sounds are short.
inline constexpr size_t MaxAudioFileBytes = 64u * 1024u * 1024u;

// RIFF/WAVE: PCM 8/16/24/32-bit, 32-bit float, mono or stereo (extensible headers included).
PcmResult DecodeWav(std::span<const uint8_t> bytes);
// Ogg Vorbis, mono or stereo.
PcmResult DecodeOgg(std::span<const uint8_t> bytes);
// Picks the decoder from the file's signature.
PcmResult DecodeAudio(std::span<const uint8_t> bytes);
PcmResult DecodeAudioFile(const std::filesystem::path& path);

// Writes 16-bit PCM as a WAV file image (for exporting the synthesised sounds).
std::vector<uint8_t> EncodeWav(const PcmData& pcm);

} // namespace engine
