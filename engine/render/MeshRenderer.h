#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleEmitter.h"

namespace engine {

// Draws a mesh at its object's world transform. The material is shared by pointer, so a paint
// change is SetMaterial(newPaint), and several renderers may share one material.
class MeshRenderer : public Behaviour {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr m, MaterialPtr mat) : mesh(std::move(m)), material(std::move(mat)) {}

    void SetMesh(MeshPtr m) { mesh = std::move(m); }
    const MeshPtr& GetMesh() const { return mesh; }
    void SetMaterial(MaterialPtr m) { material = std::move(m); }
    const MaterialPtr& GetMaterial() const { return material; }

private:
    MeshPtr mesh;
    MaterialPtr material;
};

// A particle emitter that follows its object and steps on the game clock (or real time for UI effects
// that must run while the game is paused).
class ParticleSystem : public Behaviour {
public:
    explicit ParticleSystem(const ParticleEmitterDef& def = {}) : emitter(def) {}

    ParticleEmitter emitter;
    MaterialPtr material;
    bool useRealTime = false;
    bool playOnStart = false;

    void Start() override;
    void Update() override;
};

} // namespace engine
