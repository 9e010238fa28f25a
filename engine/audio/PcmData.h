#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Decoded or synthesised sound: signed 16-bit samples, interleaved when stereo.
struct PcmData {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;

    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    float Duration() const {
        return sampleRate > 0 ? static_cast<float>(Frames()) / static_cast<float>(sampleRate) : 0.0f;
    }
    bool Empty() const { return Frames() == 0; }
};

// A decode either yields the sound or says what was wrong with the input.
struct PcmResult {
    PcmData pcm;
    std::string error;
    bool Ok() const { return error.empty(); }
};

} // namespace engine
