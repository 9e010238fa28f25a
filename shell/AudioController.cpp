/*
 * Plays music and effects through two sources and keeps the audio listener on a followed object.
 * AudioController makes its sources in Awake only after claiming the instance, so a rejected copy
 * has none and its methods check for that. Levels come from the player data, and ScaleMusic and
 * ResumeSound also apply a temporary music scale. The listener holder stays across scenes, while
 * ListenerAnchor clears its target when the followed object is destroyed.
 */
#include "shell/AudioController.h"

#include "data/DataManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace game {

using namespace engine;

AudioController::AudioController() = default;
AudioController::~AudioController() = default;

void AudioController::Awake() {
    if (!ClaimInstance())
        return;
    GetWorld().DontDestroyOnLoad(&GetObject());
    AudioDevice& device = AudioSystem::Of(GetWorld()).Device();
    music = std::make_unique<AudioSource>(device);
    sound = std::make_unique<AudioSource>(device);
}

void AudioController::Start() {
    if (!music)
        return;
    music->SetVolume(PlayerMusic());
    sound->SetVolume(PlayerSound());
    if (AutoPlayMusic)
        PlayMusic(background);
}

void AudioController::OnDestroy() {
    if (music)
        music->Stop();
    if (sound)
        sound->Stop();
    ReleaseInstance();
}

float AudioController::Sanitize(float volume) {
    // NaN has to be caught first, because clamp would let it through. NaN gives 1, 1.7 gives 1 and
    // -0.2 gives 0.
    if (std::isnan(volume))
        return 1.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

float AudioController::PlayerMusic() {
    DataManager* dm = DataManager::Instance();
    // Without a DataManager the level is 0, so playback is silent rather than at full volume.
    return dm ? Sanitize(dm->_player.music) : 0.0f;
}

float AudioController::PlayerSound() {
    DataManager* dm = DataManager::Instance();
    return dm ? Sanitize(dm->_player.sound) : 0.0f;
}

// Uses the shared effects source when src is null. An unknown clip returns before the source is
// touched, and the volume is read again at each play to pick up a changed setting.
void AudioController::Play(const std::string& clipName, AudioSource* src) {
    AudioSource* target = src ? src : sound.get();
    if (!target)
        return;
    auto clip = AudioSystem::Of(GetWorld()).Clip(clipName);
    if (!clip)
        return;
    target->SetVolume(PlayerSound());
    target->Play(clip);
}

void AudioController::PlayMusic(const std::string& clipName) {
    if (!music)
        return;
    auto clip = AudioSystem::Of(GetWorld()).Clip(clipName);
    if (!clip)
        return;
    music->SetLoop(true);
    music->SetVolume(PlayerMusic());
    music->Play(clip);
}

void AudioController::BackGround() {
    // Checked so that calling this during playback does not start the track over.
    if (music && !music->IsPlaying())
        PlayMusic(background);
}

// The scale multiplies the player's level: 0.8 with a scale of 0.5 plays at 0.4. A non-finite
// scale is ignored and the previous one kept.
void AudioController::ScaleMusic(float scale) {
    if (!std::isfinite(scale))
        return;
    musicScale = std::clamp(scale, 0.0f, 1.0f);
    if (music)
        music->SetVolume(PlayerMusic() * musicScale);
}

void AudioController::PauseAllSound(bool includeMusic) {
    // One check covers both sources, since Awake creates them together.
    if (!sound)
        return;
    sound->SetVolume(0.0f);
    sound->Pause();
    if (includeMusic) {
        music->SetVolume(0.0f);
        music->Pause();
    }
}

void AudioController::ResumeSound() {
    if (!sound)
        return;
    sound->SetVolume(PlayerSound());
    sound->UnPause();
    // The level's half volume stays half after an ad.
    music->SetVolume(PlayerMusic() * musicScale);
    music->UnPause();
}

// Changes the source only, not the player data, so the next PlayMusic or ResumeSound returns to
// the stored level.
void AudioController::SetMusicVolume(float volume) {
    if (music)
        music->SetVolume(volume);
}

void AudioController::SetSoundVolume(float volume) {
    if (sound)
        sound->SetVolume(volume);
}

void SoundFx::OnEnable() {
    if (playOnEnable)
        Play();
}

// Prefers the controller and hands it the object's own source if there is one. With no controller
// the own source plays at the player's level; with neither, nothing is heard.
void SoundFx::Play() {
    if (clip.empty())
        return;
    engine::SoundSource* own = GetObject().GetComponent<engine::SoundSource>();
    if (AudioController* audio = AudioController::Instance()) {
        audio->Play(clip, own ? &own->Source() : nullptr);
    } else if (own) {
        own->Source().SetVolume(AudioController::PlayerSound());
        own->Play(clip);
    }
}

void AudioListenerTarget::Awake() {
    // There is one listener: a later holder (a scene that brings its own) stays inert, and the
    // object it sits on is left alone.
    if (Instance() && Instance() != this) {
        Log::Warning("[AudioListenerTarget] A second listener holder on \"" + GetObject().Name() +
                     "\" is ignored");
        return;
    }
    ClaimInstance();
    GetWorld().DontDestroyOnLoad(&GetObject());
    if (!GetObject().GetComponent<AudioListener>())
        GetObject().AddComponent<AudioListener>();
}

void AudioListenerTarget::OnDestroy() {
    ReleaseInstance();
}

void AudioListenerTarget::LateUpdate() {
    if (!target)
        return;
    GetObject().SetPosition(target->Position());
    GetObject().SetRotation(target->Rotation());
}

// A null target stops the following and leaves the listener where it last was.
void AudioListenerTarget::LookTarget(Object* target) {
    AudioListenerTarget* holder = Instance();
    if (!holder) {
        Log::Error("[AudioListenerTarget] No AudioListenerTarget holder to follow \"" +
                   (target ? target->Name() : std::string("nothing")) + "\"");
        return;
    }
    holder->target = target;
    // The anchor reports the target's destruction, without which the holder would keep a dangling
    // pointer. It is added once per object, even if that object is targeted again.
    if (target && !target->GetComponent<ListenerAnchor>())
        target->AddComponent<ListenerAnchor>();
    // Moves the listener at once instead of leaving it at the old place until the next LateUpdate.
    if (target)
        holder->LateUpdate();
}

void ListenerAnchor::OnDestroy() {
    AudioListenerTarget* holder = AudioListenerTarget::Instance();
    // Clears the target only if it is still this object: after a switch from A to B, destroying A
    // leaves B followed.
    if (holder && holder->target == &GetObject())
        holder->target = nullptr;
}

} // namespace game
