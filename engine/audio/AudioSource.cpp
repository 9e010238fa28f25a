/*
 * Plays a clip either through an OpenAL voice or, when id is 0, by keeping a simulated play state
 * and clock. Nearly every method branches on that, and settings are stored in members in both
 * cases so the getters need no OpenAL call. In the simulated case AudioDevice::Update moves time
 * forward through AdvanceSilent. The context's source list holds plain pointers, so a source adds
 * itself on construction and removes itself on destruction.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioContext.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Registers before asking for a voice, because a source that gets none is the very kind that
// Update has to advance.
AudioSource::AudioSource(AudioDevice& device) : context(device.Context()) {
    context->sources.push_back(this);
    if (context->MakeCurrent()) {
        alGetError();
        alGenSources(1, &id);
        if (alGetError() != AL_NO_ERROR) {
            // Out of voices: this source keeps its state silently rather than failing the caller.
            if (!context->outOfVoicesReported)
                Log::Warning("[Audio] No free voice; further sources play silently");
            context->outOfVoicesReported = true;
            id = 0;
            return;
        }
        // Relative to the listener at offset zero, so it is heard at full level wherever the
        // listener goes, until SetSpatial changes it.
        alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(id, AL_POSITION, 0, 0, 0);
        // With the clamped inverse model set by the device and the default rolloff, gain is full
        // up to 4 units, 4 / 8 = 0.5 at 8 units, and stops falling at 60, at about 0.07.
        alSourcef(id, AL_REFERENCE_DISTANCE, 4.0f);
        alSourcef(id, AL_MAX_DISTANCE, 60.0f);
    }
}

AudioSource::~AudioSource() {
    auto& list = context->sources;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (id != 0 && context->MakeCurrent()) {
        alSourceStop(id);
        // Detached here because OpenAL refuses to delete a buffer still attached to a source, and
        // the clip member is released right after this body.
        alSourcei(id, AL_BUFFER, 0);
        alDeleteSources(1, &id);
    }
}

// Buffer ids mean nothing on another device, hence the refusal, which leaves the current clip
// playing. A null clip is accepted and leaves the source empty.
void AudioSource::SetClip(std::shared_ptr<const AudioClip> newClip) {
    if (newClip && newClip->context != context) {
        Log::Warning("[Audio] Clip '" + newClip->Name() + "' belongs to another device; not set");
        return;
    }
    Stop();
    clip = std::move(newClip);
    if (id != 0 && context->MakeCurrent())
        alSourcei(id, AL_BUFFER, clip ? static_cast<ALint>(clip->buffer) : 0);
}

void AudioSource::Play() {
    if (!clip)
        return;
    if (id != 0 && context->MakeCurrent()) {
        // Returns a playing or paused voice to its start, so that the next call begins there
        // instead of resuming a paused clip.
        alSourceRewind(id);
        alSourcePlay(id);
        return;
    }
    silentState = State::Playing;
    silentTime = 0.0f;
}

void AudioSource::Pause() {
    if (CurrentState() != State::Playing)
        return;
    if (id != 0 && context->MakeCurrent())
        alSourcePause(id);
    else
        silentState = State::Paused;
}

void AudioSource::UnPause() {
    // The check matters because alSourcePlay resumes a paused voice but restarts a playing one and
    // starts a stopped one.
    if (CurrentState() != State::Paused)
        return;
    if (id != 0 && context->MakeCurrent())
        alSourcePlay(id);
    else
        silentState = State::Playing;
}

void AudioSource::Stop() {
    if (id != 0 && context->MakeCurrent()) {
        alSourceStop(id);
        return;
    }
    // A source that was never played stays Initial, as an OpenAL voice does when stopped in that
    // state.
    if (silentState != State::Initial)
        silentState = State::Stopped;
    silentTime = 0.0f;
}

AudioSource::State AudioSource::CurrentState() const {
    if (id == 0 || !context->MakeCurrent())
        return silentState;
    ALint state = AL_INITIAL;
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    switch (state) {
    case AL_PLAYING:
        return State::Playing;
    case AL_PAUSED:
        return State::Paused;
    case AL_STOPPED:
        return State::Stopped;
    default:
        return State::Initial;
    }
}

bool AudioSource::IsPlaying() const {
    return CurrentState() == State::Playing;
}
bool AudioSource::IsPaused() const {
    return CurrentState() == State::Paused;
}

float AudioSource::Time() const {
    if (id == 0 || !context->MakeCurrent())
        return silentTime;
    ALfloat seconds = 0;
    alGetSourcef(id, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void AudioSource::SetLoop(bool value) {
    loop = value;
    if (id != 0 && context->MakeCurrent())
        alSourcei(id, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioSource::SetVolume(float value) {
    volume = value == value ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    if (id != 0 && context->MakeCurrent())
        alSourcef(id, AL_GAIN, volume);
}

void AudioSource::SetPitch(float value) {
    // NaN falls back to normal speed here, whereas SetVolume turns it into silence.
    pitch = value == value ? std::clamp(value, MinPitch, MaxPitch) : 1.0f;
    if (id != 0 && context->MakeCurrent())
        alSourcef(id, AL_PITCH, pitch);
}

void AudioSource::SetSpatial(bool value) {
    spatial = value;
    if (id != 0 && context->MakeCurrent()) {
        alSourcei(id, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
        // Turning spatial off moves the voice back onto the listener but keeps position, which is
        // applied again when spatial is turned on.
        Vec3 p = spatial ? position : Vec3(0.0f);
        alSource3f(id, AL_POSITION, p.x, p.y, -p.z);
    }
}

void AudioSource::SetPosition(const Vec3& value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z))
        return;
    position = value;
    // While not spatial the value is just remembered, since sending it would shift the voice away
    // from the listener.
    if (spatial && id != 0 && context->MakeCurrent())
        alSource3f(id, AL_POSITION, position.x, position.y, -position.z);
}

void AudioSource::AdvanceSilent(float realSeconds) {
    if (id != 0 || silentState != State::Playing || !clip)
        return;
    float length = clip->Duration();
    // Pitch scales the clock: at pitch 2, half a second moves 1.5 to 2.5. In a 2-second clip that
    // wraps to 0.5 when looping, and otherwise stops and resets to 0.
    silentTime += realSeconds * pitch;
    if (silentTime < length)
        return;
    // A zero length has to take the other branch, because fmod by zero gives NaN.
    if (loop && length > 0.0f) {
        silentTime = std::fmod(silentTime, length);
    } else {
        silentState = State::Stopped;
        silentTime = 0.0f;
    }
}

} // namespace engine
