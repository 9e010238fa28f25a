#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace engine {

struct ParticleEmitterDef {
    float rate = 0.0f; // particles per second while emitting (0: bursts only)
    int maxParticles = 512;
    float lifetime = 1.0f; // seconds; each particle gets lifetime * [1 - lifetimeJitter, 1]
    float lifetimeJitter = 0.2f;
    float speed = 2.0f;
    float speedJitter = 0.3f;
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    float spreadDegrees = 30.0f; // cone half-angle around direction
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    float drag = 0.0f; // share of velocity lost per second
    float startSize = 0.2f;
    float endSize = 0.0f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float spinDegrees = 0.0f;  // rotation speed range, +/- this
    glm::vec3 boxExtent{0.0f}; // spawn inside a box around the emitter position
    // Homing: particles are pulled to the target and die on arrival (coins flying into a counter).
    bool homing = false;
    float homingDelay = 0.2f; // seconds of free flight before the pull starts
    float homingTime = 0.6f;  // seconds from the start of the pull to arrival
    bool planar = false;      // keep everything at z = 0 (UI space)
    std::uint32_t seed = 12345;
};

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 homingStart{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.0f;
    float rotation = 0.0f;
    float spin = 0.0f;
    glm::vec4 color{1.0f};
    bool homingStarted = false;
    bool arrived = false;
};

// Simulation only: no GL. The renderer draws the particles as camera-facing quads (world) and
// the UI batch as sprites (screen space). Deterministic for a seed and a sequence of steps.
class ParticleEmitter {
public:
    explicit ParticleEmitter(const ParticleEmitterDef& def = {});

    ParticleEmitterDef& Def() { return def; }
    const ParticleEmitterDef& Def() const { return def; }
    void SetPosition(const glm::vec3& p) { position = p; }
    const glm::vec3& Position() const { return position; }
    void SetTarget(const glm::vec3& t) { target = t; }
    const std::optional<glm::vec3>& Target() const { return target; }

    void Play() { emitting = true; }
    void Stop() { emitting = false; }
    bool Emitting() const { return emitting; }
    void Burst(int count);
    void Clear();
    void Step(float dt);

    const std::vector<Particle>& Particles() const { return particles; }
    bool Alive() const { return emitting || !particles.empty(); }
    // Particles that reached the homing target since the last call (one counter tick each).
    int TakeArrivals();

private:
    void Spawn();
    float Random01();
    float RandomRange(float a, float b) { return a + (b - a) * Random01(); }

    ParticleEmitterDef def;
    glm::vec3 position{0.0f};
    std::optional<glm::vec3> target;
    std::vector<Particle> particles;
    bool emitting = false;
    float emitDebt = 0.0f;
    int arrivals = 0;
    std::uint32_t rng;
};

} // namespace engine
