#pragma once

#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Particles in canvas space: coins flying into a counter, confetti over a win. Emits from the
// centre of its rectangle; with a target the particles home onto the target's centre (the emitter's
// arrivals count each coin that landed). Runs on real time unless told otherwise.
class UIParticles : public Graphic {
public:
    explicit UIParticles(const ParticleEmitterDef& def = {});

    ParticleEmitter emitter;
    RectTransform* target = nullptr;
    bool useRealTime = true;
    // Crisp discs with a rim (coins); otherwise plain discs (confetti, sparkles).
    bool coinLook = true;
    // Repeats Burst(burstCount) every burstInterval seconds while above zero (attract loops).
    float burstInterval = 0.0f;
    int burstCount = 8;
    // Also bursts on the first frame, once the rectangle has its place.
    bool burstOnStart = false;

    void LateUpdate() override;
    void Paint(UIPaintContext& context) override;

private:
    float sinceBurst = 0.0f;
    bool started = false;
};

} // namespace engine
