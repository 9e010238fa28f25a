/*
 * Checks AudioSource by ear, so to speak: a loopback device mixes into memory and the tests
 * measure frequency, level and silence in the rendered samples. The fixture owns the device and a
 * one-second tone; a test makes its own sources, plays them and calls RenderSeconds, which both
 * returns the sound and moves playback on. Nothing advances between renders, so a position read
 * afterwards follows from the seconds rendered. Other tests cover clamping, clips of a foreign
 * device, release order and sources beyond the voice limit.
 */
#include "engine/audio/AudioSource.h"

#include "Signals.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace engine;

namespace {

constexpr int Rate = 44100;

// Real OpenAL mixing into memory: what a source would send to the speakers, sample for sample.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() : device(LoopbackDef()) {}
    static AudioDeviceDef LoopbackDef() {
        AudioDeviceDef def;
        def.kind = AudioDeviceDef::Kind::Loopback;
        def.loopbackSampleRate = Rate;
        return def;
    }
    // A failed ASSERT in SetUp keeps the test body from running, and it could not be used in the
    // constructor, since it returns from the enclosing function.
    void SetUp() override { ASSERT_TRUE(device.IsLoopback()) << "OpenAL loopback device unavailable"; }
    std::vector<float> RenderSeconds(double seconds) {
        // Render counts frames, not single samples: 0.2 s asks for 8820 frames, which come back as
        // left and right floats in turn.
        return device.Render(static_cast<int>(seconds * Rate));
    }

    // Must stay above tone, whose initialiser calls CreateClip on it; members are built in the
    // order they are declared.
    AudioDevice device;
    // 441 Hz: exactly 100 samples a cycle.
    std::shared_ptr<AudioClip> tone = device.CreateClip(signals::Sine(441, 1.0), "tone");
};

} // namespace

TEST_F(AudioSourceTest, PitchScalesTheFrequency) {
    for (float pitch : {0.5f, 0.75f, 1.0f, 2.0f}) {
        AudioSource source(device);
        source.SetPitch(pitch);
        source.Play(tone);
        std::vector<float> out = RenderSeconds(0.2);
        // The tolerance is 2 percent of the expected value: pitch 0.5 should measure near 220.5 Hz
        // and pitch 2.0 near 882 Hz.
        EXPECT_NEAR(signals::Frequency(out, Rate), 441.0 * pitch, 441.0 * pitch * 0.02) << "pitch " << pitch;
    }
}

TEST_F(AudioSourceTest, PitchAlsoShortensAOneShot) {
    AudioSource source(device);
    source.SetPitch(2.0f);
    source.Play(tone);
    // At double speed 0.45 s covers 0.9 s of the clip, so it is still playing; the next 0.1 s
    // takes it past the end.
    RenderSeconds(0.45);
    EXPECT_TRUE(source.IsPlaying());
    RenderSeconds(0.1);
    EXPECT_FALSE(source.IsPlaying()); // 1 s clip at double speed ends after 0.5 s
}

TEST_F(AudioSourceTest, VolumeAndMasterVolumeScaleTheOutput) {
    // Each reading has its own source, gone when the lambda returns, so tones never overlap. Both
    // volumes are set before Play, and the master is set on every call because it stays with the
    // device.
    auto rmsWith = [&](float volume, float master) {
        device.SetMasterVolume(master);
        AudioSource source(device);
        source.SetVolume(volume);
        source.Play(tone);
        return signals::Rms(RenderSeconds(0.1), 0);
    };
    double full = rmsWith(1.0f, 1.0f);
    // Stops here if the output is mute, since the ratios below divide by this level.
    ASSERT_GT(full, 0.05);
    struct Case {
        float volume, master, expected;
    };
    // Comparing with the full level takes the tone's own loudness out of it. The two volumes
    // multiply: 0.5 with a master of 0.5 should give 0.25.
    for (Case c : {Case{0.5f, 1.0f, 0.5f}, Case{0.25f, 1.0f, 0.25f}, Case{1.0f, 0.5f, 0.5f},
                   Case{0.5f, 0.5f, 0.25f}, Case{0.0f, 1.0f, 0.0f}, Case{1.0f, 0.0f, 0.0f}})
        EXPECT_NEAR(rmsWith(c.volume, c.master) / full, c.expected, 0.02)
            << "volume " << c.volume << " master " << c.master;
}

TEST_F(AudioSourceTest, ALoopingSourcePlaysOnPastTheEndOfItsClip) {
    auto shortTone = device.CreateClip(signals::Sine(441, 0.1), "short");
    AudioSource looped(device), once(device);
    looped.SetLoop(true);
    looped.Play(shortTone);
    std::vector<float> out = RenderSeconds(0.5);
    EXPECT_TRUE(looped.IsPlaying());
    // Measured from 0.4 s on, well after a single pass of the 0.1 s clip, so the level can come
    // only from the repeats.
    EXPECT_GT(signals::Rms(out, 0, static_cast<size_t>(0.4 * Rate)), 0.1);

    // The loop has to be silent first, or it would fill the quiet stretch measured after the
    // one-shot.
    looped.Stop();
    once.Play(shortTone);
    out = RenderSeconds(0.3);
    EXPECT_FALSE(once.IsPlaying());
    // The clip is over at 0.1 s; from 0.15 s on the output must be exact zeros, in both channels.
    EXPECT_EQ(signals::Peak(out, static_cast<size_t>(0.15 * Rate)), 0.0f);
}

TEST_F(AudioSourceTest, PlayRestartsTheClipSoARepeatedEffectCutsTheFirst) {
    AudioSource source(device);
    source.Play(tone);
    RenderSeconds(0.3);
    EXPECT_NEAR(source.Time(), 0.3f, 0.02f);
    // Without an argument Play takes the clip already set and goes back to its start, so the time
    // drops from about 0.3 s to near 0.
    source.Play();
    EXPECT_LT(source.Time(), 0.02f);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnPauseGoesOnFromIt) {
    AudioSource source(device);
    source.Play(tone);
    RenderSeconds(0.2);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    std::vector<float> out = RenderSeconds(0.3);
    // The first 64 frames are skipped to leave room for the tone to die away after the pause.
    EXPECT_EQ(signals::Peak(out, 64), 0.0f);
    EXPECT_NEAR(source.Time(), 0.2f, 0.02f);
    source.UnPause();
    RenderSeconds(0.1);
    EXPECT_TRUE(source.IsPlaying());
    // 0.2 s before the pause plus 0.1 s after it; the 0.3 s rendered in between does not count.
    EXPECT_NEAR(source.Time(), 0.3f, 0.02f);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FALSE(source.IsPaused());
    source.UnPause(); // a stopped source stays stopped
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, SettingsOutOfRangeAreClamped) {
    AudioSource source(device);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float in, volume, pitch;
    };
    // One input goes to both setters, whose ranges differ: 2.0 is cut to volume 1 but kept as a
    // pitch. NaN compares false with any bound, so it needs its own answer: volume 0 and pitch 1.
    for (Case c : {Case{2.0f, 1.0f, 2.0f}, Case{-1.0f, 0.0f, AudioSource::MinPitch},
                   Case{0.0f, 0.0f, AudioSource::MinPitch}, Case{100.0f, 1.0f, AudioSource::MaxPitch},
                   Case{nan, 0.0f, 1.0f}}) {
        source.SetVolume(c.in);
        source.SetPitch(c.in);
        EXPECT_EQ(source.Volume(), c.volume) << c.in;
        EXPECT_EQ(source.Pitch(), c.pitch) << c.in;
    }
}

TEST_F(AudioSourceTest, SpatialSourcesPanAndFadeWithDistance) {
    AudioSource source(device);
    // OpenAL places only mono buffers in space, and the sine helper makes mono clips.
    source.SetSpatial(true);
    source.SetLoop(true);
    source.Play(tone);
    // OpenAL glides gain changes over a few milliseconds; measure once they have settled.
    auto settled = [&] {
        RenderSeconds(0.1);
        return RenderSeconds(0.1);
    };
    source.SetPosition(Vec3(2, 0, 0));
    std::vector<float> right = settled();
    EXPECT_GT(signals::Rms(right, 1), 1.5 * signals::Rms(right, 0)); // +x is the listener's right

    source.SetPosition(Vec3(0, 0, 2));
    double near = signals::Rms(settled(), 0);
    source.SetPosition(Vec3(0, 0, 50));
    double far = signals::Rms(settled(), 0);
    EXPECT_LT(far, near * 0.3);

    // Following the source with the listener brings it back.
    device.SetListenerPosition(Vec3(0, 0, 49));
    // The listener is now 1 unit from the source, closer than the 2 units at which near was taken,
    // so the level must come back; 0.9 leaves some slack.
    EXPECT_GT(signals::Rms(settled(), 0), near * 0.9);
}

TEST_F(AudioSourceTest, AClipOfAnotherDeviceIsRefused) {
    AudioDeviceDef silentDef;
    silentDef.kind = AudioDeviceDef::Kind::Silent;
    AudioDevice other(silentDef);
    auto foreign = other.CreateClip(signals::Sine(441, 0.1), "foreign");
    LogCapture log;
    AudioSource source(device);
    // The clip belongs to the silent device while the source belongs to the fixture's, so the
    // source is left without a clip.
    source.SetClip(foreign);
    EXPECT_EQ(source.Clip(), nullptr);
    EXPECT_TRUE(log.Contains("belongs to another device"));
    source.Play(); // no clip: nothing happens
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, SourcesAndClipsMayOutliveTheirDevice) {
    // A device of its own, so that it can be destroyed in the middle of the test while the
    // fixture's lives on.
    auto device2 = std::make_unique<AudioDevice>(LoopbackDef());
    auto clip = device2->CreateClip(signals::Sine(441, 0.1), "kept");
    auto source = std::make_unique<AudioSource>(*device2);
    source->SetLoop(true);
    source->Play(clip);
    device2.reset();
    EXPECT_FALSE(source->IsPlaying()); // the device stopped it on the way out
    source.reset();
    clip.reset(); // and neither crashes when released last
}

TEST_F(AudioSourceTest, SourcesBeyondTheVoiceLimitStillKeepTime) {
    LogCapture log;
    std::vector<std::unique_ptr<AudioSource>> crowd;
    for (int i = 0; i < 300; ++i) // more than OpenAL's default 256 voices
        crowd.push_back(std::make_unique<AudioSource>(device));
    // Many sources go without a voice here, yet the shortage is logged once rather than for each
    // of them.
    EXPECT_EQ(log.Count("No free voice"), 1);
    AudioSource& last = *crowd.back();
    last.Play(device.CreateClip(signals::Sine(441, 0.1), "short"));
    EXPECT_TRUE(last.IsPlaying());
    // Rendering 0.15 s outlasts the 0.1 s clip, so the last source made must end by the clock
    // although it has no voice to mix.
    RenderSeconds(0.15);
    EXPECT_FALSE(last.IsPlaying());
}
