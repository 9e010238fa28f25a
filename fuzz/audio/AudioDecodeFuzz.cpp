// Sound files are read from the content folder, which a player can change: whatever bytes are
// there, decoding ends in samples or an error, never a crash or a runaway allocation.
#include "engine/audio/AudioDecoder.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    engine::PcmResult r = engine::DecodeAudio(bytes);
    if (r.Ok() && (r.pcm.channels < 1 || r.pcm.channels > 2 || r.pcm.sampleRate <= 0 || r.pcm.Empty()))
        __builtin_trap();
    // Both decoders directly, so each sees every input whatever its signature.
    engine::DecodeWav(bytes);
    engine::DecodeOgg(bytes);
    return 0;
}
