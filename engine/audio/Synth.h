#pragma once

#include "engine/audio/PcmData.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

// Building blocks for the game's sounds: there are no sound files, every effect and both music
// loops are made from these at start-up. Everything is deterministic (seeded noise).
namespace engine::synth {

inline constexpr int Rate = 44100;

double MidiToHz(double note);

// Deterministic noise in -1…1.
class Noise {
public:
    explicit Noise(uint32_t seed = 0x9E3779B9u) : state(seed ? seed : 1u) {}
    float Next();

private:
    uint32_t state;
};

// Zero-delay state-variable filter; cutoff in Hz, resonance ≥ 0.5.
class Filter {
public:
    struct Out {
        float low, band, high;
    };
    Out Process(float in, float cutoffHz, float resonance = 0.707f);
    float Low(float in, float cutoffHz, float resonance = 0.707f) {
        return Process(in, cutoffHz, resonance).low;
    }
    float Band(float in, float cutoffHz, float resonance = 0.707f) {
        return Process(in, cutoffHz, resonance).band;
    }
    float High(float in, float cutoffHz, float resonance = 0.707f) {
        return Process(in, cutoffHz, resonance).high;
    }

private:
    float ic1 = 0, ic2 = 0;
    // Coefficients for the last cutoff and resonance; most voices keep them for many samples.
    float lastCutoff = -1, lastResonance = -1, g = 0, k = 0;
};

// Band-limited oscillators; phase in cycles (0…1), step = frequency / Rate.
inline float Sine(double phase);
float Triangle(double phase);
float Saw(double phase, double step);
float Square(double phase, double step, double duty = 0.5);

// Attack, then exponential decay toward sustain while held, then exponential release.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.3f; // time constant of the fall to sustain
    float sustain = 0.0f;
    float release = 0.1f; // time constant after the note ends
    float At(float t, float held) const;
    // How long the tail lasts after the note ends before it is inaudible (−60 dB).
    float Tail() const { return release * 6.9f; }
};

// A mono voice renders one note of the given length; the buffer it returns may run past the
// length (release tail).
using Voice = std::function<std::vector<float>(double frequency, double seconds)>;

// A stereo mix. Music loops wrap notes and effects around the end so the loop is seamless.
class Mix {
public:
    Mix(double seconds, bool wrap);
    size_t Frames() const { return left.size(); }
    bool Wraps() const { return wrap; }
    // pan −1 (left) … 1 (right), equal-power.
    void Add(const std::vector<float>& mono, double startSeconds, float gain, float pan = 0.0f);
    void Note(const Voice& voice, double startSeconds, double seconds, double frequency, float gain,
              float pan = 0.0f);
    // Feedback echo (on the whole mix) that also wraps around a loop.
    void Echo(double delaySeconds, float feedback, float wet, float toneHz = 3000.0f);
    // Small room reverb: a few combs and all-passes, wrapped around a loop.
    void Room(float wet, float size = 0.5f);
    // Adds another mix (a bus) into this one.
    void AddMix(const Mix& other, float gain);
    void Normalize(float peak);
    PcmData ToStereo() const;
    std::vector<float> Mono() const;

    std::vector<float> left, right;

private:
    bool wrap;
};

// A mono buffer of seconds length.
std::vector<float> Silence(double seconds);
void Normalize(std::vector<float>& samples, float peak);
// The last touches of a one-shot: no DC offset, a 1 ms fade-in and a short fade-out so neither
// end clicks, then normalised to peak.
PcmData OneShot(std::vector<float> mono, float peak);
// Removes the loop's mean, which keeps its end and start joined.
void RemoveMean(std::vector<float>& samples);
PcmData ToPcm(const std::vector<float>& mono);

namespace detail {
inline constexpr int SineTableSize = 4096;
std::array<float, SineTableSize + 1> MakeSineTable();
// Built before main; only the sound builders read it, never a static initialiser.
inline const std::array<float, SineTableSize + 1> SineTable = MakeSineTable();
} // namespace detail

// A table is several times faster than std::sin and, interpolated, exact to about 1e-6: the music
// loops need tens of millions of these at start-up.
inline float Sine(double phase) {
    double x = (phase - std::floor(phase)) * detail::SineTableSize;
    auto i = static_cast<size_t>(x);
    float frac = static_cast<float>(x - static_cast<double>(i));
    return detail::SineTable[i] + (detail::SineTable[i + 1] - detail::SineTable[i]) * frac;
}

} // namespace engine::synth
