/*
 * Simulates a bike as a chassis and two wheels held by sprung joints. Build creates the bodies and
 * joints in a physics world, Drive turns one step's controls into motor settings and a lean
 * torque, and Destroy takes the bodies out again. Before Build or after Destroy, Drive and Place
 * do nothing and the state queries return zero or false.
 */
#include "packages/bike/Bike.h"

#include "packages/bike/BikeLayers.h"

#include <cmath>

namespace packages::bike {

using engine::Vec2;

// fmod keeps the sign of its input, so negatives need one more turn: -30 becomes 330, and 725
// becomes 5.
float Wrap360(float degrees) {
    float w = std::fmod(degrees, 360.0f);
    if (w < 0.0f)
        w += 360.0f;
    return w;
}

// Wrapping first lets any number of turns through: -170 wraps to 190, 10 from 180, so true. The
// limits 150 and 210 themselves are false.
bool IsUpsideDownAngle(float degrees) {
    return std::abs(Wrap360(degrees) - 180.0f) < 30.0f;
}

// The physics world must still exist here if the bike is built.
Bike::~Bike() {
    Destroy();
}

Vec2 Bike::FrontWheelOffset() const {
    return {0.5f * config.wheelBase, -0.5f * config.chassisHeight - 0.6f * config.wheelRadius};
}
Vec2 Bike::RearWheelOffset() const {
    return {-0.5f * config.wheelBase, -0.5f * config.chassisHeight - 0.6f * config.wheelRadius};
}

// An earlier bike is removed first, so building again leaves no stray bodies. The config is stored
// before the wheel offsets are asked for, as they read it.
void Bike::Build(engine::PhysicsWorld& w, const BikeConfig& c, Vec2 position, const void* group) {
    Destroy();
    world = &w;
    config = c;
    maxSpeed = c.maxSpeed;

    // The same def is reused for the wheels, so they share the layer, group and no-sleep setting.
    engine::BodyDef def;
    def.type = engine::BodyType::Dynamic;
    def.layer = BikeLayers::Bike;
    def.group = group;
    def.position = position;
    def.name = "Chassis";
    def.allowSleep = false; // the rider may open the throttle at any moment
    chassis = w.CreateBody(def);
    Vec2 half(0.5f * c.chassisLength, 0.5f * c.chassisHeight);
    // Density is taken over the plain length by height rectangle; the outline below covers about
    // 0.88 of it.
    float chassisArea = 4.0f * half.x * half.y;
    // A low nose and a raised tail keep the body clear of the ground on slopes.
    chassis->AddPolygon({{-half.x, -half.y * 0.4f},
                         {half.x, -half.y},
                         {half.x * 1.05f, half.y * 0.6f},
                         {half.x * 0.3f, half.y * 1.2f},
                         {-half.x, half.y}},
                        engine::ColliderDef{.density = c.chassisMass / chassisArea, .friction = 0.4f});

    const float wheelArea = 3.14159265f * c.wheelRadius * c.wheelRadius;
    engine::ColliderDef wheelCollider{
        .density = c.wheelMass / wheelArea, .friction = c.wheelFriction, .restitution = 0.05f};
    def.name = "RearWheel";
    def.position = position + RearWheelOffset();
    // Set after the chassis is created, so it applies to the wheels only.
    def.angularDamping = 0.05f;
    rear = w.CreateBody(def);
    rear->AddCircle(c.wheelRadius, wheelCollider);
    def.name = "FrontWheel";
    def.position = position + FrontWheelOffset();
    front = w.CreateBody(def);
    front->AddCircle(c.wheelRadius, wheelCollider);

    auto wheelJoint = [&](engine::Body* wheel) {
        engine::WheelJointDef jd;
        jd.a = chassis;
        jd.b = wheel;
        jd.anchor = wheel->Position();
        jd.axis = {0.0f, 1.0f};
        jd.frequencyHz = c.suspensionFrequency;
        jd.dampingRatio = c.suspensionDamping;
        jd.enableLimit = true;
        // The travel is uneven about the rest position: 0.2 allows -0.1 to 0.2 along the axis.
        jd.lowerTranslation = -c.suspensionTravel * 0.5f;
        jd.upperTranslation = c.suspensionTravel;
        jd.enableMotor = false;
        return w.CreateJoint(jd);
    };
    // Ids are kept instead of pointers, so RearJoint and FrontJoint ask the world afresh each time
    // and their callers must check for null.
    rearJoint = wheelJoint(rear)->Id();
    frontJoint = wheelJoint(front)->Id();
}

// Clearing the world makes a second call return at once, so Build and the destructor can both call
// this freely.
void Bike::Destroy() {
    if (!world)
        return;
    for (engine::Body* b : {chassis, front, rear})
        if (b && world->FindBody(b->Id()) == b)
            world->DestroyBody(b);
    chassis = front = rear = nullptr;
    frontJoint = rearJoint = 0;
    world = nullptr;
}

engine::Joint* Bike::RearJoint() const {
    return world ? world->FindJoint(rearJoint) : nullptr;
}
engine::Joint* Bike::FrontJoint() const {
    return world ? world->FindJoint(frontJoint) : nullptr;
}

// All three bodies move together, which keeps the wheels at their built distance so the springs do
// not start out stretched.
void Bike::Place(Vec2 position) {
    if (!chassis)
        return;
    chassis->SetTransform(position, 0.0f);
    rear->SetTransform(position + RearWheelOffset(), 0.0f);
    front->SetTransform(position + FrontWheelOffset(), 0.0f);
    for (engine::Body* b : {chassis, front, rear}) {
        b->SetLinearVelocity(Vec2(0.0f));
        b->SetAngularVelocity(0.0f);
    }
}

// The brake wins over the throttle, and leaning is applied whichever of them is held.
void Bike::Drive(const BikeControls& in) {
    engine::Joint* rj = RearJoint();
    engine::Joint* fj = FrontJoint();
    if (!chassis || !rj || !fj)
        return;
    const float r = config.wheelRadius;
    // Forward along the bike's own x axis; the rear wheel turns clockwise (negative) to go forward.
    float forwardSpeed = glm::dot(chassis->LinearVelocity(), chassis->WorldVector({1, 0}));
    if (in.brake) {
        // A bike already rolling backwards has a negative forward speed, so it keeps reversing.
        // With the throttle also held, the wheels lock instead.
        if (in.brakeReverses && forwardSpeed < 0.3f && !in.throttle) {
            // Stopped with the brake held: back up slowly.
            rj->EnableMotor(true);
            // Road speed over radius gives wheel spin: 2 / 0.5 = 4 rad/s, positive and so
            // backwards.
            rj->SetMotorSpeed(config.reverseSpeed / r);
            rj->SetMaxMotorTorque(config.motorTorque * 0.3f);
            fj->EnableMotor(false);
        } else {
            // Mostly on the rear: a locked front wheel would pitch the rider over the bars.
            rj->EnableMotor(true);
            rj->SetMotorSpeed(0.0f);
            rj->SetMaxMotorTorque(config.brakeTorque * 0.65f);
            fj->EnableMotor(true);
            fj->SetMotorSpeed(0.0f);
            fj->SetMaxMotorTorque(config.brakeTorque * 0.35f);
        }
    } else if (in.throttle) {
        rj->EnableMotor(true);
        // A speed of 16 with radius 0.5 asks for -32 rad/s. The front motor is switched off below
        // so that wheel rolls freely.
        rj->SetMotorSpeed(-config.maxSpeed / r);
        rj->SetMaxMotorTorque(config.motorTorque);
        fj->EnableMotor(false);
    } else {
        // Rolling resistance and engine drag, so a released bike coasts to a stop.
        for (engine::Joint* j : {rj, fj}) {
            // The zero target is held with only 2% of the motor's torque, so the wheels slow
            // gradually instead of locking.
            j->EnableMotor(true);
            j->SetMotorSpeed(0.0f);
            j->SetMaxMotorTorque(config.motorTorque * 0.02f);
        }
    }

    // Both keys together cancel to 0.
    int lean = (in.rotateCounterClockwise ? 1 : 0) - (in.rotateClockwise ? 1 : 0);
    if (lean != 0) {
        bool grounded = IsGrounded();
        float torque = lean * (grounded ? config.groundLeanTorque : config.airTorque);
        float spin = chassis->AngularVelocity();
        // The spin limit holds only in the air and only in the lean's direction: leaning 1 against
        // a spin of -5 gives -5, so a lean can still stop a fast spin.
        if (grounded || spin * lean < config.maxAirSpin)
            chassis->ApplyTorque(torque);
    }
}

float Bike::Speed() const {
    return chassis ? glm::length(chassis->LinearVelocity()) : 0.0f;
}

// Not wrapped: after a full turn it goes past 360.
float Bike::AngleDegrees() const {
    return chassis ? chassis->Angle() * 57.29577951f : 0.0f;
}

// Chassis contact counts too, so a bike lying on its back is grounded. The wheels need no check of
// their own, as they are built and cleared with the chassis.
bool Bike::IsGrounded() const {
    if (!chassis)
        return false;
    uint16_t mask = BikeLayers::GroundMask();
    return rear->IsTouching(mask) || front->IsTouching(mask) || chassis->IsTouching(mask);
}

bool Bike::IsUpsideDown() const {
    return IsUpsideDownAngle(AngleDegrees());
}

} // namespace packages::bike
