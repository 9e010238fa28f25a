/*
 * Builds the rider as ten bodies cut from one seated pose, hinges them together and pins them to
 * the chassis. The pose is given in chassis coordinates and scaled by the wheel base; building,
 * placing and mounting all start from it, so they agree on where bones and joints sit. Build ends
 * with Mount, and Disconnect cuts the pins alone, so a fallen rider stays in one piece. Place
 * followed by Mount seats the rider again.
 */
#include "packages/bike/RiderRagdoll.h"

#include "packages/bike/Bike.h"
#include "packages/bike/BikeLayers.h"

#include <cmath>

namespace packages::bike {

using engine::Vec2;

namespace {

// The seated pose, relative to the chassis centre of an upright bike, scaled by the bike size.
struct Pose {
    Vec2 hip{-0.28f, 0.22f};
    Vec2 shoulder{-0.06f, 0.82f};
    Vec2 head{0.02f, 1.04f};
    Vec2 elbow{0.2f, 0.6f};
    Vec2 hand{0.42f, 0.5f};
    Vec2 knee{0.2f, 0.32f};
    Vec2 foot{-0.02f, -0.1f};
};

// The two ends of a bone in chassis coordinates, half its thickness, and its fraction of the
// rider's mass.
struct BoneShape {
    Vec2 from, to;
    float halfWidth;
    float massShare;
};

constexpr float HeadRadius = 0.13f;

// Scales the joint points only; bone widths and the head radius stay the same on bikes of any
// size. A wheel base of 2.9 gives a factor of 2 and moves the hip from (-0.28, 0.22) to (-0.56,
// 0.44).
Pose PoseFor(float wheelBase) {
    Pose p;
    float s = wheelBase / ReferenceWheelBase;
    for (Vec2* v : {&p.hip, &p.shoulder, &p.head, &p.elbow, &p.hand, &p.knee, &p.foot})
        *v *= s;
    return p;
}

Pose PoseFor(const Bike& bike) {
    return PoseFor(bike.Config().wheelBase);
}

BoneShape ShapeOf(Bone bone, const Pose& p) {
    switch (bone) {
    // Both ends are the same point, so the head has no direction of its own and callers take its
    // angle from the bike.
    case Bone::Head:
        return {p.head, p.head, HeadRadius, 0.08f};
    case Bone::Torso:
        return {p.hip, p.shoulder, 0.13f, 0.42f};
    case Bone::RightUpperArm:
    case Bone::LeftUpperArm:
        return {p.shoulder, p.elbow, 0.045f, 0.035f};
    case Bone::RightLowerArm:
    case Bone::LeftLowerArm:
        return {p.elbow, p.hand, 0.04f, 0.025f};
    case Bone::RightUpperLeg:
    case Bone::LeftUpperLeg:
        return {p.hip, p.knee, 0.07f, 0.1f};
    case Bone::RightLowerLeg:
    case Bone::LeftLowerLeg:
        return {p.knee, p.foot, 0.055f, 0.065f};
    }
    return {};
}

} // namespace

std::string_view BoneName(Bone bone) {
    // Indexed by the enum value, so the order must follow Bone.
    static constexpr std::string_view names[BoneCount] = {
        "Head",          "Torso",        "RightUpperArm", "RightLowerArm", "RightUpperLeg",
        "RightLowerLeg", "LeftUpperArm", "LeftLowerArm",  "LeftUpperLeg",  "LeftLowerLeg"};
    return names[static_cast<int>(bone)];
}

// For the torso at a wheel base of 1.45, the ends (-0.28, 0.22) and (-0.06, 0.82) give the centre
// (-0.17, 0.52), a length of about 0.64 and an angle of about 1.22.
BonePlacement SeatedBone(Bone bone, float wheelBase) {
    BoneShape shape = ShapeOf(bone, PoseFor(wheelBase));
    Vec2 d = shape.to - shape.from;
    BonePlacement out;
    out.center = 0.5f * (shape.from + shape.to);
    out.length = glm::length(d);
    out.angle = bone == Bone::Head ? 0.0f : std::atan2(d.y, d.x);
    return out;
}

RiderRagdoll::~RiderRagdoll() {
    Destroy();
}

void RiderRagdoll::Build(engine::PhysicsWorld& w, const Bike& bike, float mass, const void* group) {
    // Removes an earlier rider first, so building again leaves no old bones in the world.
    Destroy();
    world = &w;
    const Pose pose = PoseFor(bike);
    engine::Body* chassis = bike.Chassis();
    for (int i = 0; i < BoneCount; ++i) {
        Bone bone = static_cast<Bone>(i);
        BoneShape shape = ShapeOf(bone, pose);
        // Going through the chassis transform seats the rider correctly on a bike that is tilted
        // as well as moved.
        Vec2 from = chassis->WorldPoint(shape.from), to = chassis->WorldPoint(shape.to);
        engine::BodyDef def;
        def.type = engine::BodyType::Dynamic;
        def.layer = BikeLayers::Rider;
        def.group = group;
        def.name = std::string(BoneName(bone));
        def.position = 0.5f * (from + to);
        def.angularDamping = 0.5f;
        // Holds for the head; the other bones replace it with the direction of their own segment
        // before the body is created.
        def.angle = chassis->Angle();
        float boneMass = mass * shape.massShare;
        if (bone == Bone::Head) {
            engine::Body* b = w.CreateBody(def);
            // Dividing by the area makes the body weigh boneMass whatever its size: with a rider
            // mass of 15 the head gets 15 * 0.08 = 1.2.
            float area = 3.14159265f * HeadRadius * HeadRadius;
            b->AddCircle(HeadRadius, engine::ColliderDef{.density = boneMass / area, .friction = 0.5f});
            bones[i] = b;
        } else {
            Vec2 d = to - from;
            def.angle = std::atan2(d.y, d.x);
            engine::Body* b = w.CreateBody(def);
            // The box lies along the bone, with half its length in x. Both values are halves,
            // hence the factor 4 in the area.
            Vec2 half(0.5f * glm::length(d), shape.halfWidth);
            float area = 4.0f * half.x * half.y;
            b->AddBox(half, engine::ColliderDef{.density = boneMass / area, .friction = 0.6f});
            bones[i] = b;
        }
    }
    // Joins two bones at a point of the pose. These joints are not recorded in mounts, so
    // Disconnect leaves them in place.
    auto hinge = [&](Bone a, Bone b, Vec2 localAnchor, float lower, float upper) {
        engine::RevoluteJointDef jd;
        jd.a = BoneBody(a);
        jd.b = BoneBody(b);
        jd.anchor = chassis->WorldPoint(localAnchor);
        jd.enableLimit = true;
        jd.lowerAngle = lower;
        jd.upperAngle = upper;
        w.CreateJoint(jd);
    };
    hinge(Bone::Torso, Bone::Head, pose.shoulder + Vec2(0.02f, 0.08f), -0.5f, 0.5f);
    for (Bone upper : {Bone::RightUpperArm, Bone::LeftUpperArm}) {
        // Relies on each lower limb coming directly after its upper limb in the enum.
        Bone lower = static_cast<Bone>(static_cast<int>(upper) + 1);
        hinge(Bone::Torso, upper, pose.shoulder, -1.6f, 1.2f);
        hinge(upper, lower, pose.elbow, -0.2f, 2.2f);
    }
    for (Bone upper : {Bone::RightUpperLeg, Bone::LeftUpperLeg}) {
        Bone lower = static_cast<Bone>(static_cast<int>(upper) + 1);
        hinge(Bone::Torso, upper, pose.hip, -1.4f, 1.0f);
        hinge(upper, lower, pose.knee, -2.2f, 0.1f);
    }
    Mount(bike);
}

// Anchors each pin at the seated point on the chassis and does not move the bones, so a fallen
// rider needs Place first. Old pins go before new ones are made, which keeps a bone from being
// pinned twice; with no world or chassis the rider ends up unmounted.
void RiderRagdoll::Mount(const Bike& bike) {
    Disconnect();
    if (!world || !bike.Chassis())
        return;
    const Pose pose = PoseFor(bike);
    engine::Body* chassis = bike.Chassis();
    auto pin = [&](Bone bone, Vec2 local, float lower, float upper) {
        engine::RevoluteJointDef jd;
        jd.a = chassis;
        jd.b = BoneBody(bone);
        jd.anchor = chassis->WorldPoint(local);
        // Equal bounds mean no limit: the hips' -0.35 to 0.35 switches it on, while 0 to 0 leaves
        // hands and feet free to turn about their pins.
        jd.enableLimit = upper > lower;
        jd.lowerAngle = lower;
        jd.upperAngle = upper;
        // Only joints that were really created are recorded, because Mounted() is judged by this
        // list.
        if (engine::Joint* j = world->CreateJoint(jd))
            mounts.push_back(j->Id());
    };
    // The hips may rock a little on the seat: that is the rider's lean.
    pin(Bone::Torso, pose.hip, -0.35f, 0.35f);
    pin(Bone::RightLowerArm, pose.hand, 0.0f, 0.0f);
    pin(Bone::LeftLowerArm, pose.hand, 0.0f, 0.0f);
    pin(Bone::RightLowerLeg, pose.foot, 0.0f, 0.0f);
    pin(Bone::LeftLowerLeg, pose.foot, 0.0f, 0.0f);
}

// Pins are looked up by id when they are cut. Emptying the list is what makes Mounted() false and
// a second call do nothing.
void RiderRagdoll::Disconnect() {
    if (world)
        for (uint32_t id : mounts)
            world->DestroyJoint(world->FindJoint(id));
    mounts.clear();
}

void RiderRagdoll::Place(const Bike& bike) {
    if (!world || !bike.Chassis())
        return;
    const Pose pose = PoseFor(bike);
    engine::Body* chassis = bike.Chassis();
    for (int i = 0; i < BoneCount; ++i) {
        engine::Body* b = bones[i];
        if (!b || world->FindBody(b->Id()) != b)
            continue;
        BoneShape shape = ShapeOf(static_cast<Bone>(i), pose);
        Vec2 from = chassis->WorldPoint(shape.from), to = chassis->WorldPoint(shape.to);
        Vec2 d = to - from;
        // Uses the same angle rule as Build, so the bones return to the angles at which their
        // hinges were made.
        float angle = static_cast<Bone>(i) == Bone::Head ? chassis->Angle() : std::atan2(d.y, d.x);
        b->SetTransform(0.5f * (from + to), angle);
        // Without this the bones would carry the speed of a fall into the new start.
        b->SetLinearVelocity(Vec2(0.0f));
        b->SetAngularVelocity(0.0f);
    }
}

void RiderRagdoll::Destroy() {
    if (!world)
        return;
    mounts.clear();
    for (engine::Body*& b : bones) {
        if (b && world->FindBody(b->Id()) == b)
            world->DestroyBody(b);
        b = nullptr;
    }
    // Makes a further call return at once, so the destructor does nothing after an explicit
    // Destroy.
    world = nullptr;
}

} // namespace packages::bike
