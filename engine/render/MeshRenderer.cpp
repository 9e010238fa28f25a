/*
 * Keeps a particle emitter at its object's position and steps it on each Update, moving it before
 * Play or Step so that new particles spawn there.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

void ParticleSystem::Start() {
    emitter.SetPosition(GetObject().Position());
    if (playOnStart) {
        emitter.Play();
    }
}

void ParticleSystem::Update() {
    emitter.SetPosition(GetObject().Position());
    const Clock& clock = GetWorld().Time();
    emitter.Step(static_cast<float>(useRealTime ? clock.UnscaledDeltaTime() : clock.DeltaTime()));
}

} // namespace engine
