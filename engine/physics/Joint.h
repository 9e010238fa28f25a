#pragma once

#include "engine/core/Math.h"

#include <cstdint>

class b2Joint;

namespace engine {

class Body;

enum class JointType { Revolute, Wheel, Prismatic, Weld, Distance };

// Anchors are world points at creation time; limits in radians (revolute) or units (others).
struct RevoluteJointDef {
    Body* a = nullptr;
    Body* b = nullptr;
    Vec2 anchor{0.0f};
    bool enableLimit = false;
    float lowerAngle = 0.0f;
    float upperAngle = 0.0f;
    bool enableMotor = false;
    float motorSpeed = 0.0f;
    float maxMotorTorque = 0.0f;
    bool collideConnected = false;
};

// b is the wheel; it slides along axis (world direction, seen from a) on a spring and spins freely.
struct WheelJointDef {
    Body* a = nullptr;
    Body* b = nullptr;
    Vec2 anchor{0.0f};
    Vec2 axis{0.0f, 1.0f};
    float frequencyHz = 4.0f;
    float dampingRatio = 0.7f;
    bool enableLimit = false;
    float lowerTranslation = 0.0f;
    float upperTranslation = 0.0f;
    bool enableMotor = false;
    float motorSpeed = 0.0f;
    float maxMotorTorque = 0.0f;
    bool collideConnected = false;
};

struct PrismaticJointDef {
    Body* a = nullptr;
    Body* b = nullptr;
    Vec2 anchor{0.0f};
    Vec2 axis{1.0f, 0.0f};
    bool enableLimit = false;
    float lowerTranslation = 0.0f;
    float upperTranslation = 0.0f;
    bool enableMotor = false;
    float motorSpeed = 0.0f;
    float maxMotorForce = 0.0f;
    bool collideConnected = false;
};

struct WeldJointDef {
    Body* a = nullptr;
    Body* b = nullptr;
    Vec2 anchor{0.0f};
    float frequencyHz = 0.0f; // 0: rigid
    float dampingRatio = 0.0f;
    bool collideConnected = false;
};

struct DistanceJointDef {
    Body* a = nullptr;
    Body* b = nullptr;
    Vec2 anchorA{0.0f};
    Vec2 anchorB{0.0f};
    float minLength = -1.0f; // negative: the length at creation
    float maxLength = -1.0f;
    float frequencyHz = 0.0f;
    float dampingRatio = 0.0f;
    bool collideConnected = false;
};

// A joint between two bodies. Owned by its PhysicsWorld; it is gone when either body is
// destroyed, so keep its Id() and look it up with PhysicsWorld::FindJoint.
class Joint {
public:
    uint32_t Id() const { return id; }
    JointType Type() const { return type; }
    Body* BodyA() const { return a; }
    Body* BodyB() const { return b; }
    b2Joint* Native() const { return joint; }

    // Motor of a revolute, wheel or prismatic joint; ignored by the other kinds.
    void EnableMotor(bool enable);
    void SetMotorSpeed(float speed);
    void SetMaxMotorTorque(float torque); // force for a prismatic joint
    float MotorSpeed() const;
    // Relative angular speed (revolute, wheel) or translation speed (prismatic).
    float JointSpeed() const;
    // Angle (revolute) or translation (wheel, prismatic) of b relative to a.
    float JointValue() const;
    // Spring of a wheel, weld or distance joint.
    void SetSpring(float frequencyHz, float dampingRatio);
    Vec2 ReactionForce(float invDt) const;

private:
    friend class PhysicsWorld;
    b2Joint* joint = nullptr;
    uint32_t id = 0;
    JointType type = JointType::Revolute;
    Body* a = nullptr;
    Body* b = nullptr;
};

} // namespace engine
