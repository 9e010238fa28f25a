/*
 * Ties sounds on world objects to an audio device. Components look up their world's system through
 * Of, and a world without one gets a shared silent system, so calls take the same path in both
 * cases. A system in the world advances its device from OnFrame, while the silent one is advanced
 * from the sources' LateUpdate.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

AudioSystem::AudioSystem(const AudioDeviceDef& def) : device(def), clips(device) {}

void AudioSystem::OnFrame(float, float realDt) {
    device.Update(realDt);
}

namespace {
AudioSystem& Fallback() {
    static AudioSystem fallback([] {
        AudioDeviceDef def;
        def.kind = AudioDeviceDef::Kind::Silent;
        return def;
    }());
    return fallback;
}
} // namespace

AudioSystem& AudioSystem::Of(World& world) {
    if (AudioSystem* system = world.GetSystem<AudioSystem>())
        return *system;
    return Fallback();
}

void AudioSystem::TickFallback(World& world) {
    static const World* lastWorld = nullptr;
    static long lastFrame = -1;
    if (world.GetSystem<AudioSystem>())
        return;
    long frame = world.Time().FrameCount();
    // Each source calls this from LateUpdate, so ten sources make ten calls a frame. The first
    // advances the silent device and the rest stop here; without the check its clock would run ten
    // times too fast.
    if (lastWorld == &world && lastFrame == frame)
        return;
    lastWorld = &world;
    lastFrame = frame;
    Fallback().device.Update(world.Time().UnscaledDeltaTime());
}

void SoundSource::Awake() {
    source = std::make_unique<AudioSource>(AudioSystem::Of(GetWorld()).Device());
}

void SoundSource::LateUpdate() {
    AudioSystem::TickFallback(GetWorld());
    if (source->Spatial())
        source->SetPosition(GetObject().Position());
}

void SoundSource::OnDisable() {
    // Like a sound on a hidden object: it stops rather than playing on unseen.
    if (source)
        source->Stop();
}

void SoundSource::Play(std::string_view clipName) {
    if (auto clip = AudioSystem::Of(GetWorld()).Clip(clipName))
        source->Play(std::move(clip));
}

void AudioListener::LateUpdate() {
    AudioDevice& device = AudioSystem::Of(GetWorld()).Device();
    const Object& object = GetObject();
    device.SetListenerPosition(object.Position());
    device.SetListenerOrientation(object.Forward(), object.Up());
}

} // namespace engine
