/*
 * Makes sine clips for the audio tests to play and measures what comes back: level, frequency and
 * peak. The generator writes mono 16-bit samples, while the measurements expect left and right
 * floats in turn and count their starting point in frames.
 */
#pragma once

#include "engine/audio/PcmData.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

// Test tones and measurements on rendered output (interleaved stereo floats).
namespace signals {

// The amplitude is a share of full scale and must not exceed 1, or the 16-bit cast would overflow;
// 0.5 peaks near 16384. The wave starts at zero, and a part frame at the end is dropped.
inline engine::PcmData Sine(double hz, double seconds, float amplitude = 0.5f, int rate = 44100) {
    engine::PcmData pcm;
    pcm.sampleRate = rate;
    pcm.channels = 1;
    size_t n = static_cast<size_t>(seconds * rate);
    for (size_t i = 0; i < n; ++i)
        pcm.samples.push_back(static_cast<int16_t>(std::lround(
            amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate))));
    return pcm;
}

// channel 0 = left, 1 = right
inline double Rms(const std::vector<float>& stereo, int channel, size_t fromFrame = 0) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = fromFrame * 2 + static_cast<size_t>(channel); i < stereo.size(); i += 2, ++n)
        sum += double(stereo[i]) * stereo[i];
    // A start past the end leaves nothing to sum and gives 0 instead of a division by zero.
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

// Frequency from upward zero crossings of the left channel.
inline double Frequency(const std::vector<float>& stereo, int rate) {
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t i = 2; i < stereo.size(); i += 2) {
        if (stereo[i - 2] < 0.0f && stereo[i] >= 0.0f) {
            if (crossings == 0)
                first = i / 2;
            last = i / 2;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    // One crossing more than there are cycles: 89 crossings 100 frames apart span 8800 frames, so
    // 88 * 44100 / 8800 = 441 Hz.
    return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

inline float Peak(const std::vector<float>& stereo, size_t fromFrame = 0) {
    float peak = 0;
    for (size_t i = fromFrame * 2; i < stereo.size(); ++i)
        peak = std::max(peak, std::fabs(stereo[i]));
    return peak;
}

} // namespace signals
