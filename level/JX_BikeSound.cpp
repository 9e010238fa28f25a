/*
 * Plays a bike's engine loop: Awake looks up the bike, Update picks up a sound source once an
 * audio system exists, and Step turns speed into volume and pitch. Without a source the numbers
 * are still worked out, and started stands in for a playing sound.
 */
#include "level/JX_BikeSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "level/LevelRules.h"
#include "packages/bike/Bike.h"
#include "packages/bike/BikeAndCharacter.h"

namespace game {

void JX_BikeSound::Awake() {
    if (!bike)
        if (auto* b = GetObject().GetComponent<packages::bike::BikeAndCharacter>())
            bike = &b->bike;
}

bool JX_BikeSound::Playing() const {
    return source ? source->IsPlaying() : started;
}

void JX_BikeSound::Update() {
    if (!bike)
        return;
    if (!source && GetWorld().GetSystem<engine::AudioSystem>()) {
        auto* s = GetObject().AddComponent<engine::SoundSource>();
        if (s->IsActiveAndEnabled()) {
            source = &s->Source();
            source->SetClip(engine::AudioSystem::Of(GetWorld()).Clip(clip));
            source->SetLoop(true);
        }
    }
    Step(bike->Speed(), bike->maxSpeed, bike->isCrashed, GetWorld().Time().FixedDeltaTime());
}

void JX_BikeSound::Step(float speed, float maxSpeed, bool crashed, float physicsDt) {
    if (crashed)
        return;
    if (!Playing()) {
        started = true;
        if (source)
            source->Play();
    }
    volume = EngineVolume(speed, maxSpeed, PlayerSound);
    // Pitch eases on from its own last value, by the physics step handed in; volume is worked out
    // afresh.
    pitch = EasePitch(pitch, EngineTargetPitch(speed, maxSpeed), physicsDt);
    if (source) {
        source->SetVolume(volume);
        source->SetPitch(pitch);
    }
}

void JX_BikeSound::OnDisable() {
    if (source)
        source->Stop();
    // Without a source, Playing() answers from this flag.
    started = false;
}

} // namespace game
