/*
 * Opens the sound output, uploads clips and drives the single listener, falling back to silence
 * when no device opens. Clips and sources share the AudioContext created here, so the OpenAL
 * context is torn down when its last holder goes. Each OpenAL call is preceded by MakeCurrent,
 * because another device's context may be the current one. Sources register themselves in the
 * context's list, which Update and the destructor walk. World z is negated on its way into OpenAL.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/AudioContext.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>
#include <algorithm>
#include <cmath>

namespace engine {

// Order matters: a context has to stop being current before it is destroyed, and a device can be
// closed only once its contexts are gone.
AudioContext::~AudioContext() {
    if (context) {
        if (alcGetCurrentContext() == context)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (device)
        alcCloseDevice(device);
}

// A clip made on a silent device, or one whose buffer could not be generated, still has buffer 0
// and skips this.
AudioClip::~AudioClip() {
    if (buffer != 0 && context && context->MakeCurrent())
        alDeleteBuffers(1, &buffer);
}

namespace {

// NaN becomes 0, since clamp alone would pass it on to OpenAL.
float Clamp01(float v) {
    return v == v ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

void ConfigureListener() {
    // Side-view game: sounds fade over the width of a screen or two, never to nothing at once.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alListener3f(AL_POSITION, 0, 0, 0);
    // Facing the world's +z (into the course), x to the right.
    ALfloat orientation[6] = {0, 0, -1, 0, 1, 0};
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, 1.0f);
}

} // namespace

// The context object exists in every mode, so other methods use it without a null check. Its
// OpenAL handles are filled in by a successful open and stay null otherwise, which is what
// Silent() tests.
AudioDevice::AudioDevice(const AudioDeviceDef& def) : context(std::make_shared<AudioContext>()) {
    bool opened = false;
    switch (def.kind) {
    case AudioDeviceDef::Kind::Output:
        opened = OpenOutput(def.deviceName);
        break;
    case AudioDeviceDef::Kind::Loopback:
        opened = OpenLoopback(def.loopbackSampleRate);
        break;
    case AudioDeviceDef::Kind::Silent:
        Log::Info("[Audio] Sound is off; playing silently");
        return;
    }
    if (!opened) {
        Log::Warning("[Audio] No sound device could be opened; playing silently");
        return;
    }
    ConfigureListener();
    Log::Info("[Audio] Opened " + DeviceName());
}

AudioDevice::~AudioDevice() {
    // Sources may outlive the device object; they keep the context alive but stop here so
    // nothing plays on after the game let go of its audio.
    for (AudioSource* s : context->sources)
        s->Stop();
}

// Works on local handles and stores them at the very end. A failure part way therefore releases
// what it opened and leaves the context silent.
bool AudioDevice::OpenOutput(const std::string& name) {
    ALCdevice* device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
    if (!device)
        return false;
    ALCcontext* ctx = alcCreateContext(device, nullptr);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx)
            alcDestroyContext(ctx);
        alcCloseDevice(device);
        return false;
    }
    context->device = device;
    context->context = ctx;
    return true;
}

bool AudioDevice::OpenLoopback(int sampleRate) {
    // An unusable rate is replaced, not clamped: 4000 becomes 44100. Callers should take the real
    // rate from RenderSampleRate().
    if (sampleRate < 8000 || sampleRate > 192000)
        sampleRate = 44100;
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!device)
        return false;
    if (!alcIsRenderFormatSupportedSOFT(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        return false;
    }
    // Key and value pairs ended by a zero. HRTF and the output limiter are switched off so that
    // neither alters the rendered mix.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    ALCcontext* ctx = alcCreateContext(device, attributes);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx)
            alcDestroyContext(ctx);
        alcCloseDevice(device);
        return false;
    }
    context->device = device;
    context->context = ctx;
    context->loopback = true;
    // Stays 0 for the other kinds. Render divides by it, but only after checking the loopback flag
    // that is set here.
    renderRate = sampleRate;
    return true;
}

bool AudioDevice::IsSilent() const {
    return context->Silent();
}
bool AudioDevice::IsLoopback() const {
    return context->loopback;
}

std::string AudioDevice::DeviceName() const {
    if (context->Silent())
        return "silent";
    const ALCchar* name = alcGetString(context->device, ALC_DEVICE_SPECIFIER);
    return name ? std::string(name) : std::string("OpenAL device");
}

std::shared_ptr<AudioClip> AudioDevice::CreateClip(const PcmData& pcm, std::string name) {
    if (pcm.channels != 1 && pcm.channels != 2) {
        Log::Warning("[Audio] Clip '" + name + "' refused: " + std::to_string(pcm.channels) + " channels");
        return nullptr;
    }
    // The remainder test refuses half a stereo frame, such as 5 samples with 2 channels.
    if (pcm.sampleRate <= 0 || pcm.Empty() || pcm.samples.size() % static_cast<size_t>(pcm.channels) != 0) {
        Log::Warning("[Audio] Clip '" + name + "' refused: no usable samples");
        return nullptr;
    }
    // The constructor is private to AudioClip and its friends, so make_shared could not call it.
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    // Set before any upload so that the early returns below clean up: dropping the clip runs its
    // destructor, which needs the context to delete the buffer.
    clip->context = context;
    clip->name = std::move(name);
    clip->duration = pcm.Duration();
    clip->sampleRate = pcm.sampleRate;
    clip->channels = pcm.channels;
    if (context->MakeCurrent()) {
        // Clears an error left by earlier calls, which would otherwise be blamed on the buffer
        // request.
        alGetError();
        alGenBuffers(1, &clip->buffer);
        if (alGetError() != AL_NO_ERROR) {
            Log::Warning("[Audio] Clip '" + clip->name + "': no buffer available");
            return nullptr;
        }
        alBufferData(clip->buffer, pcm.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                     pcm.samples.data(), static_cast<ALsizei>(pcm.samples.size() * sizeof(int16_t)),
                     pcm.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            Log::Warning("[Audio] Clip '" + clip->name + "': upload failed");
            return nullptr;
        }
    }
    return clip;
}

void AudioDevice::SetMasterVolume(float volume) {
    masterVolume = Clamp01(volume);
    if (context->MakeCurrent())
        alListenerf(AL_GAIN, masterVolume);
}

// A position with NaN or infinity is dropped whole, and the previous one stays in force.
void AudioDevice::SetListenerPosition(const Vec3& position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        return;
    listenerPosition = position;
    if (context->MakeCurrent())
        alListener3f(AL_POSITION, position.x, position.y, -position.z);
}

void AudioDevice::SetListenerOrientation(const Vec3& forward, const Vec3& up) {
    if (!context->MakeCurrent())
        return;
    ALfloat orientation[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

// Written as a negated comparison so that NaN is refused along with zero and negative times.
// Sources that own an OpenAL voice ignore the call.
void AudioDevice::Update(float realSeconds) {
    if (!(realSeconds > 0.0f))
        return;
    for (AudioSource* s : context->sources)
        s->AdvanceSilent(realSeconds);
}

std::vector<float> AudioDevice::Render(int frames) {
    if (!context->loopback || frames <= 0)
        return {};
    std::vector<float> out(static_cast<size_t>(frames) * 2u);
    context->MakeCurrent();
    alcRenderSamplesSOFT(context->device, out.data(), frames);
    // Sources that got no voice still need their clock moved: 441 frames at 44100 Hz advance them
    // by 0.01 seconds.
    Update(static_cast<float>(frames) / static_cast<float>(renderRate));
    return out;
}

} // namespace engine
