#pragma once

#include "engine/core/Math.h"

#include <AL/al.h>
#include <memory>

namespace engine {

class AudioClip;
class AudioDevice;
struct AudioContext;

// A voice that plays one clip at a time. Play() always starts the clip from its beginning, so a
// new effect on a shared source cuts the one playing. Non-spatial by default (plays at the
// listener); SetSpatial(true) places it in the world at SetPosition().
class AudioSource {
public:
    explicit AudioSource(AudioDevice& device);
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // Stops what is playing. A clip of another device is refused (logged).
    void SetClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& Clip() const { return clip; }

    void Play();
    void Play(std::shared_ptr<const AudioClip> newClip) {
        SetClip(std::move(newClip));
        Play();
    }
    void Pause();
    void UnPause();
    void Stop();
    // Paused counts as not playing.
    bool IsPlaying() const;
    bool IsPaused() const;
    // Seconds into the clip.
    float Time() const;

    void SetLoop(bool loop);
    bool Loop() const { return loop; }
    // 0…1; out-of-range and NaN values are clamped.
    void SetVolume(float volume);
    float Volume() const { return volume; }
    // Playback rate (and pitch) factor, clamped to MinPitch…MaxPitch.
    void SetPitch(float pitch);
    float Pitch() const { return pitch; }
    static constexpr float MinPitch = 0.05f;
    static constexpr float MaxPitch = 8.0f;

    void SetSpatial(bool spatial);
    bool Spatial() const { return spatial; }
    void SetPosition(const Vec3& position);
    Vec3 Position() const { return position; }

private:
    friend class AudioDevice;
    enum class State { Initial, Playing, Paused, Stopped };
    // Silent device: move the play head on by realSeconds.
    void AdvanceSilent(float realSeconds);
    State CurrentState() const;

    std::shared_ptr<AudioContext> context;
    std::shared_ptr<const AudioClip> clip;
    ALuint id = 0;
    bool loop = false;
    bool spatial = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    Vec3 position{0.0f};
    // Silent play state.
    State silentState = State::Initial;
    float silentTime = 0.0f;
};

} // namespace engine
