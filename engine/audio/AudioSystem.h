#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Behaviour.h"
#include "engine/core/System.h"

#include <memory>

namespace engine {

// The world's sound: one device, its clips by name, and the silent sources' clock.
class AudioSystem : public System {
public:
    explicit AudioSystem(const AudioDeviceDef& def = {});

    AudioDevice& Device() { return device; }
    ClipLibrary& Clips() { return clips; }
    std::shared_ptr<AudioClip> Clip(std::string_view name) { return clips.Get(name); }

    // Sound plays in real time: a stopped game clock (full-screen ads) does not freeze it.
    void OnFrame(float dt, float realDt) override;

    // The audio system of a world, or a shared silent one when the world has none, so a sound
    // component never has to check.
    static AudioSystem& Of(World& world);
    // Keeps the shared silent system's sources in time, once per frame of this world.
    static void TickFallback(World& world);

private:
    AudioDevice device;
    ClipLibrary clips;
};

// A sound source on an object. Spatial sources follow the object's position after each frame.
class SoundSource : public Behaviour {
public:
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

    // Valid from Awake on.
    AudioSource& Source() { return *source; }
    // Plays the named clip from the world's library (nothing, and a log line, when unknown).
    void Play(std::string_view clipName);

private:
    std::unique_ptr<AudioSource> source;
};

// Carries the device's one listener: after each frame the listener takes this object's
// position and facing. Parent the object under whatever the player should hear from.
class AudioListener : public Behaviour {
public:
    void LateUpdate() override;
};

} // namespace engine
