#pragma once

#include "engine/audio/PcmData.h"

#include <cstdint>
#include <vector>

// Encodes PCM as an Ogg Vorbis file image with libvorbisenc, so the decoder is tested on real
// streams without shipping sound files. Empty on failure.
std::vector<uint8_t> EncodeOggVorbis(const engine::PcmData& pcm, float quality = 0.4f);
