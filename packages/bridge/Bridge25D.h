#pragma once

#include "engine/core/Behaviour.h"
#include "packages/bridge/BezierSpline.h"
#include "packages/terrain/MeshData.h"
#include "packages/terrain/ThemeFile.h"

#include <vector>

namespace engine {
class Body;
class Joint;
class PhysicsWorld;
} // namespace engine

namespace packages::bridge {

using packages::terrain::BridgePartLook;
using packages::terrain::MeshData;

// One plank or end piece in world space; angle in radians, counter-clockwise about z.
struct BridgePart {
    Vec3 position{0.0f};
    float angle = 0.0f;
    Vec3 size{0.5f, 0.15f, 1.5f};
    bool edge = false;
};

struct BridgePhysicsDef {
    int layer = 8;
    float plankDensity = 40.0f; // heavy enough that a bike does not tear the chain of joints
    float friction = 0.9f;
    bool limitJoints = true;
    float jointLimitDegrees = 8.0f; // a deck that bends further kinks into a step the front wheel hits
    // A long chain of joints alone stretches under its own weight until the deck hangs in a trough. Each
    // plank also hangs on a soft spring from above its resting place, so the deck keeps its line, gives
    // under a bike and bounces back.
    bool hangers = true;
    float hangerFrequencyHz = 3.0f;
    float hangerDampingRatio = 0.35f;
    float hangerTravel = 1.0f; // how far a plank may move from its resting place along the spring
};

// A plank bridge along a bezier between two static end pieces; the curve is the top of the deck. The
// transform places the spline in the world; scale moves the points only, the planks keep their template size.
// On an object ("2.5D Bridge") the object's transform places it, and with autoCreate the planks get bodies in
// the world's physics.
class Bridge25D : public engine::Behaviour {
public:
    Bridge25D() = default;
    ~Bridge25D();
    Bridge25D(const Bridge25D&) = delete;
    Bridge25D& operator=(const Bridge25D&) = delete;

    BezierSpline spline;
    bool autoCreate = true;
    BridgePartLook partTemplate;
    BridgePartLook edgePartTemplate;
    float spacing = 1.05f; // plank pitch as a multiple of the plank length

    BridgePhysicsDef physicsDef;

    // Used when the bridge is not on an object.
    Vec3 localPosition{0.0f};
    Vec3 localRotationEuler{0.0f};
    Vec3 localScale{1.0f};

    void Awake() override { attached = true; }
    void LateUpdate() override { SyncFromBodies(); }
    void OnDestroy() override { DestroyBodies(); }

    Vec3 WorldPoint(float t) const;

    // Lays the parts out again from the spline; bodies made earlier are destroyed first. On an object in a
    // world with physics and with autoCreate on, the new parts get their bodies at once.
    void Rebuild();
    const std::vector<BridgePart>& Parts() const { return parts; }

    // Each plank a dynamic box on the ground layer, joined to its neighbours and to the end pieces at the
    // shared edges; the end pieces are static. Replaces bodies made before.
    void BuildBodies(engine::PhysicsWorld& world, const BridgePhysicsDef& def = {});
    void DestroyBodies();
    const std::vector<engine::Body*>& Bodies() const { return bodies; }
    const std::vector<engine::Joint*>& Joints() const { return joints; } // plank to plank
    const std::vector<engine::Joint*>& Hangers() const { return hangers; }
    // Moves the parts to where their bodies are now (for drawing).
    void SyncFromBodies();

    // Planks, and the end pieces as a post on each side of the deck.
    MeshData BuildMesh() const;

private:
    engine::Mat4 ToWorld() const;

    bool attached = false;
    std::vector<BridgePart> parts;
    engine::PhysicsWorld* world = nullptr;
    std::vector<engine::Body*> bodies;
    std::vector<engine::Joint*> joints;
    std::vector<engine::Joint*> hangers;
};

} // namespace packages::bridge
