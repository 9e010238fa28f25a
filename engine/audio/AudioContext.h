#pragma once

#include <AL/al.h>
#include <AL/alc.h>
#include <vector>

namespace engine {

class AudioSource;

// OpenAL's axes are right-handed; the game's world has x right, y up and z forward (into the
// screen), so every position and direction crossing over has its z negated.
//
// The OpenAL device and context behind an AudioDevice, shared with every clip and source made
// from it so it outlives them whatever order the game tears them down in. With no device
// (silent) the sources keep their own play state and are advanced by AudioDevice::Update.
struct AudioContext {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    bool outOfVoicesReported = false;
    std::vector<AudioSource*> sources;

    bool Silent() const { return context == nullptr; }
    // OpenAL calls act on the current context; several devices may be alive (tests, tools).
    bool MakeCurrent() const {
        if (!context)
            return false;
        if (alcGetCurrentContext() != context)
            alcMakeContextCurrent(context);
        return true;
    }
    ~AudioContext();
};

} // namespace engine
