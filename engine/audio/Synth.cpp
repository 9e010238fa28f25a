/*
 * Computes sound as float samples and converts it to 16-bit PCM at the end. Oscillators, noise,
 * filter and envelope give single values; buffers built from them go through OneShot to become a
 * finished mono clip, or into a Mix, which places, pans and sums them before ToStereo interleaves
 * the result. Levels may pass ±1 on the way because clipping waits for the conversion, so
 * Normalize belongs after the last Add or effect. Echo and Room process what the mix holds when
 * called; whatever is added later stays dry.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine::synth {
namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;

// Removes the step discontinuity of a naive saw or square around phase 0 (and the duty point).
double PolyBlep(double t, double dt) {
    if (dt <= 0.0)
        return 0.0;
    // Just after the jump the correction climbs from -1 at t = 0 to 0 at t = dt.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // Just before the jump it climbs from 0 to 1. Saw subtracts it, so both sides of its drop from
    // 1 to -1 meet at 0.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Floor rather than truncation keeps negative phases in range: -0.25 becomes 0.75.
double Wrap01(double x) {
    return x - std::floor(x);
}

int16_t ToS16(float v) {
    // Without the clamp, a sample beyond ±1 could overflow int16_t and flip sign. Scaling by 32767
    // makes the range symmetric, so -1 gives -32767.
    v = std::clamp(v, -1.0f, 1.0f);
    return static_cast<int16_t>(std::lround(v * 32767.0f));
}

} // namespace

// Equal temperament around note 69 = 440 Hz: 12 notes down halves it, so 57 gives 220 Hz.
// Fractional notes work for detuning.
double MidiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// A 32-bit xorshift. State 0 would stay 0 for good, which is why the constructor swaps a zero seed
// for 1.
float Noise::Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
}

Filter::Out Filter::Process(float in, float cutoffHz, float resonance) {
    // Sweeps move the cutoff every sample; a change under 0.3% is inaudible and not worth a tan().
    if (std::fabs(cutoffHz - lastCutoff) > lastCutoff * 0.003f || resonance != lastResonance) {
        // Holds the cutoff the coefficients were made for, not the previous call's, so a slow
        // sweep still adds up to a refresh. The initial -1 makes the threshold negative, which
        // forces the first call to compute them.
        lastCutoff = cutoffHz;
        lastResonance = resonance;
        // The tangent runs off to infinity at Rate / 2, so the cutoff stops at 0.45 of Rate, 19845
        // Hz.
        float fc = std::clamp(cutoffHz, 10.0f, Rate * 0.45f);
        g = static_cast<float>(std::tan(std::numbers::pi * fc / Rate));
        k = 1.0f / std::max(resonance, 0.5f);
    }
    float a1 = 1.0f / (1.0f + g * (g + k));
    float a2 = g * a1;
    float a3 = g * a2;
    // ic1 and ic2 carry the two integrators from sample to sample, so each signal needs its own
    // Filter and its samples in order.
    float v3 = in - ic2;
    float v1 = a1 * ic1 + a2 * v3;
    float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    return {v2, v1, in - k * v1 - v2};
}

namespace detail {
// The extra last entry repeats the start of the cycle, so Sine can read i + 1 when i is 4095.
std::array<float, SineTableSize + 1> MakeSineTable() {
    std::array<float, SineTableSize + 1> t{};
    for (int i = 0; i <= SineTableSize; ++i)
        t[static_cast<size_t>(i)] = static_cast<float>(std::sin(TwoPi * i / SineTableSize));
    return t;
}
} // namespace detail

// Runs from -1 at phase 0 to 1 at 0.5 and back. It has corners but no jumps, so it takes no step
// for PolyBlep.
float Triangle(double phase) {
    double p = Wrap01(phase);
    return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
}

float Saw(double phase, double step) {
    double p = Wrap01(phase);
    return static_cast<float>(2.0 * p - 1.0 - PolyBlep(p, step));
}

float Square(double phase, double step, double duty) {
    double p = Wrap01(phase);
    double v = p < duty ? 1.0 : -1.0;
    v += PolyBlep(p, step);
    // The falling edge sits at duty, so the phase is shifted to make that point 0: with duty 0.25,
    // p = 0.25 gives Wrap01(1.0) = 0. The sign is opposite to the rising edge's.
    v -= PolyBlep(Wrap01(p + 1.0 - duty), step);
    return static_cast<float>(v);
}

float Envelope::At(float t, float held) const {
    if (t < 0.0f)
        return 0.0f;
    auto heldLevel = [&](float u) {
        if (u < attack)
            return attack > 0.0f ? u / attack : 1.0f;
        float d = decay > 0.0f ? std::exp(-(u - attack) / decay) : 0.0f;
        return sustain + (1.0f - sustain) * d;
    };
    if (t <= held)
        return heldLevel(t);
    // Release starts from the level reached when the note ended, even in mid-attack: attack 0.1
    // and held 0.05 fade from 0.5, not from 1, so the level does not jump.
    float level = heldLevel(held);
    return release > 0.0f ? level * std::exp(-(t - held) / release) : 0.0f;
}

std::vector<float> Silence(double seconds) {
    // Adding 0.5 rounds to the nearest frame; a negative length gives an empty buffer.
    return std::vector<float>(static_cast<size_t>(std::max(0.0, seconds) * Rate + 0.5), 0.0f);
}

void Normalize(std::vector<float>& samples, float peak) {
    float max = 0.0f;
    for (float s : samples)
        max = std::max(max, std::fabs(s));
    // A silent buffer is left as it is, since dividing by its peak would blow up.
    if (max <= 1e-9f)
        return;
    float g = peak / max;
    for (float& s : samples)
        s *= g;
}

void RemoveMean(std::vector<float>& samples) {
    if (samples.empty())
        return;
    // Summed in double, because a float total loses small samples over a long loop.
    double sum = 0.0;
    for (float s : samples)
        sum += s;
    auto mean = static_cast<float>(sum / static_cast<double>(samples.size()));
    for (float& s : samples)
        s -= mean;
}

PcmData OneShot(std::vector<float> mono, float peak) {
    // One-pole high-pass at about 20 Hz.
    const float r = 1.0f - static_cast<float>(2.0 * std::numbers::pi * 20.0 / Rate);
    float prevIn = 0.0f, prevOut = 0.0f;
    // The filter runs before the fades because it changes the end samples, and normalising comes
    // last because both steps change the peak.
    for (float& s : mono) {
        float out = s - prevIn + r * prevOut;
        prevIn = s;
        prevOut = out;
        s = out;
    }
    // 44 samples in and 882 out (20 ms). The first and last samples are multiplied by 0; a clip
    // shorter than a fade is faded over its whole length.
    const size_t fadeIn = std::min(mono.size(), static_cast<size_t>(Rate / 1000));
    for (size_t i = 0; i < fadeIn; ++i)
        mono[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
    const size_t fadeOut = std::min(mono.size(), static_cast<size_t>(Rate / 50));
    for (size_t i = 0; i < fadeOut; ++i)
        mono[mono.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fadeOut);
    Normalize(mono, peak);
    return ToPcm(mono);
}

PcmData ToPcm(const std::vector<float>& mono) {
    PcmData pcm;
    pcm.sampleRate = Rate;
    pcm.channels = 1;
    pcm.samples.reserve(mono.size());
    for (float s : mono)
        pcm.samples.push_back(ToS16(s));
    return pcm;
}

// right takes its size from left, which relies on left being declared first in the class.
Mix::Mix(double seconds, bool wrapAround)
    : left(Silence(seconds)), right(left.size(), 0.0f), wrap(wrapAround) {}

void Mix::Add(const std::vector<float>& mono, double startSeconds, float gain, float pan) {
    size_t frames = Frames();
    if (frames == 0)
        return;
    // Maps pan to 0…π/2. The √2 below makes the centre unity gain (0.707 × 1.414 = 1), so a
    // hard-panned sound reaches 1.414 on its side.
    float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * std::numbers::pi_v<float>;
    float gl = gain * std::cos(angle) * std::numbers::sqrt2_v<float>;
    float gr = gain * std::sin(angle) * std::numbers::sqrt2_v<float>;
    auto start = static_cast<long>(std::lround(startSeconds * Rate));
    for (size_t i = 0; i < mono.size(); ++i) {
        long at = start + static_cast<long>(i);
        if (wrap) {
            // In a loop of 100 frames, 103 lands on 3. C++ keeps the sign of a remainder, so -5
            // stays -5 and needs the addition to reach 95.
            at %= static_cast<long>(frames);
            if (at < 0)
                at += static_cast<long>(frames);
        } else if (at < 0 || at >= static_cast<long>(frames)) {
            continue;
        }
        left[static_cast<size_t>(at)] += mono[i] * gl;
        right[static_cast<size_t>(at)] += mono[i] * gr;
    }
}

void Mix::Note(const Voice& voice, double startSeconds, double seconds, double frequency, float gain,
               float pan) {
    Add(voice(frequency, seconds), startSeconds, gain, pan);
}

void Mix::Echo(double delaySeconds, float feedback, float wet, float toneHz) {
    size_t frames = Frames();
    // At least one sample, so the delay line is never empty and the modulo on pos stays valid.
    size_t delay = static_cast<size_t>(std::max(1.0, delaySeconds * Rate));
    if (frames == 0)
        return;
    std::vector<float> lineL(delay, 0.0f), lineR(delay, 0.0f);
    Filter toneL, toneR;
    std::vector<float> dryL = left, dryR = right;
    size_t pos = 0;
    // A looping mix runs the echo twice and keeps the second pass, so the tail that rings past
    // the end is already in the start.
    int passes = wrap ? 2 : 1;
    // The lines, filters and pos are deliberately not reset between passes; they carry the tail
    // over.
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t i = 0; i < frames; ++i) {
            float el = lineL[pos], er = lineR[pos];
            // Ping-pong: each channel feeds the other.
            lineL[pos] = toneL.Low(dryL[i] + er * feedback, toneHz);
            // The right input is halved, so a centred sound does not echo equally on both sides
            // and the repeats seem to bounce. The filter sits inside the feedback path, so each
            // repeat is duller.
            lineR[pos] = toneR.Low(dryR[i] * 0.5f + el * feedback, toneHz);
            pos = (pos + 1) % delay;
            if (pass == passes - 1) {
                left[i] = dryL[i] + el * wet;
                right[i] = dryR[i] + er * wet;
            }
        }
    }
}

void Mix::Room(float wet, float size) {
    size_t frames = Frames();
    if (frames == 0)
        return;
    // Mutually prime lengths (samples at 44.1 kHz) keep the combs from ringing together.
    static constexpr std::array<int, 4> CombL{1116, 1188, 1277, 1356};
    // Each right comb is 23 samples longer than its left partner. Both channels get the same mono
    // input, so this difference alone gives the reverb its width.
    static constexpr std::array<int, 4> CombR{1139, 1211, 1300, 1379};
    static constexpr std::array<int, 2> Allpass{556, 441};
    // Size 0.5 gives 0.84. The ceiling of 0.98 stays below 1, so the combs die away.
    float feedback = 0.7f + 0.28f * std::clamp(size, 0.0f, 1.0f);
    struct Channel {
        std::array<std::vector<float>, 4> comb;
        std::array<size_t, 4> combPos{};
        std::array<float, 4> damp{};
        std::array<std::vector<float>, 2> ap;
        std::array<size_t, 2> apPos{};
    };
    auto makeChannel = [](const std::array<int, 4>& combs) {
        Channel c;
        for (size_t i = 0; i < 4; ++i)
            c.comb[i].assign(static_cast<size_t>(combs[i]), 0.0f);
        for (size_t i = 0; i < 2; ++i)
            c.ap[i].assign(static_cast<size_t>(Allpass[i]), 0.0f);
        return c;
    };
    auto process = [feedback](Channel& c, float in) {
        float sum = 0.0f;
        for (size_t i = 0; i < 4; ++i) {
            float out = c.comb[i][c.combPos[i]];
            // A one-pole low-pass in the feedback path makes high frequencies fade sooner than low
            // ones.
            c.damp[i] = out * 0.6f + c.damp[i] * 0.4f;
            c.comb[i][c.combPos[i]] = in + c.damp[i] * feedback;
            c.combPos[i] = (c.combPos[i] + 1) % c.comb[i].size();
            sum += out;
        }
        // The all-passes run in series, each taking the last one's output through sum, to blur the
        // separate comb echoes.
        for (size_t i = 0; i < 2; ++i) {
            float buffered = c.ap[i][c.apPos[i]];
            float out = buffered - sum;
            c.ap[i][c.apPos[i]] = sum + buffered * 0.5f;
            c.apPos[i] = (c.apPos[i] + 1) % c.ap[i].size();
            sum = out;
        }
        return sum * 0.25f;
    };
    Channel l = makeChannel(CombL), r = makeChannel(CombR);
    std::vector<float> dryL = left, dryR = right;
    int passes = wrap ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t i = 0; i < frames; ++i) {
            float in = (dryL[i] + dryR[i]) * 0.5f;
            float wl = process(l, in), wr = process(r, in);
            if (pass == passes - 1) {
                left[i] = dryL[i] + wl * wet;
                right[i] = dryR[i] + wr * wet;
            }
        }
    }
}

void Mix::AddMix(const Mix& other, float gain) {
    // Both mixes line up at frame 0; what a longer bus holds past this mix's end is dropped, even
    // in a loop.
    size_t n = std::min(Frames(), other.Frames());
    for (size_t i = 0; i < n; ++i) {
        left[i] += other.left[i] * gain;
        right[i] += other.right[i] * gain;
    }
}

void Mix::Normalize(float peak) {
    float max = 0.0f;
    for (size_t i = 0; i < Frames(); ++i)
        max = std::max({max, std::fabs(left[i]), std::fabs(right[i])});
    if (max <= 1e-9f)
        return;
    // One gain for both channels keeps the stereo balance.
    float g = peak / max;
    for (size_t i = 0; i < Frames(); ++i) {
        left[i] *= g;
        right[i] *= g;
    }
}

PcmData Mix::ToStereo() const {
    PcmData pcm;
    pcm.sampleRate = Rate;
    pcm.channels = 2;
    pcm.samples.reserve(Frames() * 2);
    for (size_t i = 0; i < Frames(); ++i) {
        pcm.samples.push_back(ToS16(left[i]));
        pcm.samples.push_back(ToS16(right[i]));
    }
    return pcm;
}

std::vector<float> Mix::Mono() const {
    std::vector<float> mono(Frames());
    // Averaging brings a centred sound back at the gain it was added with.
    for (size_t i = 0; i < Frames(); ++i)
        mono[i] = (left[i] + right[i]) * 0.5f;
    return mono;
}

} // namespace engine::synth
