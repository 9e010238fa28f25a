/*
 * Simulates particles on the CPU: each Step turns the emission rate into whole spawns, then ages
 * and moves the particles, and last removes the finished ones. Burst and Step both create
 * particles through Spawn, which draws its random numbers from one generator, so the order and
 * number of draws decide the outcome. Homing particles that reach the target are counted in
 * arrivals until TakeArrivals collects them.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <utility>

namespace engine {

// A zero state would stay zero through each xor and shift, so seed 0 is replaced by 1.
ParticleEmitter::ParticleEmitter(const ParticleEmitterDef& d) : def(d), rng(d.seed == 0 ? 1u : d.seed) {}

float ParticleEmitter::Random01() {
    // xorshift32: cheap, and the same sequence on every platform.
    rng ^= rng << 13;
    rng ^= rng >> 17;
    rng ^= rng << 5;
    // The upper 24 bits fit a float exactly, so the result lies in [0, 1) and cannot round up to
    // 1.
    return float(rng >> 8) / float(1u << 24);
}

void ParticleEmitter::Burst(int count) {
    // With no room left the count becomes zero or negative and the loop does not run.
    count = std::min(count, def.maxParticles - static_cast<int>(particles.size()));
    for (int i = 0; i < count; ++i) {
        Spawn();
    }
}

void ParticleEmitter::Clear() {
    particles.clear();
    // Arrivals already counted survive a Clear and can still be collected.
    emitDebt = 0.0f;
}

int ParticleEmitter::TakeArrivals() {
    return std::exchange(arrivals, 0);
}

void ParticleEmitter::Spawn() {
    if (static_cast<int>(particles.size()) >= def.maxParticles) {
        return;
    }
    Particle p;
    p.position =
        position + glm::vec3(RandomRange(-1, 1), RandomRange(-1, 1), RandomRange(-1, 1)) * def.boxExtent;
    glm::vec3 dir = glm::length(def.direction) > 0.0f ? glm::normalize(def.direction) : glm::vec3(0, 1, 0);
    // Uniform direction inside the cone around dir.
    glm::vec3 helper = std::abs(dir.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    glm::vec3 u = glm::normalize(glm::cross(dir, helper));
    glm::vec3 v = glm::cross(dir, u);
    float cosMax = std::cos(glm::radians(std::clamp(def.spreadDegrees, 0.0f, 180.0f)));
    // Equal steps in the cosine cover equal areas of a sphere, so directions do not crowd around
    // the axis. A spread of 60 degrees draws cosT from 0.5 to 1.
    float cosT = RandomRange(cosMax, 1.0f);
    float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    float phi = RandomRange(0.0f, glm::two_pi<float>());
    glm::vec3 d = dir * cosT + (u * std::cos(phi) + v * std::sin(phi)) * sinT;
    if (def.planar) {
        // In screen space the cone becomes a fan in the XY plane.
        float a = std::atan2(dir.y, dir.x) + RandomRange(-1.0f, 1.0f) * glm::radians(def.spreadDegrees);
        d = glm::vec3(std::cos(a), std::sin(a), 0.0f);
        p.position.z = 0.0f;
    }
    p.velocity = d * def.speed * (1.0f - def.speedJitter * Random01());
    p.lifetime = std::max(0.01f, def.lifetime * (1.0f - def.lifetimeJitter * Random01()));
    p.spin = glm::radians(RandomRange(-def.spinDegrees, def.spinDegrees));
    p.rotation = RandomRange(0.0f, glm::two_pi<float>());
    p.size = def.startSize;
    p.color = def.startColor;
    particles.push_back(p);
}

void ParticleEmitter::Step(float dt) {
    // Written as a negation so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0.0f)) {
        return;
    }
    if (emitting && def.rate > 0.0f) {
        // Bounded so a huge rate or a long frame cannot overflow the count or stall the frame.
        emitDebt = std::min(emitDebt + def.rate * dt, float(std::max(def.maxParticles, 0)) + 1.0f);
        // The fraction carries over: rate 30 and dt 0.05 give 1.5, so one particle spawns and 0.5
        // waits for the next step.
        int n = static_cast<int>(emitDebt);
        emitDebt -= float(n);
        Burst(n);
    }
    const bool homing = def.homing && target.has_value();
    for (Particle& p : particles) {
        p.age += dt;
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        if (homing && p.age >= def.homingDelay) {
            if (!p.homingStarted) {
                p.homingStarted = true;
                p.homingStart = p.position;
            }
            // Ease-in pull from where the particle was when homing began, so every particle lands exactly.
            float h = std::clamp((p.age - def.homingDelay) / std::max(def.homingTime, 1e-3f), 0.0f, 1.0f);
            float e = h * h;
            glm::vec3 free = p.homingStart + p.velocity * (p.age - def.homingDelay) * (1.0f - h);
            p.position = glm::mix(free, *target, e);
            if (h >= 1.0f) {
                p.arrived = true;
                // Counted once per particle, because the erase below removes it in this same step.
                ++arrivals;
            }
            t = std::min(t, 0.5f * h);
        } else {
            p.velocity += def.gravity * dt;
            p.velocity *= std::max(0.0f, 1.0f - def.drag * dt);
            p.position += p.velocity * dt;
        }
        if (def.planar) {
            p.position.z = 0.0f;
        }
        p.rotation += p.spin * dt;
        p.size = glm::mix(def.startSize, def.endSize, t);
        p.color = glm::mix(def.startColor, def.endColor, t);
    }
    std::erase_if(particles, [&](const Particle& p) {
        // Homing particles live until they arrive, however long their lifetime says.
        return homing ? p.arrived : p.arrived || p.age >= p.lifetime;
    });
}

} // namespace engine
