#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/PcmData.h"
#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioContext;

struct AudioDeviceDef {
    enum class Kind {
        // The system's output (ALSOFT_DRIVERS=null gives a device without a sound card).
        Output,
        // Rendered on request with Render(); deterministic, for tests and offline export.
        Loopback,
        // No OpenAL at all: sources keep their state and timing but make no sound.
        Silent,
    };
    Kind kind = Kind::Output;
    // Output only: a named device; empty is the default one.
    std::string deviceName;
    // Loopback only.
    int loopbackSampleRate = 44100;
};

// The one listener and the sound device. When no device can be opened the game keeps running
// silently: clips and sources still work and report their state as if sound were playing.
class AudioDevice {
public:
    explicit AudioDevice(const AudioDeviceDef& def = {});
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool IsSilent() const;
    bool IsLoopback() const;
    // The OpenAL device specifier, or "silent".
    std::string DeviceName() const;

    // Null (and a log line) when the sound is unusable: empty, more than two channels.
    std::shared_ptr<AudioClip> CreateClip(const PcmData& pcm, std::string name = {});

    // Master gain, 0…1, applied to everything this device plays.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return masterVolume; }

    void SetListenerPosition(const Vec3& position);
    Vec3 ListenerPosition() const { return listenerPosition; }
    // forward and up in world space.
    void SetListenerOrientation(const Vec3& forward, const Vec3& up);

    // Advances silent sources by realSeconds of playback (OpenAL advances its own).
    void Update(float realSeconds);

    // Loopback only: mixes the next frames as interleaved stereo floats (empty otherwise).
    // Silent sources are advanced by the same amount so both kinds stay in step.
    std::vector<float> Render(int frames);
    int RenderSampleRate() const { return renderRate; }

    const std::shared_ptr<AudioContext>& Context() const { return context; }

private:
    bool OpenOutput(const std::string& name);
    bool OpenLoopback(int sampleRate);

    std::shared_ptr<AudioContext> context;
    float masterVolume = 1.0f;
    Vec3 listenerPosition{0.0f};
    int renderRate = 0;
};

} // namespace engine
