/*
 * Forwards motor, spring and measurement calls to the Box2D joint held by the wrapper, choosing
 * the concrete class from the stored type. The casts are unchecked, so type must agree with the
 * native joint. Setters do nothing for kinds that lack the feature, and getters return 0.
 */
#include "engine/physics/Joint.h"

#include <box2d/box2d.h>

namespace engine {

void Joint::EnableMotor(bool enable) {
    switch (type) {
    case JointType::Revolute:
        static_cast<b2RevoluteJoint*>(joint)->EnableMotor(enable);
        break;
    case JointType::Wheel:
        static_cast<b2WheelJoint*>(joint)->EnableMotor(enable);
        break;
    case JointType::Prismatic:
        static_cast<b2PrismaticJoint*>(joint)->EnableMotor(enable);
        break;
    default:
        break;
    }
}

void Joint::SetMotorSpeed(float speed) {
    switch (type) {
    case JointType::Revolute:
        static_cast<b2RevoluteJoint*>(joint)->SetMotorSpeed(speed);
        break;
    case JointType::Wheel:
        static_cast<b2WheelJoint*>(joint)->SetMotorSpeed(speed);
        break;
    case JointType::Prismatic:
        static_cast<b2PrismaticJoint*>(joint)->SetMotorSpeed(speed);
        break;
    default:
        break;
    }
}

void Joint::SetMaxMotorTorque(float torque) {
    switch (type) {
    case JointType::Revolute:
        static_cast<b2RevoluteJoint*>(joint)->SetMaxMotorTorque(torque);
        break;
    case JointType::Wheel:
        static_cast<b2WheelJoint*>(joint)->SetMaxMotorTorque(torque);
        break;
    case JointType::Prismatic:
        // A sliding motor is limited by force rather than torque, so the same argument is read in
        // different units here.
        static_cast<b2PrismaticJoint*>(joint)->SetMaxMotorForce(torque);
        break;
    default:
        break;
    }
}

// Returns the target set for the motor, not how fast the joint is moving; JointSpeed measures
// that.
float Joint::MotorSpeed() const {
    switch (type) {
    case JointType::Revolute:
        return static_cast<b2RevoluteJoint*>(joint)->GetMotorSpeed();
    case JointType::Wheel:
        return static_cast<b2WheelJoint*>(joint)->GetMotorSpeed();
    case JointType::Prismatic:
        return static_cast<b2PrismaticJoint*>(joint)->GetMotorSpeed();
    default:
        return 0.0f;
    }
}

float Joint::JointSpeed() const {
    switch (type) {
    case JointType::Revolute:
        return static_cast<b2RevoluteJoint*>(joint)->GetJointSpeed();
    case JointType::Wheel:
        // A wheel reports its spin here, while JointValue reports its suspension travel, so the
        // two do not describe the same motion.
        return static_cast<b2WheelJoint*>(joint)->GetJointAngularSpeed();
    case JointType::Prismatic:
        return static_cast<b2PrismaticJoint*>(joint)->GetJointSpeed();
    default:
        return 0.0f;
    }
}

float Joint::JointValue() const {
    switch (type) {
    case JointType::Revolute:
        return static_cast<b2RevoluteJoint*>(joint)->GetJointAngle();
    case JointType::Wheel:
        return static_cast<b2WheelJoint*>(joint)->GetJointTranslation();
    case JointType::Prismatic:
        return static_cast<b2PrismaticJoint*>(joint)->GetJointTranslation();
    case JointType::Distance:
        return static_cast<b2DistanceJoint*>(joint)->GetCurrentLength();
    default:
        return 0.0f;
    }
}

// Turns a frequency and damping ratio into Box2D's stiffness and damping, using the masses of both
// bodies at the time of the call. Call it again if those masses change. With an effective mass of
// 1, 4 Hz and a ratio of 0.7 give a stiffness of about 632 and a damping of about 35.
void Joint::SetSpring(float frequencyHz, float dampingRatio) {
    float stiffness = 0, damping = 0;
    b2LinearStiffness(stiffness, damping, frequencyHz, dampingRatio, joint->GetBodyA(), joint->GetBodyB());
    switch (type) {
    case JointType::Wheel:
        static_cast<b2WheelJoint*>(joint)->SetStiffness(stiffness);
        static_cast<b2WheelJoint*>(joint)->SetDamping(damping);
        break;
    case JointType::Distance:
        static_cast<b2DistanceJoint*>(joint)->SetStiffness(stiffness);
        static_cast<b2DistanceJoint*>(joint)->SetDamping(damping);
        break;
    case JointType::Weld:
        // A weld's spring resists rotation, so the linear values computed above are replaced by
        // ones based on rotational inertia.
        b2AngularStiffness(stiffness, damping, frequencyHz, dampingRatio, joint->GetBodyA(),
                           joint->GetBodyB());
        static_cast<b2WeldJoint*>(joint)->SetStiffness(stiffness);
        static_cast<b2WeldJoint*>(joint)->SetDamping(damping);
        break;
    default:
        break;
    }
}

// Box2D stores an impulse per step; invDt, one over the step length, turns it into a force. At 60
// steps a second, an impulse of 2 reads as 120.
Vec2 Joint::ReactionForce(float invDt) const {
    b2Vec2 f = joint->GetReactionForce(invDt);
    return {f.x, f.y};
}

} // namespace engine
