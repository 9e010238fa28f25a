/*
 * Runs AudioSystem inside a World on a silent device and checks how sound components tie in with
 * objects and frames. Sounds are started through SoundSource, the world is stepped at 60 frames a
 * second, and the state is read back from the source or the device. Stepping moves the sounds'
 * clock and brings positions up to date, so most checks follow a step.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

AudioDeviceDef SilentDef() {
    AudioDeviceDef def;
    def.kind = AudioDeviceDef::Kind::Silent;
    return def;
}

void RunFor(World& world, double seconds) {
    // Adding 0.5 before the cast rounds to the nearest whole number of frames: 0.5 s gives 30
    // steps.
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i)
        world.Step(1.0 / 60.0);
}

} // namespace

TEST(AudioSystemTest, SoundsPlayOutInRealTimeEvenWithTheGameClockStopped) {
    World world;
    world.AddSystem<AudioSystem>(SilentDef());
    // A scale of 0 stops game time, so the sound can reach its end only if it is fed unscaled
    // time.
    world.Time().SetTimeScale(0.0f); // a full-screen ad is up
    auto* sound = world.CreateObject("Coin")->AddComponent<SoundSource>();
    sound->Play("sfx/coin");
    float length = sound->Source().Clip()->Duration();
    RunFor(world, length * 0.5);
    EXPECT_TRUE(sound->Source().IsPlaying());
    // The extra 0.05 s is three frames, enough to cover the rounding of both runs.
    RunFor(world, length * 0.5 + 0.05);
    EXPECT_FALSE(sound->Source().IsPlaying());
}

TEST(AudioSystemTest, WithoutAnAudioSystemSoundComponentsStillWork) {
    World world;
    auto* sound = world.CreateObject("Button")->AddComponent<SoundSource>();
    sound->Play("sfx/click");
    EXPECT_TRUE(sound->Source().IsPlaying());
    sound->Play("sfx/unknown"); // logged, keeps the old clip
    EXPECT_EQ(sound->Source().Clip()->Name(), "sfx/click");
    RunFor(world, sound->Source().Clip()->Duration() + 0.05);
    EXPECT_FALSE(sound->Source().IsPlaying()) << "the silent stand-in keeps time too";
}

TEST(AudioSystemTest, TheListenerAndSpatialSourcesFollowTheirObjects) {
    World world;
    auto* audio = world.AddSystem<AudioSystem>(SilentDef());
    Object* rider = world.CreateObject("Rider");
    Object* ears = world.CreateObject("Listener", rider);
    ears->AddComponent<AudioListener>();
    ears->SetLocalPosition(Vec3(0, 1, 0));
    auto* engineSound = world.CreateObject("Bike")->AddComponent<SoundSource>();
    engineSound->Source().SetSpatial(true);

    rider->SetPosition(Vec3(10, 2, 0));
    engineSound->GetObject().SetPosition(Vec3(12, 2, 0));
    // The moves above reach the audio side during a step, so one has to run before the positions
    // are read.
    world.Step(1.0 / 60.0);
    // The listener is a child of the rider: (10, 2, 0) plus its local (0, 1, 0) gives (10, 3, 0).
    EXPECT_EQ(audio->Device().ListenerPosition(), Vec3(10, 3, 0));
    EXPECT_EQ(engineSound->Source().Position(), Vec3(12, 2, 0));
}

TEST(AudioSystemTest, DeactivatingTheObjectStopsItsSound) {
    World world;
    world.AddSystem<AudioSystem>(SilentDef());
    Object* bike = world.CreateObject("Bike");
    auto* sound = bike->AddComponent<SoundSource>();
    sound->Source().SetLoop(true);
    sound->Play("sfx/engine");
    world.Step(1.0 / 60.0);
    EXPECT_TRUE(sound->Source().IsPlaying());
    bike->SetActive(false);
    // No step comes in between: the sound must already be stopped when SetActive returns.
    EXPECT_FALSE(sound->Source().IsPlaying());
}
