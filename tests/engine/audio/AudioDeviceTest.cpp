/*
 * Exercises AudioDevice, and the clips and sources made from it, without sound hardware: on
 * OpenAL's null output, on a device name that cannot be opened, and on the silent and loopback
 * kinds. Most tests build a device from a short definition, make a clip from a generated sine,
 * play it through an AudioSource and read the state back. On a silent device the clock moves by
 * the seconds handed to Update, so the timing checks need no real waiting.
 */
#include "engine/audio/AudioDevice.h"

#include "Signals.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace engine;

namespace {

AudioDeviceDef Def(AudioDeviceDef::Kind kind, std::string name = {}) {
    AudioDeviceDef def;
    def.kind = kind;
    def.deviceName = std::move(name);
    return def;
}

// The machine running the tests has no sound card: OpenAL's null output stands in for one.
const bool NullDriver = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

} // namespace

TEST(AudioDeviceTest, TheNullOutputDeviceOpensAndPlays) {
    // The variable is set while statics initialise, before a test can open a device. With
    // overwrite at 0, a value already in the environment stays and setenv still returns 0.
    ASSERT_TRUE(NullDriver);
    AudioDevice device(Def(AudioDeviceDef::Kind::Output));
    ASSERT_FALSE(device.IsSilent());
    EXPECT_FALSE(device.DeviceName().empty());
    auto clip = device.CreateClip(signals::Sine(440, 0.5), "tone");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->Duration(), 0.5f);
    AudioSource source(device);
    source.SetLoop(true);
    source.SetPitch(1.5f);
    source.SetVolume(0.4f);
    source.Play(clip);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_FLOAT_EQ(source.Pitch(), 1.5f);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

TEST(AudioDeviceTest, AMissingDeviceFallsBackToSilence) {
    // Capturing starts before the device is built, because the fallback is logged while it is
    // being constructed.
    LogCapture log;
    AudioDevice device(Def(AudioDeviceDef::Kind::Output, "Crestline test: no such sound card"));
    EXPECT_TRUE(device.IsSilent());
    EXPECT_EQ(device.DeviceName(), "silent");
    EXPECT_TRUE(log.Contains("[Audio] No sound device could be opened; playing silently"));
    // Everything still answers as it would with sound.
    auto clip = device.CreateClip(signals::Sine(440, 0.5), "tone");
    ASSERT_NE(clip, nullptr);
    AudioSource source(device);
    source.Play(clip);
    EXPECT_TRUE(source.IsPlaying());
    device.SetMasterVolume(0.3f);
    EXPECT_FLOAT_EQ(device.MasterVolume(), 0.3f);
    device.SetListenerPosition(Vec3(1, 2, 3));
    // A silent device mixes nothing, so asking for 100 frames gives an empty buffer rather than
    // 100 frames of zeros.
    EXPECT_EQ(device.Render(100).size(), 0u);
}

TEST(AudioDeviceTest, SilentSourcesKeepTimeLikeRealOnes) {
    AudioDevice device(Def(AudioDeviceDef::Kind::Silent));
    auto clip = device.CreateClip(signals::Sine(440, 0.5), "tone");
    struct Case {
        const char* name;
        bool loop;
        float pitch;
        float after; // seconds of updates
        bool playing;
        float time;
    };
    const Case cases[] = {
        {"one-shot midway", false, 1.0f, 0.3f, true, 0.3f},
        {"one-shot at its end", false, 1.0f, 0.55f, false, 0.0f},
        {"double pitch ends sooner", false, 2.0f, 0.3f, false, 0.0f},
        {"half pitch lasts longer", false, 0.5f, 0.9f, true, 0.45f},
        {"loop wraps around", true, 1.0f, 0.7f, true, 0.2f},
    };
    for (const Case& c : cases) {
        AudioSource source(device);
        source.SetLoop(c.loop);
        source.SetPitch(c.pitch);
        source.Play(clip);
        // The float steps add up with rounding, so the bound sits 1e-4 below the target to avoid
        // one update too many: 0.3 s gives six. At pitch 0.5, 0.9 s of updates move the clip by
        // 0.45 s; the loop passes its 0.5 s end once in 0.7 s and stands at 0.2.
        for (float t = 0.0f; t < c.after - 1e-4f; t += 0.05f)
            device.Update(0.05f);
        EXPECT_EQ(source.IsPlaying(), c.playing) << c.name;
        EXPECT_NEAR(source.Time(), c.time, 1e-3f) << c.name;
    }
}

TEST(AudioDeviceTest, SilentPauseHoldsTheClock) {
    AudioDevice device(Def(AudioDeviceDef::Kind::Silent));
    AudioSource source(device);
    source.Play(device.CreateClip(signals::Sine(440, 0.5), "tone"));
    device.Update(0.2f);
    source.Pause();
    device.Update(1.0f);
    EXPECT_TRUE(source.IsPaused());
    EXPECT_NEAR(source.Time(), 0.2f, 1e-4f);
    source.UnPause();
    device.Update(0.1f);
    // 0.2 s before the pause and 0.1 s after it make 0.3; the paused second, longer than the whole
    // clip, counts for nothing.
    EXPECT_NEAR(source.Time(), 0.3f, 1e-4f);
}

TEST(AudioDeviceTest, UnusableSoundsAreRefused) {
    for (auto kind : {AudioDeviceDef::Kind::Silent, AudioDeviceDef::Kind::Loopback}) {
        AudioDevice device(Def(kind));
        PcmData empty;
        PcmData surround = signals::Sine(440, 0.1);
        surround.channels = 6;
        PcmData ragged;
        ragged.channels = 2;
        // Three samples cannot be split into whole stereo frames.
        ragged.samples = {1, 2, 3};
        PcmData noRate = signals::Sine(440, 0.1);
        noRate.sampleRate = 0;
        LogCapture log;
        EXPECT_EQ(device.CreateClip(empty, "empty"), nullptr);
        EXPECT_EQ(device.CreateClip(surround, "surround"), nullptr);
        EXPECT_EQ(device.CreateClip(ragged, "ragged"), nullptr);
        EXPECT_EQ(device.CreateClip(noRate, "noRate"), nullptr);
        // One message for each refused clip, matched by the shared prefix so that the reason given
        // may differ.
        EXPECT_EQ(log.Count("[Audio] Clip '"), 4);
    }
}
