#pragma once

#include "engine/core/World.h"

#include <memory>
#include <string>

namespace engine {
class AudioSource;
}

namespace game {

// The game's one music player and shared effects voice, for the whole run. Volumes come from
// the profile (music and sound, 0..1); a new effect on the shared voice cuts the one playing.
class AudioController : public engine::Behaviour, public engine::Singleton<AudioController> {
public:
    std::string background = "music/garage";
    std::string click = "sfx/click";
    std::string spin = "sfx/spin";
    std::string claimReward = "sfx/claim";
    bool AutoPlayMusic = true;

    AudioController();
    ~AudioController() override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The profile's volumes, clamped to 0..1 (NaN counts as 1: the save file is not trusted);
    // 0 without a data manager.
    static float PlayerMusic();
    static float PlayerSound();

    // On src, or on the shared effects voice when src is null, at the sound volume.
    void Play(const std::string& clipName, engine::AudioSource* src = nullptr);
    void PlayMusic(const std::string& clipName);
    // Starts the background music only when no music plays.
    void BackGround();
    // Music at music x scale: 1 in the garage, 0.5 in a level. The scale is kept for ResumeSound.
    void ScaleMusic(float scale);
    void PauseAllSound(bool includeMusic);
    void ResumeSound();
    void SetMusicVolume(float volume);
    void SetSoundVolume(float volume);

    void Click() { Play(click); }
    void Spin() { Play(spin); }
    void ClaimReward() { Play(claimReward); }

    engine::AudioSource* MusicSource() { return music.get(); }
    engine::AudioSource* SoundSource() { return sound.get(); }
    float MusicScale() const { return musicScale; }

private:
    static float Sanitize(float volume);
    std::unique_ptr<engine::AudioSource> music;
    std::unique_ptr<engine::AudioSource> sound;
    float musicScale = 1.0f;
};

// Plays this object's own clip through the controller, on the object's own source when it has one.
class SoundFx : public engine::Behaviour {
public:
    std::string clip;
    bool playOnEnable = false;

    void OnEnable() override;
    void Play();
};

// The single holder of the sound listener. It follows a target rather than hanging under it, so
// it is never destroyed along with the target; when the target goes, it stays where it was.
class AudioListenerTarget : public engine::Behaviour, public engine::Singleton<AudioListenerTarget> {
public:
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    // Follows target (null: stop following). Without a holder this is an error naming it.
    static void LookTarget(engine::Object* target);
    engine::Object* Target() const { return target; }

private:
    friend class ListenerAnchor;
    engine::Object* target = nullptr;
};

// Put on the followed object, so the holder hears of its destruction.
class ListenerAnchor : public engine::Behaviour {
public:
    void OnDestroy() override;
};

} // namespace game
