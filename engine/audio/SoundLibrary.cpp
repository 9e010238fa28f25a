/*
 * Synthesises the built-in sound effects and music in code. Voices turn a pitch and a length into
 * float samples, the effect and music builders layer them in a Mix or render samples directly, and
 * the result becomes PcmData. A table maps each name to its builder; Build renders afresh on each
 * call, while Get renders once and keeps the samples for the rest of the program. Noise generators
 * get fixed seeds, so a sound comes out the same each time.
 */
#include "engine/audio/SoundLibrary.h"

#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>

namespace engine {
namespace {

using namespace synth;

constexpr double TwoPi = 2.0 * std::numbers::pi;

// ---------------------------------------------------------------- voices

template <class Sample> std::vector<float> Render(double seconds, Sample&& sample) {
    // Samples are computed strictly in time order, one call per frame. Voices that carry a running
    // phase, a filter or a noise source from one call to the next depend on that order.
    std::vector<float> out = Silence(seconds);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = sample(static_cast<double>(i) / Rate);
    return out;
}

// Soft electric piano: two-operator FM whose brightness fades as the note rings.
std::vector<float> EPiano(double f, double len) {
    // The render runs past the note's length by the envelope's tail, so a released note can fade
    // out instead of being cut off. The other pitched voices do the same.
    Envelope env{0.004f, 1.1f, 0.0f, 0.22f};
    return Render(len + env.Tail(), [&](double t) {
        float a = env.At(static_cast<float>(t), static_cast<float>(len));
        // The index starts at 1.22, has dropped to about 0.52 after 0.45 s and levels out at 0.12,
        // close to a plain sine. It is in radians while Sine counts in cycles, hence the division
        // by TwoPi below.
        double index = 1.1 * std::exp(-t / 0.45) + 0.12;
        double ph = f * t;
        double v = Sine(ph + index / TwoPi * Sine(ph)) + 0.18 * Sine(2.0 * ph) * std::exp(-t / 0.25);
        return static_cast<float>(v) * a;
    });
}

// Struck bell with a few quickly fading partials; decay is the ring's time constant.
Voice Bell(double decay) {
    return [decay](double f, double len) {
        Envelope env{0.002f, static_cast<float>(decay), 0.0f, static_cast<float>(decay * 0.6)};
        return Render(len + env.Tail(), [&](double t) {
            float a = env.At(static_cast<float>(t), static_cast<float>(len));
            double ph = f * t;
            // The higher a partial, the sooner it dies, so the strike is bright and the ring
            // nearly pure. At 4.17 times the pitch the last one lies off the harmonic series,
            // which gives the hit a metallic edge.
            double v = Sine(ph) + 0.35 * Sine(2.0 * ph) * std::exp(-t / 0.12) +
                       0.14 * Sine(3.0 * ph) * std::exp(-t / 0.07) +
                       0.06 * Sine(4.17 * ph) * std::exp(-t / 0.04);
            return static_cast<float>(v) * a;
        });
    };
}

// Round bass for the garage loop.
std::vector<float> SoftBass(double f, double len) {
    Envelope env{0.008f, 0.5f, 0.55f, 0.06f};
    Filter lp;
    double step = f / Rate;
    return Render(len + env.Tail(), [&](double t) {
        float a = env.At(static_cast<float>(t), static_cast<float>(len));
        double ph = f * t;
        float body = Sine(ph) + 0.22f * Sine(2.0 * ph);
        float edge = lp.Low(Saw(ph, step), static_cast<float>(f * 3.0));
        return (body + 0.35f * edge) * a;
    });
}

// Driving filtered saw bass for the race loop.
std::vector<float> SawBass(double f, double len) {
    Envelope env{0.003f, 0.18f, 0.6f, 0.04f};
    Filter lp;
    double step = f / Rate;
    return Render(len + env.Tail(), [&](double t) {
        float a = env.At(static_cast<float>(t), static_cast<float>(len));
        double ph = f * t;
        // The cutoff drops from 1680 Hz to about 730 Hz in the first 0.07 s and on towards 180 Hz,
        // which gives each note its pluck.
        float cutoff = static_cast<float>(180.0 + 1500.0 * std::exp(-t / 0.07));
        float v = lp.Low(Saw(ph, step) + 0.5f * Square(ph * 0.5, step * 0.5), cutoff, 1.3f);
        return v * a;
    });
}

// Warm detuned pad.
std::vector<float> Pad(double f, double len) {
    Envelope env{0.35f, 2.0f, 0.8f, 0.45f};
    Filter lp;
    return Render(len + env.Tail(), [&](double t) {
        float a = env.At(static_cast<float>(t), static_cast<float>(len));
        float v = 0.0f;
        // Three saws about ten cents apart drift in and out of phase: at 220 Hz they run at 218.7,
        // 220 and 221.3 Hz, and neighbours beat a little over once a second. Dividing the sum by
        // three brings it back to the level of one saw.
        for (double detune : {0.9942, 1.0, 1.0061})
            v += Saw(f * detune * t + detune, f * detune / Rate);
        float wobble = 1.0f + 0.15f * Sine(0.3 * t);
        return lp.Low(v / 3.0f, 900.0f * wobble, 0.8f) * a;
    });
}

// Bright pulse lead with a delayed vibrato.
std::vector<float> Lead(double f, double len) {
    Envelope env{0.006f, 0.2f, 0.55f, 0.07f};
    Filter lp;
    // The pitch moves with the vibrato, so the phase is summed step by step. Computing it as f *
    // vib * t would make the pitch swing grow wider as the note goes on.
    double phase = 0.0;
    return Render(len + env.Tail(), [&](double t) {
        float a = env.At(static_cast<float>(t), static_cast<float>(len));
        // There is no vibrato for the first 0.12 s; it then grows to its full half percent by
        // about 0.29 s, so short notes stay straight.
        double vib = 1.0 + 0.005 * Sine(5.5 * t) * std::min(1.0, std::max(0.0, (t - 0.12) * 6.0));
        double step = f * vib / Rate;
        phase += step;
        float cutoff = static_cast<float>(f * (2.0 + 5.0 * a));
        return lp.Low(Square(phase, step, 0.32), cutoff) * a;
    });
}

// Brass for the fanfare: the filter opens with the envelope, like a player's breath.
std::vector<float> Brass(double f, double len) {
    Envelope env{0.035f, 0.5f, 0.75f, 0.12f};
    Filter lp;
    double phase = 0.0;
    return Render(len + env.Tail(), [&](double t) {
        float a = env.At(static_cast<float>(t), static_cast<float>(len));
        double vib = 1.0 + 0.004 * Sine(5.0 * t) * std::min(1.0, t * 3.0);
        double step = f * vib / Rate;
        phase += step;
        float v = Saw(phase, step) + 0.4f * Saw(phase * 1.003 + 0.3, step);
        return lp.Low(v, static_cast<float>(f * (1.2 + 6.0 * a)), 0.9f) * a;
    });
}

// The drums ignore both arguments and take them only to share the voices' signature, which is why
// callers pass zeros.
std::vector<float> Kick(double, double) {
    double phase = 0.0;
    Noise noise(7);
    return Render(0.45, [&](double t) {
        // The pitch falls from 164 Hz towards 44 Hz and is near 88 Hz after 0.03 s; that fast drop
        // is heard as the thump.
        double f = 44.0 + 120.0 * std::exp(-t / 0.03);
        phase += f / Rate;
        float body = Sine(phase) * static_cast<float>(std::exp(-t / 0.22));
        float click = noise.Next() * static_cast<float>(std::exp(-t / 0.0015)) * 0.25f;
        return std::tanh(1.6f * body) + click;
    });
}

std::vector<float> Snare(double, double) {
    Noise noise(11);
    Filter bp;
    return Render(0.32, [&](double t) {
        float tone = Sine(190.0 * t) * static_cast<float>(std::exp(-t / 0.045)) * 0.55f;
        float hiss = bp.Band(noise.Next(), 3200.0f, 0.7f) * static_cast<float>(std::exp(-t / 0.09));
        return tone + hiss * 1.3f;
    });
}

Voice Hat(double decay) {
    return [decay](double, double) {
        Noise noise(23);
        Filter hp;
        // Seven time constants leave about 0.1 percent of the level, so the end needs no fade:
        // 0.14 s for Hat(0.02), 0.42 s for Hat(0.06).
        return Render(decay * 7.0, [&](double t) {
            return hp.High(noise.Next(), 7500.0f) * static_cast<float>(std::exp(-t / decay));
        });
    };
}

std::vector<float> Shaker(double, double) {
    Noise noise(31);
    Filter bp;
    Envelope env{0.012f, 0.035f, 0.0f, 0.02f};
    return Render(0.14, [&](double t) {
        return bp.Band(noise.Next(), 6500.0f, 1.2f) * env.At(static_cast<float>(t), 0.14f);
    });
}

std::vector<float> Rim(double, double) {
    Noise noise(41);
    Filter bp;
    return Render(0.08, [&](double t) {
        float tone = Sine(1650.0 * t) * static_cast<float>(std::exp(-t / 0.010));
        return tone * 0.7f + bp.Band(noise.Next(), 2500.0f, 2.0f) * static_cast<float>(std::exp(-t / 0.006));
    });
}

double Note(int midi) {
    return MidiToHz(midi);
}

// Voices are pure functions of pitch and length, and a loop plays the same notes many times:
// render each distinct note once.
Voice Memo(Voice voice) {
    // The cache sits behind a shared pointer so that copies of the voice use the same one, and so
    // that the lambda can add to it without being mutable. It is freed with the last copy. Nothing
    // locks it, so a memoised voice must stay on one thread.
    auto cache = std::make_shared<std::map<std::pair<double, double>, std::vector<float>>>();
    return [voice = std::move(voice), cache](double f, double len) {
        // Keys match only when the doubles are exactly equal. That works because each bar passes
        // the same length expression, such as beat * 1.4.
        auto key = std::make_pair(f, len);
        auto it = cache->find(key);
        if (it == cache->end())
            it = cache->emplace(key, voice(f, len)).first;
        return it->second;
    };
}

// ---------------------------------------------------------------- effects

PcmData Coin() {
    Mix m(1.0, false);
    auto bell = Bell(0.25);
    m.Note(bell, 0.0, 0.07, Note(83), 0.55f);  // B5
    m.Note(bell, 0.07, 0.30, Note(88), 0.75f); // E6
    return OneShot(m.Mono(), 0.8f);
}

PcmData Checkpoint() {
    Mix m(0.9, false);
    auto bell = Bell(0.3);
    const int notes[] = {79, 84, 88, 91}; // G5 C6 E6 G6
    // Notes start at 0, 0.065, 0.13 and 0.195 s, and their gain grows from 0.5 to 0.74 so that the
    // run leads up to its top note.
    for (int i = 0; i < 4; ++i)
        m.Note(bell, i * 0.065, 0.12, Note(notes[i]), 0.5f + 0.08f * i);
    m.Note(EPiano, 0.0, 0.5, Note(72), 0.25f);
    m.Room(0.25f, 0.3f);
    return OneShot(m.Mono(), 0.8f);
}

PcmData CrashThud() {
    Noise noise(101);
    Filter lp, crunch;
    double phase = 0.0;
    std::vector<float> out = Render(0.9, [&](double t) {
        double f = 32.0 + 70.0 * std::exp(-t / 0.09);
        phase += f / Rate;
        float body = Sine(phase) * static_cast<float>(std::exp(-t / 0.18));
        float dirt = lp.Low(noise.Next(), static_cast<float>(200.0 + 2200.0 * std::exp(-t / 0.05))) *
                     static_cast<float>(std::exp(-t / 0.16));
        // A few late rattles of loose parts.
        float rattle = 0.0f;
        // Each rattle fades with a 0.02 s time constant. The second comes 0.08 s after the first,
        // when about 2 percent of that one is left, so they are heard as separate knocks.
        for (double at : {0.11, 0.19, 0.31})
            if (t > at)
                rattle += crunch.Band(noise.Next(), 1800.0f, 1.5f) *
                          static_cast<float>(std::exp(-(t - at) / 0.02)) * 0.35f;
        return std::tanh(1.8f * body) + 0.9f * dirt + rattle;
    });
    return OneShot(std::move(out), 0.85f);
}

PcmData FinishFanfare() {
    Mix m(2.6, false);
    // G4 C5 E5, then a held C major chord with the melody's top on G5 → C6.
    m.Note(Brass, 0.00, 0.13, Note(67), 0.35f);
    m.Note(Brass, 0.15, 0.13, Note(72), 0.38f);
    m.Note(Brass, 0.30, 0.13, Note(76), 0.40f);
    m.Note(Brass, 0.45, 0.25, Note(79), 0.42f);
    m.Note(Brass, 0.72, 1.05, Note(84), 0.45f);
    for (int n : {60, 64, 67})
        m.Note(Brass, 0.72, 1.05, Note(n), 0.22f);
    m.Note(SoftBass, 0.72, 1.0, Note(48), 0.35f);
    auto bell = Bell(0.5);
    m.Note(bell, 0.72, 0.2, Note(96), 0.12f);
    m.Add(Kick(0, 0), 0.72, 0.35f);
    m.Room(0.3f, 0.6f);
    return OneShot(m.Mono(), 0.85f);
}

PcmData Click() {
    Noise noise(5);
    Filter hp;
    std::vector<float> out = Render(0.045, [&](double t) {
        float tone = Sine(1400.0 * t) * static_cast<float>(std::exp(-t / 0.008));
        float tick = hp.High(noise.Next(), 4000.0f) * static_cast<float>(std::exp(-t / 0.0015));
        return tone * 0.8f + tick * 0.4f;
    });
    return OneShot(std::move(out), 0.7f);
}

// Spin builds its wheel from this sound, so a change here is heard there too.
PcmData Tick() {
    Noise noise(9);
    Filter bp;
    std::vector<float> out = Render(0.07, [&](double t) {
        float wood = Sine(2100.0 * t) * static_cast<float>(std::exp(-t / 0.012));
        float knock = bp.Band(noise.Next(), 1200.0f, 3.0f) * static_cast<float>(std::exp(-t / 0.008));
        return wood * 0.7f + knock * 0.8f;
    });
    return OneShot(std::move(out), 0.7f);
}

PcmData TimeUpBeep() {
    Mix m(1.1, false);
    auto beep = [](double f, double len) {
        Envelope env{0.004f, 10.0f, 1.0f, 0.03f};
        Filter lp;
        return Render(len + env.Tail(), [&](double t) {
            // Mostly sine with a little square for edge: clear over engine noise, not harsh.
            float v = 0.7f * Sine(f * t) + 0.3f * lp.Low(Square(f * t, f / Rate), 1800.0f);
            return v * env.At(static_cast<float>(t), static_cast<float>(len));
        });
    };
    m.Note(beep, 0.00, 0.12, Note(81), 0.5f); // A5
    m.Note(beep, 0.20, 0.12, Note(81), 0.5f);
    m.Note(beep, 0.40, 0.45, Note(76), 0.55f); // E5, held
    return OneShot(m.Mono(), 0.6f);
}

PcmData StarPop() {
    Mix m(0.8, false);
    double phase = 0.0;
    std::vector<float> pop = Render(0.09, [&](double t) {
        double f = 380.0 + 1500.0 * (1.0 - std::exp(-t / 0.03));
        phase += f / Rate;
        return Sine(phase) * static_cast<float>(std::exp(-t / 0.035));
    });
    m.Add(pop, 0.0, 0.8f);
    auto bell = Bell(0.18);
    m.Note(bell, 0.05, 0.08, Note(96), 0.3f);   // C7
    m.Note(bell, 0.10, 0.10, Note(103), 0.22f); // G7
    m.Room(0.2f, 0.2f);
    return OneShot(m.Mono(), 0.8f);
}

PcmData Claim() {
    Mix m(1.3, false);
    auto bell = Bell(0.35);
    const int notes[] = {84, 88, 91, 96, 100}; // C6 E6 G6 C7 E7
    for (int i = 0; i < 5; ++i)
        m.Note(bell, i * 0.055, 0.1, Note(notes[i]), 0.35f);
    for (int n : {60, 67, 72, 76})
        m.Note(EPiano, 0.0, 0.6, Note(n), 0.18f);
    m.Room(0.3f, 0.5f);
    return OneShot(m.Mono(), 0.8f);
}

PcmData Spin() {
    // The wheel's pawl clicking over pegs, slowing down.
    Mix m(2.6, false);
    double t = 0.0, rate = 22.0;
    auto tick = Tick();
    std::vector<float> click(tick.samples.size());
    for (size_t i = 0; i < click.size(); ++i)
        click[i] = tick.samples[i] / 32767.0f;
    int n = 0;
    // Each gap is about 4.7 percent longer than the one before, starting at 45 ms. The time limit
    // ends the loop first: the 28th click falls near 2.38 s, with the rate still above six a
    // second, and the 0.07 s click then finishes inside the 2.6 s mix.
    while (t < 2.4 && rate > 3.0) {
        m.Add(click, t, 0.5f + 0.1f * static_cast<float>(n % 2));
        t += 1.0 / rate;
        rate *= 0.955;
        ++n;
    }
    return OneShot(m.Mono(), 0.7f);
}

PcmData CardFlip() {
    // A card snapped over: a short airy swish rising in pitch, then a papery tap.
    Noise noise(23);
    Filter bp, hp;
    std::vector<float> out = Render(0.22, [&](double t) {
        const float centre = static_cast<float>(900.0 + 5200.0 * t / 0.22);
        // The half sine is zero at both ends and highest at 0.11 s, so the swish needs no other
        // fade. The tap enters at 0.16 s, while the swish is dying away.
        const float swish =
            bp.Band(noise.Next(), centre, 1.2f) * static_cast<float>(std::sin(3.14159 * t / 0.22));
        const float tap =
            t > 0.16 ? hp.High(noise.Next(), 2500.0f) * static_cast<float>(std::exp(-(t - 0.16) / 0.008))
                     : 0.0f;
        return swish * 0.8f + tap * 0.6f;
    });
    return OneShot(std::move(out), 0.7f);
}

PcmData WinJingle() {
    Mix m(1.4, false);
    auto bell = Bell(0.4);
    const int notes[] = {72, 76, 79, 84}; // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i)
        m.Note(bell, i * 0.08, 0.14, Note(notes[i]), 0.4f + 0.05f * i);
    // The chord lands at 0.32 s, one 0.08 s step after the last bell of the run, where a fifth
    // note would fall.
    for (int n : {60, 64, 67, 72})
        m.Note(Brass, 0.32, 0.6, Note(n), 0.2f);
    m.Note(bell, 0.32, 0.5, Note(96), 0.25f);
    m.Room(0.3f, 0.5f);
    return OneShot(m.Mono(), 0.8f);
}

// The engine's voice at pitch 1 (the player's source pitches it between 0.75 and 2): a thumping
// single cylinder, a whole number of firing cycles long so it loops without a seam.
constexpr int EnginePeriod = 1100; // samples per firing cycle (≈40 Hz)
// 24 cycles of 1100 samples give 26400 frames, about 0.6 s. The count must stay even: the
// half-speed tone in EngineLoop needs two firings per cycle, so an odd count would leave it half a
// cycle off at the seam.
constexpr int EngineCycles = 24;

PcmData EngineLoop() {
    const size_t frames = static_cast<size_t>(EnginePeriod) * EngineCycles;
    const double f = static_cast<double>(Rate) / EnginePeriod;
    Noise noise(77);
    // Each firing a little different, the same every run.
    std::vector<float> strength(EngineCycles);
    for (float& s : strength)
        s = 0.85f + 0.15f * noise.Next();
    std::vector<float> dry(frames);
    for (size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / Rate;
        size_t cycle = i / EnginePeriod;
        double u = static_cast<double>(i % EnginePeriod) / Rate; // seconds since this firing
        float hum = 0.0f;
        // The harmonics are whole multiples of the firing rate, so each ends the loop at the phase
        // it began with. Their level falls from 1 to about 0.1 at the eighth.
        for (int k = 1; k <= 8; ++k)
            hum += Sine(k * f * t + k * 0.11) / static_cast<float>(std::pow(k, 1.1));
        float half = 0.35f * Sine(0.5 * f * t); // every other turn
        // A cycle lasts about 25 ms, so bang and hiss fade to under 2 percent before the next
        // firing restarts them. The loop point therefore sounds like the start of any other cycle.
        float bang = static_cast<float>(std::exp(-u / 0.004) * Sine(120.0 * u)) * strength[cycle];
        float hiss = noise.Next() * static_cast<float>(std::exp(-u / 0.006)) * 0.5f * strength[cycle];
        dry[i] = 0.35f * hum + half * 0.5f + 1.2f * bang + hiss;
    }
    // Exhaust body: run the filters over the loop twice so their state at the end equals the
    // state they started the kept pass with.
    std::vector<float> out(frames);
    Filter body, box;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < frames; ++i) {
            float v = body.Low(dry[i], 900.0f, 0.9f);
            v += 0.4f * box.Band(dry[i], 260.0f, 2.0f);
            if (pass == 1)
                out[i] = std::tanh(1.4f * v);
        }
    // The mean comes off first: an offset would count towards the peak and leave Normalize less
    // room for the sound itself.
    RemoveMean(out);
    // Quieter than the effects: at full throttle it plays at full volume under them.
    Normalize(out, 0.6f);
    return ToPcm(out);
}

PcmData EngineStart() {
    // The starter turning over, the engine catching, then settling onto the loop's idle.
    std::vector<float> out = Silence(1.3);
    Noise noise(91);
    Filter lp;
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / Rate;
        double rate;
        float gain;
        if (t < 0.45) { // cranking
            rate = 9.0 + 6.0 * t;
            gain = 0.45f;
        } else if (t < 0.7) { // catch and rev
            // The rate climbs from 12 to 67 firings a second along a quarter sine, fast at first
            // and easing at the top, where the next stage takes over at the same 67.
            double u = (t - 0.45) / 0.25;
            rate = 12.0 + 55.0 * std::sin(u * std::numbers::pi * 0.5);
            gain = 0.8f;
        } else { // settle to idle
            double u = std::min(1.0, (t - 0.7) / 0.4);
            // Falls to 30 firings a second by 1.1 s. That is the loop's 40 Hz at its lowest pitch
            // of 0.75, so the engine speed does not jump when the loop follows.
            rate = 67.0 - 37.0 * u;
            gain = static_cast<float>(0.8 - 0.15 * u);
        }
        phase += rate / Rate;
        // The fraction of a cycle divided by the rate gives seconds: a phase of 12.25 at 30
        // firings a second is 0.25 / 30, about 8 ms after the firing.
        double u = (phase - std::floor(phase)) / rate; // seconds since the last firing
        float bang = static_cast<float>(std::exp(-u / 0.005) * Sine(110.0 * u));
        float hiss = noise.Next() * static_cast<float>(std::exp(-u / 0.008)) * 0.4f;
        float fade = t > 1.15 ? static_cast<float>(1.0 - (t - 1.15) / 0.15) : 1.0f;
        out[i] = std::tanh(1.5f * lp.Low(bang + hiss, 1100.0f)) * gain * fade;
    }
    return OneShot(std::move(out), 0.8f);
}

// ---------------------------------------------------------------- music

struct Chord {
    int root;              // MIDI note of the bass
    std::vector<int> tone; // chord tones for pads and keys
};

// Easy-going garage loop: 100 bpm, 8 bars in F major, keys, round bass, brushed kit, a bell tune.
PcmData GarageMusic() {
    const double beat = 60.0 / 100.0;
    const double bar = beat * 4.0;
    Mix mix(bar * 8.0, true);
    // The keys and, further down, the tune get mixes of their own so that Room and Echo touch only
    // them, while bass and drums stay dry.
    Mix keys(bar * 8.0, true);
    const auto kick = Kick(0, 0), rim = Rim(0, 0), shaker = Shaker(0, 0);
    const Voice keysVoice = Memo(EPiano), bass = Memo(SoftBass), bell = Memo(Bell(0.5));
    const Chord chords[8] = {
        {41, {57, 60, 64, 65}}, // Fmaj7
        {40, {55, 59, 62, 64}}, // Em7
        {38, {57, 60, 62, 65}}, // Dm7
        {36, {55, 60, 62, 64}}, // Cadd9
        {41, {57, 60, 64, 65}}, // Fmaj7
        {40, {55, 59, 62, 64}}, // Em7
        {38, {57, 60, 62, 65}}, // Dm7
        {43, {55, 59, 62, 65}}, // G7
    };
    for (int b = 0; b < 8; ++b) {
        double t0 = b * bar;
        const Chord& c = chords[b];
        // Keys: on the one and, lightly, the "and" of two.
        for (size_t i = 0; i < c.tone.size(); ++i) {
            float pan = -0.3f + 0.2f * static_cast<float>(i);
            keys.Note(keysVoice, t0, beat * 1.4, Note(c.tone[i]), 0.16f, pan);
            keys.Note(keysVoice, t0 + beat * 2.5, beat * 1.2, Note(c.tone[i]), 0.11f, pan);
        }
        // Bass: root, fifth, and a walk into the next bar.
        mix.Note(bass, t0, beat * 1.5, Note(c.root), 0.5f);
        mix.Note(bass, t0 + beat * 2.0, beat * 0.9, Note(c.root + 7), 0.38f);
        mix.Note(bass, t0 + beat * 3.0, beat * 0.9, Note(c.root + 12), 0.34f);
        // Kit: soft kick on 1 and 3, rim on 2 and 4, shaker on every eighth.
        mix.Add(kick, t0, 0.45f);
        mix.Add(kick, t0 + beat * 2.0, 0.35f);
        mix.Add(rim, t0 + beat, 0.16f, 0.2f);
        mix.Add(rim, t0 + beat * 3.0, 0.16f, 0.2f);
        for (int e = 0; e < 8; ++e)
            mix.Add(shaker, t0 + e * beat * 0.5, e % 2 ? 0.12f : 0.07f, 0.45f);
    }
    // A little pentatonic tune over the second half, echoing.
    Mix tune(bar * 8.0, true);
    const struct {
        // Beats count from the start of the loop, so 16 is the first beat of the fifth bar. The
        // last note, at 30 for 2 beats, is written to end on the loop point at 32.
        double beat;
        int note;
        double length;
    } melody[] = {{16.0, 72, 1.0}, {17.0, 74, 0.5}, {17.5, 76, 1.5}, {19.5, 72, 0.5}, {20.0, 71, 1.0},
                  {21.0, 72, 0.5}, {21.5, 74, 2.5}, {24.0, 77, 1.0}, {25.0, 76, 0.5}, {25.5, 74, 1.5},
                  {27.5, 72, 0.5}, {28.0, 74, 1.5}, {29.5, 71, 0.5}, {30.0, 67, 2.0}};
    for (const auto& n : melody)
        tune.Note(bell, n.beat * beat, n.length * beat * 0.6, Note(n.note), 0.24f, 0.15f);
    tune.Echo(beat * 0.75, 0.35f, 0.45f, 2500.0f);
    keys.Room(0.35f, 0.55f);
    mix.AddMix(keys, 1.0f);
    mix.AddMix(tune, 1.0f);
    // The level is set only after the parts are summed, since the sum can peak higher than each
    // part alone.
    mix.Normalize(0.7f);
    return mix.ToStereo();
}

// Upbeat race loop: 140 bpm, 8 bars in A minor, four-on-the-floor, saw bass, pads, arpeggio lead.
PcmData RaceMusic() {
    const double beat = 60.0 / 140.0;
    const double bar = beat * 4.0;
    Mix mix(bar * 8.0, true);
    Mix pads(bar * 8.0, true);
    Mix leads(bar * 8.0, true);
    const Voice pad = Memo(Pad), bass = Memo(SawBass), lead = Memo(Lead);
    const auto kick = Kick(0, 0), snare = Snare(0, 0), closedHat = Hat(0.02)(0, 0), openHat = Hat(0.06)(0, 0);
    const Chord chords[4] = {
        {45, {57, 60, 64}}, // Am
        {41, {57, 60, 65}}, // F
        {48, {55, 60, 64}}, // C
        {43, {55, 59, 62}}, // G
    };
    for (int b = 0; b < 8; ++b) {
        double t0 = b * bar;
        // Integer division holds each chord for two bars: bars 0 and 1 take Am, 2 and 3 take F,
        // and so on to G in 6 and 7.
        const Chord& c = chords[b / 2];
        for (size_t i = 0; i < c.tone.size(); ++i)
            pads.Note(pad, t0, bar * 0.95, Note(c.tone[i]), 0.14f, -0.5f + 0.5f * static_cast<float>(i));
        // Bass: eighths, octave jump on the offbeats.
        for (int e = 0; e < 8; ++e)
            mix.Note(bass, t0 + e * beat * 0.5, beat * 0.38, Note(c.root + (e % 2 ? 12 : 0) - 12),
                     e % 2 ? 0.28f : 0.36f);
        for (int q = 0; q < 4; ++q) {
            mix.Add(kick, t0 + q * beat, 0.55f);
            mix.Add(closedHat, t0 + q * beat, 0.08f, -0.3f);
            mix.Add(openHat, t0 + (q + 0.5) * beat, 0.13f, 0.3f);
        }
        mix.Add(snare, t0 + beat, 0.38f, 0.05f);
        mix.Add(snare, t0 + beat * 3.0, 0.38f, 0.05f);
        // A quieter extra hit on the last sixteenth of every second bar leads into the next chord.
        if (b % 2 == 1)
            mix.Add(snare, t0 + beat * 3.75, 0.18f, 0.05f);
        // Arpeggio lead from the fifth bar: chord tones an octave up, in sixteenths.
        if (b >= 4) {
            const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
            for (int s = 0; s < 16; ++s) {
                // The last four sixteenths go up another octave. In the fifth bar, on C, step 0
                // gives 55 + 12 = 67 and step 12 gives 55 + 24 = 79.
                int tone = c.tone[static_cast<size_t>(pattern[s % 8])] + 12 + (s >= 12 ? 12 : 0);
                leads.Note(lead, t0 + s * beat * 0.25, beat * 0.18, Note(tone), 0.12f,
                           s % 2 ? 0.25f : -0.25f);
            }
        }
    }
    leads.Echo(beat * 0.75, 0.3f, 0.35f, 3500.0f);
    pads.Room(0.3f, 0.6f);
    mix.AddMix(pads, 1.0f);
    mix.AddMix(leads, 1.0f);
    mix.Normalize(0.7f);
    return mix.ToStereo();
}

// ---------------------------------------------------------------- registry

struct Entry {
    const char* name;
    PcmData (*build)();
    bool loop;
};

// Names must be unique, since Find stops at the first match. A new row is enough to add a sound:
// Names, Has and the slots in Get all follow this table.
const Entry Entries[] = {
    {"sfx/coin", Coin, false},           {"sfx/checkpoint", Checkpoint, false},
    {"sfx/crash", CrashThud, false},     {"sfx/finish", FinishFanfare, false},
    {"sfx/click", Click, false},         {"sfx/tick", Tick, false},
    {"sfx/timeup", TimeUpBeep, false},   {"sfx/star", StarPop, false},
    {"sfx/claim", Claim, false},         {"sfx/spin", Spin, false},
    {"sfx/flip", CardFlip, false},       {"sfx/win", WinJingle, false},
    {"sfx/engine", EngineLoop, true},    {"sfx/engine_start", EngineStart, false},
    {"music/garage", GarageMusic, true}, {"music/race", RaceMusic, true},
};

// The result points into the static table, so it stays valid and Get can turn it into an index by
// subtraction.
const Entry* Find(std::string_view name) {
    for (const Entry& e : Entries)
        if (name == e.name)
            return &e;
    return nullptr;
}

} // namespace

const std::vector<std::string>& SoundLibrary::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Entry& e : Entries)
            out.emplace_back(e.name);
        return out;
    }();
    return names;
}

bool SoundLibrary::Has(std::string_view name) {
    return Find(name) != nullptr;
}

bool SoundLibrary::IsLoop(std::string_view name) {
    const Entry* e = Find(name);
    return e && e->loop;
}

// Nothing is kept here: the caller owns the samples, and asking again costs the full render time
// again.
std::optional<PcmData> SoundLibrary::Build(std::string_view name) {
    const Entry* e = Find(name);
    if (!e)
        return std::nullopt;
    return e->build();
}

namespace {
// Atomic, so one thread can change the setting while another is looking up clips.
std::atomic<bool> keepForClips{true};
} // namespace

void SoundLibrary::SetKeepForClips(bool keep) {
    keepForClips = keep;
}

bool SoundLibrary::KeepsForClips() {
    return keepForClips;
}

// The returned samples belong to the library and are never rebuilt or freed while the program
// runs, so callers may hold the pointer. An unknown name gives null.
const PcmData* SoundLibrary::Get(std::string_view name) {
    const Entry* e = Find(name);
    if (!e)
        return nullptr;
    // One slot per sound, so a long build (music on a loading thread) never holds up the others.
    constexpr size_t Count = std::size(Entries);
    static std::array<std::once_flag, Count> once;
    static std::array<std::unique_ptr<PcmData>, Count> built;
    auto index = static_cast<size_t>(e - Entries);
    // When two threads ask for the same sound, one builds it and the other waits here, then reads
    // the finished slot. If the build throws, the flag stays unset and the next call tries again.
    std::call_once(once[index], [&] { built[index] = std::make_unique<PcmData>(e->build()); });
    return built[index].get();
}

} // namespace engine
