#pragma once

#include <AL/al.h>
#include <memory>
#include <string>

namespace engine {

struct AudioContext;

// A sound uploaded to one AudioDevice. Made by AudioDevice::CreateClip; shared by the sources
// that play it.
class AudioClip {
public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return name; }
    float Duration() const { return duration; }
    int SampleRate() const { return sampleRate; }
    int Channels() const { return channels; }

private:
    friend class AudioDevice;
    friend class AudioSource;
    AudioClip() = default;

    std::shared_ptr<AudioContext> context;
    ALuint buffer = 0;
    std::string name;
    float duration = 0;
    int sampleRate = 0;
    int channels = 0;
};

} // namespace engine
