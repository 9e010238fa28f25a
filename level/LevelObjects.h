#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/physics/Body.h"
#include "level/CourseConstants.h"
#include "packages/bike/TriggerFilter.h"

#include <vector>

namespace engine {
class Collider;
}
namespace packages::bike {
class BikeAndCharacter;
}

namespace game {

// Colliders for the Rigidbody beside it, added once the body exists (templates are built before
// their bodies are).
class ColliderShapes : public engine::Behaviour {
public:
    struct Shape {
        enum Kind { Box, Circle, Chain } kind = Box;
        engine::Vec2 halfSize{0.5f};
        float radius = 0.5f;
        engine::Vec2 center{0.0f};
        std::vector<engine::Vec2> points;
        engine::ChainSurface surface = engine::ChainSurface::Ground;
        engine::ColliderDef def;
    };
    static Shape Box(engine::Vec2 halfSize, engine::Vec2 center = engine::Vec2(0.0f)) {
        Shape s;
        s.halfSize = halfSize;
        s.center = center;
        return s;
    }
    static Shape Circle(float radius) {
        Shape s;
        s.kind = Shape::Circle;
        s.radius = radius;
        return s;
    }
    std::vector<Shape> shapes;
    std::vector<engine::Collider*> colliders;

    void Awake() override;
};

// A flag: passing it moves the respawn point to its stand and it goes away, even outside play.
class CheckPoint : public engine::Behaviour, public packages::bike::ITriggerReceiver {
public:
    void OnEnter(const engine::TriggerEvent& other) override;
};

// A coin: counted once when the bike reaches it (however many of its bodies touch it), after it
// has risen out of the way.
class Coin : public engine::Behaviour, public packages::bike::ITriggerReceiver {
public:
    static constexpr float Rise = 2.0f;
    static constexpr float RiseTime = 0.25f;
    std::string coinSound = "sfx/coin";
    bool collected = false;
    void OnEnter(const engine::TriggerEvent& other) override;
};

// The rider's crash check: the first touch of head or torso on ground or an obstacle throws the
// rider off and tells the level controller.
class CharacterCollider : public engine::Behaviour, public packages::bike::ITriggerReceiver {
public:
    bool bikeDisconnect = false;
    packages::bike::BikeAndCharacter* bikeControl = nullptr;
    std::string crashSound = "sfx/crash";

    void Start() override;
    void OnEnter(const engine::TriggerEvent& other) override;
    void Reset() { bikeDisconnect = false; }
};

// A hazard (water, spikes, a pit floor): the bike or the rider touching it ends the run as a
// crash, the same way the rider's own crash check does.
class DeadZone : public engine::Behaviour, public packages::bike::ITriggerReceiver {
public:
    void OnEnter(const engine::TriggerEvent& other) override;
};

// Spins its object about the world y axis on the game clock.
class Rotate : public engine::Behaviour {
public:
    float degreesPerSecond = 100.0f;
    engine::Vec3 axis{0, 1, 0}; // in the course's axes
    void Start() override;
    void Update() override;
    const engine::Vec3& Angles() const { return angles; }

private:
    engine::Vec3 angles{0.0f};
    bool started = false;
};

// The finish gate's sensor: raised once per bike when its bike or rider enters.
class FinishTrigger : public engine::Behaviour, public packages::bike::ITriggerReceiver {
public:
    engine::Event<> OnGoalReached;
    void OnEnter(const engine::TriggerEvent& other) override;
    void ResetGoal() { reachedBy = nullptr; }

private:
    const void* reachedBy = nullptr;
};

// A ring of track: solid from inside, so the bike enters through its open side, rides round and,
// once it has come over the top and back down, is let out along the ground.
class Looping2D : public engine::Behaviour {
public:
    static constexpr float Radius = LoopingRadius;
    engine::Object* loopingMesh = nullptr;
    engine::Collider* ring = nullptr;

    void Awake() override;
    void FixedUpdate() override;
    bool Open() const { return ring && !ring->CollisionEnabled(); }

private:
    bool topPassed = false;
};

} // namespace game
