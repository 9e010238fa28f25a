/*
 * Drives a particle emitter from a UI rectangle and draws its particles as discs. LateUpdate
 * places the emitter and its target in canvas units, adds due bursts and then steps the
 * simulation; Paint converts the results to screen pixels.
 */
#include "engine/ui/UIParticles.h"

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

UIParticles::UIParticles(const ParticleEmitterDef& def) : emitter(def) {
    raycastTarget = false;
    emitter.Def().planar = true;
}

void UIParticles::LateUpdate() {
    const Clock& clock = GetWorld().Time();
    float dt = useRealTime ? clock.UnscaledDeltaTime() : clock.DeltaTime();
    RectTransform& rect = GetRect();
    emitter.SetPosition(Vec3(rect.LocalToCanvas(rect.LocalRect().Center()), 0.0f));
    if (target && !target->IsDestroyed())
        emitter.SetTarget(Vec3(target->LocalToCanvas(target->LocalRect().Center()), 0.0f));
    if (!started) {
        started = true;
        if (burstOnStart)
            emitter.Burst(burstCount);
    }
    if (burstInterval > 0.0f) {
        sinceBurst += dt;
        if (sinceBurst >= burstInterval) {
            // Keeping the remainder stops the rhythm from drifting: with an interval of 0.5, a
            // count of 0.6 carries 0.1 over. A long frame still gives one repeat burst, and the
            // rest follow on later frames.
            sinceBurst -= burstInterval;
            emitter.Burst(burstCount);
        }
    }
    emitter.Step(dt);
}

void UIParticles::Paint(UIPaintContext& context) {
    Batch2D& batch = *context.batch;
    Vec4 tint = TintedColor();
    for (const Particle& p : emitter.Particles()) {
        float r = p.size * 0.5f * context.scale;
        // The negated test also skips a NaN size.
        if (!(r > 0.25f))
            continue;
        Vec2 c = context.ToScreen(Vec2(p.position));
        Vec4 color = context.Fade(p.color * tint);
        if (color.w <= 0.0f)
            continue;
        if (coinLook) {
            Vec4 rim(std::min(color.x * 1.15f, 1.0f), std::min(color.y * 1.15f, 1.0f), color.z, color.w);
            batch.FillCircle(c, r, Fill::Vertical(color, Vec4(Vec3(color) * 0.72f, color.w)));
            batch.StrokeCircle(c, r * 0.68f, std::max(1.0f, r * 0.16f), Fill(rim));
        } else {
            batch.FillCircle(c, r, Fill(color));
        }
    }
}

} // namespace engine
