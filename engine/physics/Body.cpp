/*
 * Wraps a Box2D body and its fixtures in engine types, converting between Vec2 and b2Vec2 at the
 * boundary. Each Add method checks its geometry, builds a temporary shape and passes it to Attach,
 * which creates the fixture and has the world register the collider; rejected geometry logs a
 * warning and returns null. Layers reach Box2D through Collider::ApplyFilter, which reads the
 * world's layer tables. The interpolated pose blends the snapshot kept by RecordPrevious with the
 * current Box2D pose, so the snapshot has to predate the step being blended.
 */
#include "engine/physics/Body.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>
#include <cmath>

namespace engine {

namespace {

b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Box2D asserts on points closer than its linear slop; drop them instead.
std::vector<b2Vec2> Cleaned(const std::vector<Vec2>& points, bool closed) {
    // With Box2D's default slop of 0.005 this is 0.01 units; the tests below compare squares to
    // avoid a square root.
    const float minDistance = 2.0f * b2_linearSlop;
    std::vector<b2Vec2> out;
    out.reserve(points.size());
    for (const Vec2& p : points) {
        // Non-finite points are dropped like duplicates, so the result can be shorter than the
        // input and callers must count points afterwards.
        if (!Finite(p))
            continue;
        if (!out.empty() && b2DistanceSquared(out.back(), ToB2(p)) <= minDistance * minDistance)
            continue;
        out.push_back(ToB2(p));
    }
    // In a closed shape the last point also neighbours the first: a list that repeats its start,
    // such as A B C A, comes back as A B C.
    if (closed)
        while (out.size() > 1 && b2DistanceSquared(out.back(), out.front()) <= minDistance * minDistance)
            out.pop_back();
    return out;
}

// Checks that each corner turns the same way as the overall winding, so clockwise and
// counter-clockwise lists both pass. For the square (0,0) (1,0) (1,1) (0,1) the doubled area is 2
// and each cross product is 1; a dented corner gives a negative product and fails.
bool IsConvex(const std::vector<Vec2>& points) {
    const size_t n = points.size();
    double area = SignedArea2(points);
    // Refuses empty lists and points on one line, whose area gives no winding to compare with.
    if (std::abs(area) < 1e-6)
        return false;
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = points[i], b = points[(i + 1) % n], c = points[(i + 2) % n];
        double cross =
            static_cast<double>(b.x - a.x) * (c.y - b.y) - static_cast<double>(b.y - a.y) * (c.x - b.x);
        // A point in the middle of a straight side gives 0 here and is accepted.
        if (cross * area < 0)
            return false;
    }
    return true;
}

} // namespace

bool Collider::IsSensor() const {
    return fixture && fixture->IsSensor();
}

void Collider::SetLayer(int value) {
    layer = PhysicsLayers::Valid(value) ? value : 0;
    ApplyFilter();
}

void Collider::SetCollisionEnabled(bool enabled) {
    if (collisionEnabled == enabled)
        return;
    collisionEnabled = enabled;
    ApplyFilter();
}

void Collider::ApplyFilter() {
    // Without a fixture and a world there is nothing to update; the new values simply stay in the
    // fields.
    if (!fixture || !world)
        return;
    b2Filter filter;
    filter.categoryBits = world->Layers().CategoryBits(layer);
    // An empty mask matches no category. The layer itself is kept, so enabling again restores the
    // layer's normal mask.
    filter.maskBits = collisionEnabled ? world->Layers().MaskBits(layer) : 0;
    fixture->SetFilterData(filter);
}

void Body::SetLayer(int value) {
    // Colliders are matched by value against the previous layer, so it is saved before being
    // overwritten; those on another layer keep theirs.
    int old = layer;
    layer = PhysicsLayers::Valid(value) ? value : 0;
    for (Collider* c : colliders)
        if (c->Layer() == old)
            c->SetLayer(layer);
}

// CreateFixture clones the shape, so callers may pass one from their stack. The cast is unchecked:
// the pointer must come from a b2Shape.
Collider* Body::Attach(const void* shape, const ColliderDef& def) {
    b2FixtureDef fd;
    fd.shape = static_cast<const b2Shape*>(shape);
    fd.density = def.density;
    fd.friction = def.friction;
    fd.restitution = def.restitution;
    fd.isSensor = def.sensor;
    b2Fixture* fixture = body->CreateFixture(&fd);
    return world->RegisterCollider(this, fixture, def);
}

Collider* Body::AddBox(Vec2 halfSize, const ColliderDef& def, Vec2 center, float angle) {
    // Written as a negated "greater than" so that a NaN size is refused too.
    if (!(halfSize.x > b2_linearSlop && halfSize.y > b2_linearSlop) || !Finite(center)) {
        Log::Warning("[Physics] Box collider on '" + name + "' has no size; skipped");
        return nullptr;
    }
    b2PolygonShape shape;
    shape.SetAsBox(halfSize.x, halfSize.y, ToB2(center), angle);
    return Attach(&shape, def);
}

Collider* Body::AddCircle(float radius, const ColliderDef& def, Vec2 center) {
    if (!(radius > b2_linearSlop) || !Finite(center)) {
        Log::Warning("[Physics] Circle collider on '" + name + "' has no radius; skipped");
        return nullptr;
    }
    b2CircleShape shape;
    shape.m_radius = radius;
    shape.m_p = ToB2(center);
    return Attach(&shape, def);
}

Collider* Body::AddPolygon(const std::vector<Vec2>& points, const ColliderDef& def) {
    std::vector<b2Vec2> clean = Cleaned(points, true);
    std::vector<Vec2> check;
    for (auto& p : clean)
        check.push_back(FromB2(p));
    // Counted after cleaning, so four points with a repeated corner are treated as a triangle.
    if (clean.size() < 3 || clean.size() > b2_maxPolygonVertices || !IsConvex(check)) {
        Log::Warning("[Physics] Polygon collider on '" + name +
                     "' is not a convex polygon of 3 to 8 points; skipped");
        return nullptr;
    }
    b2PolygonShape shape;
    shape.Set(clean.data(), static_cast<int32>(clean.size()));
    return Attach(&shape, def);
}

Collider* Body::AddEdge(Vec2 a, Vec2 b, const ColliderDef& def) {
    if (!Finite(a) || !Finite(b) || glm::distance(a, b) <= 2.0f * b2_linearSlop) {
        Log::Warning("[Physics] Edge collider on '" + name + "' is too short; skipped");
        return nullptr;
    }
    // Two-sided, unlike a chain, so the order of a and b does not decide which side collides.
    b2EdgeShape shape;
    shape.SetTwoSided(ToB2(a), ToB2(b));
    return Attach(&shape, def);
}

Collider* Body::AddChain(std::vector<Vec2> points, bool closed, ChainSurface surface,
                         const ColliderDef& def) {
    // The list is a by-value copy, so the caller's order is untouched. Cleaning afterwards keeps
    // the winding chosen here.
    NormaliseChainWinding(points, surface, closed);
    std::vector<b2Vec2> clean = Cleaned(points, closed);
    if (clean.size() < (closed ? 3u : 2u)) {
        Log::Warning("[Physics] Chain collider on '" + name + "' has too few distinct points; skipped");
        return nullptr;
    }
    b2ChainShape shape;
    if (closed) {
        shape.CreateLoop(clean.data(), static_cast<int32>(clean.size()));
    } else {
        // Ghost vertices extend the end edges straight on, so a wheel rolls smoothly off them.
        b2Vec2 prev = clean[0] + (clean[0] - clean[1]);
        // For (0,0), (1,0), (2,1) the ghosts are (-1,0) and (3,2). Both need two distinct points,
        // which the size check above guarantees.
        b2Vec2 next = clean.back() + (clean.back() - clean[clean.size() - 2]);
        shape.CreateChain(clean.data(), static_cast<int32>(clean.size()), prev, next);
    }
    return Attach(&shape, def);
}

void Body::DestroyCollider(Collider* collider) {
    if (!collider || collider->body != this)
        return;
    world->ForgetCollider(collider);
}

Vec2 Body::Position() const {
    return FromB2(body->GetPosition());
}
float Body::Angle() const {
    return body->GetAngle();
}
Vec2 Body::LinearVelocity() const {
    return FromB2(body->GetLinearVelocity());
}
void Body::SetLinearVelocity(Vec2 v) {
    body->SetLinearVelocity(ToB2(v));
}
float Body::AngularVelocity() const {
    return body->GetAngularVelocity();
}
void Body::SetAngularVelocity(float w) {
    body->SetAngularVelocity(w);
}

void Body::SetTransform(Vec2 position, float angle) {
    body->SetTransform(ToB2(position), angle);
    // A sleeping body would keep its old contacts until something woke it.
    body->SetAwake(true);
    // Both ends of the blend become the new pose, so a teleport is not drawn as a slide from the
    // old place.
    RecordPrevious();
}

Vec2 Body::WorldPoint(Vec2 local) const {
    return FromB2(body->GetWorldPoint(ToB2(local)));
}
Vec2 Body::LocalPoint(Vec2 w) const {
    return FromB2(body->GetLocalPoint(ToB2(w)));
}
Vec2 Body::WorldVector(Vec2 local) const {
    return FromB2(body->GetWorldVector(ToB2(local)));
}
float Body::Mass() const {
    return body->GetMass();
}
float Body::Inertia() const {
    return body->GetInertia();
}
Vec2 Body::WorldCenter() const {
    return FromB2(body->GetWorldCenter());
}

// The final true wakes a sleeping body; Box2D would otherwise ignore the force. The other Apply
// methods do the same.
void Body::ApplyForce(Vec2 force, Vec2 worldPoint) {
    body->ApplyForce(ToB2(force), ToB2(worldPoint), true);
}
void Body::ApplyForceToCenter(Vec2 force) {
    body->ApplyForceToCenter(ToB2(force), true);
}
void Body::ApplyTorque(float torque) {
    body->ApplyTorque(torque, true);
}
void Body::ApplyLinearImpulse(Vec2 impulse, Vec2 worldPoint) {
    body->ApplyLinearImpulse(ToB2(impulse), ToB2(worldPoint), true);
}
void Body::ApplyAngularImpulse(float impulse) {
    body->ApplyAngularImpulse(impulse, true);
}
void Body::SetAwake(bool awake) {
    body->SetAwake(awake);
}
void Body::SetEnabled(bool enabled) {
    body->SetEnabled(enabled);
}
bool Body::Enabled() const {
    return body->IsEnabled();
}

Vec2 Body::InterpolatedPosition(float alpha) const {
    if (!interpolates)
        return Position();
    alpha = glm::clamp(alpha, 0.0f, 1.0f);
    return glm::mix(previousPosition, Position(), alpha);
}

float Body::InterpolatedAngle(float alpha) const {
    if (!interpolates)
        return Angle();
    alpha = glm::clamp(alpha, 0.0f, 1.0f);
    // A plain blend with no wrapping, since Box2D angles keep counting past a full turn: from 3.1
    // to 3.3 at alpha 0.5 gives 3.2.
    return previousAngle + (Angle() - previousAngle) * alpha;
}

bool Body::IsTouching(uint16_t layerMask) const {
    for (const b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
        const b2Contact* contact = edge->contact;
        if (!contact->IsTouching() || !contact->IsEnabled())
            continue;
        // Box2D may list this body's fixture as either A or B, so the sides are sorted out before
        // the other one's layer is tested.
        const b2Fixture* mine =
            contact->GetFixtureA()->GetBody() == body ? contact->GetFixtureA() : contact->GetFixtureB();
        const b2Fixture* theirs =
            mine == contact->GetFixtureA() ? contact->GetFixtureB() : contact->GetFixtureA();
        if (mine->IsSensor() || theirs->IsSensor())
            continue;
        if (theirs->GetFilterData().categoryBits & layerMask)
            return true;
    }
    return false;
}

void Body::RecordPrevious() {
    previousPosition = Position();
    previousAngle = Angle();
}

} // namespace engine
