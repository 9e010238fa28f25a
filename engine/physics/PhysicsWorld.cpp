/*
 * Wraps a Box2D world: it creates bodies, colliders and joints, steps them, and answers ray casts.
 * Each wrapper is held in a map by id, and the native object's user data points back at it, so a
 * Box2D callback can find its wrapper. During a step the callbacks only queue reports that name
 * colliders by id; once Box2D has finished, Deliver looks the ids up again and calls the
 * listeners. Creating or destroying bodies and joints is refused while Box2D is stepping. A
 * destruction between steps queues end reports too, and these wait for the next step.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <box2d/box2d.h>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

// Null for a fixture whose user data was never set, so callers check before using the result.
Collider* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider*>(fixture->GetUserData().pointer);
}

b2BodyType ToB2(BodyType type) {
    switch (type) {
    case BodyType::Static:
        return b2_staticBody;
    case BodyType::Kinematic:
        return b2_kinematicBody;
    case BodyType::Dynamic:
        return b2_dynamicBody;
    }
    // Reached only by a value that none of the cases names; such a body does not move.
    return b2_staticBody;
}

} // namespace

// Receives Box2D's callbacks and hands them to the owning world. Box2D is locked during most of
// these calls, so nothing here may create or destroy native objects.
class PhysicsWorld::Callbacks final : public b2ContactListener, public b2DestructionListener {
public:
    explicit Callbacks(PhysicsWorld& owner) : owner(owner) {}

    void BeginContact(b2Contact* contact) override {
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        // A sensor contact has no manifold points, so points[0] is read only when the contact has
        // one.
        Vec2 point = contact->GetManifold()->pointCount > 0 ? FromB2(manifold.points[0]) : Vec2(0.0f);
        owner.OnBegin(contact->GetFixtureA(), contact->GetFixtureB(), point, FromB2(manifold.normal));
    }
    void EndContact(b2Contact* contact) override {
        owner.OnEnd(contact->GetFixtureA(), contact->GetFixtureB());
    }
    void SayGoodbye(b2Joint* joint) override { owner.JointGone(joint); }
    // Nothing to do per fixture: DestroyBody drops the body's colliders itself, from the body's
    // own list.
    void SayGoodbye(b2Fixture*) override {}

private:
    PhysicsWorld& owner;
};

// At least one iteration of each solver runs, whatever the definition asks for.
PhysicsWorld::PhysicsWorld(const PhysicsWorldDef& def)
    : world(std::make_unique<b2World>(ToB2(def.gravity))), callbacks(std::make_unique<Callbacks>(*this)),
      velocityIterations(std::max(1, def.velocityIterations)),
      positionIterations(std::max(1, def.positionIterations)) {
    world->SetContactListener(callbacks.get());
    world->SetDestructionListener(callbacks.get());
}

PhysicsWorld::~PhysicsWorld() {
    // Box2D frees everything with the world; no reports are wanted on the way out.
    world->SetContactListener(nullptr);
    world->SetDestructionListener(nullptr);
    // Freed by hand while the callbacks and wrappers still exist; left to member order, the
    // wrappers would be destroyed before the world.
    world.reset();
}

Vec2 PhysicsWorld::Gravity() const {
    return FromB2(world->GetGravity());
}
void PhysicsWorld::SetGravity(Vec2 gravity) {
    world->SetGravity(ToB2(gravity));
}

void PhysicsWorld::Step(float dt) {
    // Written as a negation so that a NaN dt is turned away along with zero and negative ones.
    if (paused || !(dt > 0.0f))
        return;
    // Must come before the native step, since afterwards the old transforms are gone and
    // interpolation would have no start.
    for (auto& [id, body] : bodies)
        body->RecordPrevious();
    world->Step(dt, velocityIterations, positionIterations);
    // Counted before delivery, so a listener that reads StepCount sees the step that caused its
    // report.
    ++stepCount;
    Deliver();
}

Body* PhysicsWorld::CreateBody(const BodyDef& def) {
    if (world->IsLocked()) {
        Log::Error("[Physics] CreateBody during a step; refused");
        return nullptr;
    }
    b2BodyDef bd;
    bd.type = ToB2(def.type);
    // A NaN or infinite coordinate would spread through the solver, so such a position becomes the
    // origin and such an angle becomes 0.
    bd.position =
        std::isfinite(def.position.x) && std::isfinite(def.position.y) ? ToB2(def.position) : b2Vec2_zero;
    bd.angle = std::isfinite(def.angle) ? def.angle : 0.0f;
    bd.linearVelocity = ToB2(def.linearVelocity);
    bd.angularVelocity = def.angularVelocity;
    bd.linearDamping = def.linearDamping;
    bd.angularDamping = def.angularDamping;
    bd.gravityScale = def.gravityScale;
    bd.fixedRotation = def.fixedRotation;
    bd.bullet = def.bullet;
    bd.allowSleep = def.allowSleep;

    auto owned = std::make_unique<Body>();
    Body* body = owned.get();
    body->world = this;
    // Bodies, colliders and joints draw from this one counter, which starts at 1. Since ids rise,
    // the ordered map of bodies is also in creation order.
    body->id = nextId++;
    body->name = def.name;
    body->type = def.type;
    body->layer = PhysicsLayers::Valid(def.layer) ? def.layer : 0;
    body->group = def.group;
    body->userData = def.userData;
    body->interpolates = def.interpolates;
    bd.userData.pointer = reinterpret_cast<uintptr_t>(body);
    body->body = world->CreateBody(&bd);
    // Makes the previous transform equal to the starting one, so a frame drawn before the first
    // step does not blend from somewhere else.
    body->RecordPrevious();
    bodies.emplace(body->id, std::move(owned));
    return body;
}

void PhysicsWorld::DestroyBody(Body* body) {
    // The pointer is compared as well as the id because every world numbers from 1: body 1 of
    // another world would find a different body here.
    if (!body || FindBody(body->id) != body)
        return;
    if (world->IsLocked()) {
        Log::Error("[Physics] DestroyBody during a step; refused");
        return;
    }
    // Box2D reports the end of every touching contact and says goodbye to the joints.
    world->DestroyBody(body->body);
    for (Collider* c : body->colliders) {
        overlaps.erase(c->id);
        colliders.erase(c->id);
    }
    bodies.erase(body->id);
}

Body* PhysicsWorld::FindBody(uint32_t id) const {
    auto it = bodies.find(id);
    return it == bodies.end() ? nullptr : it->second.get();
}

std::vector<Body*> PhysicsWorld::Bodies() const {
    std::vector<Body*> out;
    out.reserve(bodies.size());
    for (auto& [id, body] : bodies)
        out.push_back(body.get());
    return out;
}

Collider* PhysicsWorld::FindCollider(uint32_t id) const {
    auto it = colliders.find(id);
    return it == colliders.end() ? nullptr : it->second.get();
}

// Gives a new fixture its wrapper and ties the two together. An invalid layer falls back to the
// body's layer, not to 0 as it does for a body.
Collider* PhysicsWorld::RegisterCollider(Body* body, b2Fixture* fixture, const ColliderDef& def) {
    auto owned = std::make_unique<Collider>();
    Collider* c = owned.get();
    c->id = nextId++;
    c->body = body;
    c->fixture = fixture;
    c->world = this;
    c->userData = def.userData;
    c->layer = PhysicsLayers::Valid(def.layer) ? def.layer : body->layer;
    fixture->GetUserData().pointer = reinterpret_cast<uintptr_t>(c);
    // Comes after the layer and fixture are set, as the filter belongs to both.
    c->ApplyFilter();
    body->colliders.push_back(c);
    colliders.emplace(c->id, std::move(owned));
    return c;
}

void PhysicsWorld::ForgetCollider(Collider* collider) {
    if (world->IsLocked()) {
        Log::Error("[Physics] DestroyCollider during a step; refused");
        return;
    }
    Body* body = collider->body;
    // Ends the fixture's touching contacts, which runs OnEnd while the collider is still
    // registered. The overlap entry is erased afterwards because SensorTouch would otherwise
    // create it again through overlaps[].
    body->body->DestroyFixture(collider->fixture);
    auto& list = body->colliders;
    list.erase(std::remove(list.begin(), list.end(), collider), list.end());
    overlaps.erase(collider->id);
    colliders.erase(collider->id);
}

// Runs inside the native step, so it only records. Two sensors touching are ignored; with one
// sensor, it is passed first whichever side Box2D put it on; two solids queue a contact.
void PhysicsWorld::OnBegin(b2Fixture* fa, b2Fixture* fb, Vec2 point, Vec2 normal) {
    Collider* a = ColliderOf(fa);
    Collider* b = ColliderOf(fb);
    if (!a || !b)
        return;
    bool sa = fa->IsSensor(), sb = fb->IsSensor();
    if (sa && sb)
        return;
    if (sa)
        SensorTouch(a, b, true);
    else if (sb)
        SensorTouch(b, a, true);
    else
        pending.push_back({Pending::ContactBegin, a->id, b->id, nullptr, point, normal});
}

// Mirrors OnBegin, so that each counted sensor touch has its matching release. It also runs
// outside a step, when a touching body or collider is destroyed.
void PhysicsWorld::OnEnd(b2Fixture* fa, b2Fixture* fb) {
    Collider* a = ColliderOf(fa);
    Collider* b = ColliderOf(fb);
    if (!a || !b)
        return;
    bool sa = fa->IsSensor(), sb = fb->IsSensor();
    if (sa && sb)
        return;
    if (sa)
        SensorTouch(a, b, false);
    else if (sb)
        SensorTouch(b, a, false);
    else
        pending.push_back({Pending::ContactEnd, a->id, b->id, nullptr, {}, {}});
}

// Counts touching colliders per group, so that a body or tree made of many parts enters and leaves
// a sensor once. With two wheels of one group, the first sets the count to 1 and queues an enter,
// and the second makes it 2 silently. The first to leave brings it to 1, and the last to 0, which
// queues the exit.
void PhysicsWorld::SensorTouch(Collider* sensor, Collider* other, bool begin) {
    const void* group = other->body->Group();
    auto& list = overlaps[sensor->id];
    auto it = std::find_if(list.begin(), list.end(), [&](auto& entry) { return entry.first == group; });
    if (begin) {
        if (it == list.end()) {
            list.push_back({group, Overlap{1, other->id, true}});
            pending.push_back({Pending::TriggerEnter, sensor->id, other->id, group, {}, {}});
        } else {
            ++it->second.count;
        }
    } else if (it != list.end() && --it->second.count <= 0) {
        list.erase(it);
        // Carries the collider that left last, which need not be the one that entered first.
        pending.push_back({Pending::TriggerExit, sensor->id, other->id, group, {}, {}});
    }
}

// Adds a stay for each group that was already inside, then sends the queue in order. Enters and
// exits from the step were queued earlier, so they go out before the stays.
void PhysicsWorld::Deliver() {
    // A listener may call Step itself. That inner call returns here, and the outer loop sends what
    // it queued.
    if (delivering)
        return;
    delivering = true;
    for (auto& [sensorId, list] : overlaps)
        for (auto& [group, overlap] : list) {
            // A group that entered since the last delivery has its enter waiting, so its first
            // stay comes one step later.
            if (!overlap.fresh)
                pending.push_back({Pending::TriggerStay, sensorId, overlap.representative, group, {}, {}});
            overlap.fresh = false;
        }
    // Listeners may destroy things, which appends more reports; they go out in this same pass.
    for (size_t i = 0; i < pending.size(); ++i) {
        // A copy for the same reason: a reference into the vector could dangle once a listener
        // causes another report.
        PendingEvent e = pending[i];
        switch (e.kind) {
        case Pending::TriggerEnter:
        case Pending::TriggerStay:
        case Pending::TriggerExit: {
            // Ids are resolved only now, as an earlier listener may have destroyed either
            // collider. Without its sensor the report is dropped; without the other collider it
            // still goes out, with null pointers and the group as the only identity.
            Collider* sensor = FindCollider(e.sensorOrA);
            if (!sensor || !sensor->listener)
                break;
            Collider* other = FindCollider(e.otherOrB);
            TriggerEvent te{sensor, other, other ? other->body : nullptr, e.group};
            if (e.kind == Pending::TriggerEnter)
                sensor->listener->OnTriggerEnter(te);
            else if (e.kind == Pending::TriggerStay)
                sensor->listener->OnTriggerStay(te);
            else
                sensor->listener->OnTriggerExit(te);
            break;
        }
        case Pending::ContactBegin:
        case Pending::ContactEnd: {
            bool begin = e.kind == Pending::ContactBegin;
            // Each side is told in turn, and both colliders are looked up again for the second,
            // since the first listener may have destroyed one. A begin needs both colliders, while
            // an end is sent even if the other is gone.
            for (int side = 0; side < 2; ++side) {
                Collider* self = FindCollider(side == 0 ? e.sensorOrA : e.otherOrB);
                Collider* other = FindCollider(side == 0 ? e.otherOrB : e.sensorOrA);
                if (!self || !self->body->contactListener || (begin && !other))
                    continue;
                // The stored normal points from A to B, so it is negated for B; either way it
                // points from self to other.
                ContactEvent ce{self->body, self,    other ? other->body : nullptr,
                                other,      e.point, side == 0 ? e.normal : -e.normal};
                if (begin)
                    self->body->contactListener->OnContactBegin(ce);
                else
                    self->body->contactListener->OnContactEnd(ce);
            }
            break;
        }
        }
    }
    pending.clear();
    delivering = false;
}

// Takes a joint Box2D has just created and stores the way back in its user data, which JointGone
// needs when Box2D removes the joint by itself.
Joint* PhysicsWorld::Adopt(b2Joint* native, JointType type, Body* a, Body* b) {
    auto owned = std::make_unique<Joint>();
    Joint* joint = owned.get();
    joint->joint = native;
    joint->id = nextId++;
    joint->type = type;
    joint->a = a;
    joint->b = b;
    native->GetUserData().pointer = reinterpret_cast<uintptr_t>(joint);
    joints.emplace(joint->id, std::move(owned));
    return joint;
}

namespace {
// The check shared by all CreateJoint overloads. Looking both bodies up in this world rules out
// null, foreign and identical bodies before Box2D sees them.
bool Pair(const PhysicsWorld& w, Body* a, Body* b, const char* kind) {
    if (!a || !b || a == b || w.FindBody(a->Id()) != a || w.FindBody(b->Id()) != b) {
        Log::Warning(std::string("[Physics] ") + kind +
                     " joint needs two different bodies of this world; skipped");
        return false;
    }
    // The lock is reached through a body because the world's own pointer is private to the class.
    if (w.FindBody(a->Id())->Native()->GetWorld()->IsLocked()) {
        Log::Error(std::string("[Physics] ") + kind + " joint created during a step; refused");
        return false;
    }
    return true;
}
} // namespace

Joint* PhysicsWorld::CreateJoint(const RevoluteJointDef& def) {
    if (!Pair(*this, def.a, def.b, "Revolute"))
        return nullptr;
    b2RevoluteJointDef jd;
    // Initialize takes the anchors and the reference angle from the bodies' present transforms, so
    // place both first: the limits are measured from this pose.
    jd.Initialize(def.a->Native(), def.b->Native(), ToB2(def.anchor));
    jd.enableLimit = def.enableLimit;
    // Limits given the wrong way round are put in order, as Box2D expects lower <= upper: 0.5 and
    // -0.5 become -0.5 to 0.5.
    jd.lowerAngle = std::min(def.lowerAngle, def.upperAngle);
    jd.upperAngle = std::max(def.lowerAngle, def.upperAngle);
    jd.enableMotor = def.enableMotor;
    jd.motorSpeed = def.motorSpeed;
    jd.maxMotorTorque = def.maxMotorTorque;
    jd.collideConnected = def.collideConnected;
    return Adopt(world->CreateJoint(&jd), JointType::Revolute, def.a, def.b);
}

Joint* PhysicsWorld::CreateJoint(const WheelJointDef& def) {
    if (!Pair(*this, def.a, def.b, "Wheel"))
        return nullptr;
    b2WheelJointDef jd;
    // An axis too short to normalize would give NaN, so it falls back to straight up.
    Vec2 axis = glm::length(def.axis) > 1e-6f ? glm::normalize(def.axis) : Vec2(0, 1);
    jd.Initialize(def.a->Native(), def.b->Native(), ToB2(def.anchor), ToB2(axis));
    // Turns frequency and damping ratio into spring constants using the bodies' present masses.
    // Add the colliders first, because a later change of mass does not retune the spring.
    b2LinearStiffness(jd.stiffness, jd.damping, def.frequencyHz, def.dampingRatio, def.a->Native(),
                      def.b->Native());
    jd.enableLimit = def.enableLimit;
    jd.lowerTranslation = std::min(def.lowerTranslation, def.upperTranslation);
    jd.upperTranslation = std::max(def.lowerTranslation, def.upperTranslation);
    jd.enableMotor = def.enableMotor;
    jd.motorSpeed = def.motorSpeed;
    jd.maxMotorTorque = def.maxMotorTorque;
    jd.collideConnected = def.collideConnected;
    return Adopt(world->CreateJoint(&jd), JointType::Wheel, def.a, def.b);
}

Joint* PhysicsWorld::CreateJoint(const PrismaticJointDef& def) {
    if (!Pair(*this, def.a, def.b, "Prismatic"))
        return nullptr;
    b2PrismaticJointDef jd;
    // The same guard as for the wheel joint, but falling back to the x axis.
    Vec2 axis = glm::length(def.axis) > 1e-6f ? glm::normalize(def.axis) : Vec2(1, 0);
    jd.Initialize(def.a->Native(), def.b->Native(), ToB2(def.anchor), ToB2(axis));
    jd.enableLimit = def.enableLimit;
    jd.lowerTranslation = std::min(def.lowerTranslation, def.upperTranslation);
    jd.upperTranslation = std::max(def.lowerTranslation, def.upperTranslation);
    jd.enableMotor = def.enableMotor;
    jd.motorSpeed = def.motorSpeed;
    jd.maxMotorForce = def.maxMotorForce;
    jd.collideConnected = def.collideConnected;
    return Adopt(world->CreateJoint(&jd), JointType::Prismatic, def.a, def.b);
}

Joint* PhysicsWorld::CreateJoint(const WeldJointDef& def) {
    if (!Pair(*this, def.a, def.b, "Weld"))
        return nullptr;
    b2WeldJointDef jd;
    jd.Initialize(def.a->Native(), def.b->Native(), ToB2(def.anchor));
    // With a frequency of 0 the stiffness stays 0, which Box2D treats as a rigid weld. Otherwise
    // the spring is derived from the bodies' present rotational inertia.
    if (def.frequencyHz > 0.0f)
        b2AngularStiffness(jd.stiffness, jd.damping, def.frequencyHz, def.dampingRatio, def.a->Native(),
                           def.b->Native());
    jd.collideConnected = def.collideConnected;
    return Adopt(world->CreateJoint(&jd), JointType::Weld, def.a, def.b);
}

Joint* PhysicsWorld::CreateJoint(const DistanceJointDef& def) {
    if (!Pair(*this, def.a, def.b, "Distance"))
        return nullptr;
    b2DistanceJointDef jd;
    jd.Initialize(def.a->Native(), def.b->Native(), ToB2(def.anchorA), ToB2(def.anchorB));
    // The present length always stays within the limits, and a negative limit means exactly that
    // length. At length 2, a minimum of 0.5 is kept but 3 becomes 2; a maximum of 5 is kept but 1
    // becomes 2. Both negative make a fixed rod.
    jd.minLength = def.minLength >= 0.0f ? std::min(def.minLength, jd.length) : jd.length;
    jd.maxLength = def.maxLength >= 0.0f ? std::max(def.maxLength, jd.length) : jd.length;
    if (def.frequencyHz > 0.0f)
        b2LinearStiffness(jd.stiffness, jd.damping, def.frequencyHz, def.dampingRatio, def.a->Native(),
                          def.b->Native());
    jd.collideConnected = def.collideConnected;
    return Adopt(world->CreateJoint(&jd), JointType::Distance, def.a, def.b);
}

void PhysicsWorld::DestroyJoint(Joint* joint) {
    if (!joint || FindJoint(joint->id) != joint)
        return;
    if (world->IsLocked()) {
        Log::Error("[Physics] DestroyJoint during a step; refused");
        return;
    }
    world->DestroyJoint(joint->joint);
    // Box2D says goodbye only to joints it removes along with a body, so the wrapper of one
    // destroyed directly is erased here.
    joints.erase(joint->id);
}

Joint* PhysicsWorld::FindJoint(uint32_t id) const {
    auto it = joints.find(id);
    return it == joints.end() ? nullptr : it->second.get();
}

// Called while a body is being destroyed. Box2D frees the native joint itself, so only the wrapper
// goes, and pointers to it are invalid from then on.
void PhysicsWorld::JointGone(b2Joint* native) {
    auto* joint = reinterpret_cast<Joint*>(native->GetUserData().pointer);
    if (joint)
        joints.erase(joint->id);
}

// Finds the nearest collider that passes the filters. Box2D reports fixtures in no fixed order, so
// the callback shortens the ray at each hit.
std::optional<RayHit> PhysicsWorld::RayCast(Vec2 from, Vec2 to, const RayCastDef& def) const {
    struct Closest final : b2RayCastCallback {
        const RayCastDef* def = nullptr;
        std::optional<RayHit> hit;
        float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                            float fraction) override {
            Collider* c = ColliderOf(fixture);
            if (!c || !c->CollisionEnabled())
                return -1.0f;
            if (fixture->IsSensor() && !def->includeSensors)
                return -1.0f;
            if ((fixture->GetFilterData().categoryBits & def->layerMask) == 0)
                return -1.0f;
            if (def->ignoreGroup && c->body->Group() == def->ignoreGroup)
                return -1.0f;
            hit = RayHit{c->body, c, FromB2(point), FromB2(normal), fraction};
            // Clips the ray to this hit, so any later report is nearer and may overwrite it. After
            // a hit at 0.8 one at 0.3 replaces it, and one at 0.5 is then out of reach.
            return fraction;
        }
    };
    // Box2D asserts on a ray without length, so near-equal or non-finite ends count as a miss.
    if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y) ||
        glm::distance(from, to) < 1e-6f)
        return std::nullopt;
    Closest callback;
    callback.def = &def;
    world->RayCast(&callback, ToB2(from), ToB2(to));
    return callback.hit;
}

// Turns each body's offset from the pivot and adds it to the target, which keeps the set's shape.
// With pivot (1,0), target (5,5) and a quarter turn, a body at (2,0) has offset (1,0), turned to
// (0,1), and lands at (5,6). List each body once, as a repeated one would be moved twice.
void PhysicsWorld::Teleport(const std::vector<Body*>& set, const TeleportDef& def) {
    if (world->IsLocked())
        return;
    const float c = std::cos(def.angle), s = std::sin(def.angle);
    auto turn = [&](Vec2 v) { return Vec2(c * v.x - s * v.y, s * v.x + c * v.y); };
    for (Body* body : set) {
        if (!body || FindBody(body->id) != body)
            continue;
        Vec2 p = def.target + turn(body->Position() - def.pivot);
        body->SetTransform(p, body->Angle() + def.angle);
        if (def.resetVelocity) {
            body->SetLinearVelocity(Vec2(0.0f));
            body->SetAngularVelocity(0.0f);
        } else {
            // The velocity turns with the set, so the bodies keep moving the same way relative to
            // each other; spin is unaffected by a turn in the plane.
            body->SetLinearVelocity(turn(body->LinearVelocity()));
        }
        // A sleeping body would otherwise hang at the new place without falling.
        body->SetAwake(true);
    }
}

uint64_t PhysicsWorld::StateHash() const {
    uint64_t hash = 1469598103934665603ull;
    // Mixes the exact bits, lowest byte first, so the smallest difference changes the input; even
    // 0.0 and -0.0 count as different.
    auto mix = [&](float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            hash ^= (bits >> (8 * i)) & 0xFF;
            hash *= 1099511628211ull;
        }
    };
    // The order of bodies affects the result, so this relies on the map being sorted by id. The
    // ids themselves are not mixed in.
    for (auto& [id, body] : bodies) {
        const b2Body* b = body->body;
        mix(b->GetPosition().x);
        mix(b->GetPosition().y);
        mix(b->GetAngle());
        mix(b->GetLinearVelocity().x);
        mix(b->GetLinearVelocity().y);
        mix(b->GetAngularVelocity());
    }
    return hash;
}

} // namespace engine
