/*
 * Lays a row of planks along a spline in world space, gives them jointed physics bodies and draws
 * them as boxes. Rebuild samples the curve into a polyline, places the parts by arc length and, on
 * an object with autoCreate, goes on to BuildBodies. bodies[i] belongs to parts[i], and
 * SyncFromBodies relies on that pairing to copy the simulated motion back into the parts that
 * BuildMesh reads. The parts therefore hold the resting layout only until bodies move and are
 * synced; Rebuild restores it.
 */
#include "packages/bridge/Bridge25D.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace packages::bridge {

namespace {

using engine::Vec4;

constexpr int CurveSamples = 256;
constexpr int MaxPlanks = 1000;

// The sampled curve. distance[i] is the length along it from the start to points[i], so it never
// decreases and At can search it by bisection.
struct Polyline {
    std::vector<Vec3> points;
    std::vector<float> distance;

    float Length() const { return distance.empty() ? 0.0f : distance.back(); }

    // Needs at least two points. With distances 0, 2, 5 and s = 3 the search stops at index 2, so
    // the position lies a third of the way from point 1 to point 2. At s = 0 it stops at index 0,
    // which the clamp lifts to 1 so that i - 1 exists.
    void At(float s, Vec3& position, Vec2& direction) const {
        auto it = std::lower_bound(distance.begin(), distance.end(), s);
        size_t i = std::clamp(static_cast<size_t>(it - distance.begin()), size_t(1), points.size() - 1);
        float span = distance[i] - distance[i - 1];
        float f = span > 0.0f ? std::clamp((s - distance[i - 1]) / span, 0.0f, 1.0f) : 0.0f;
        position = points[i - 1] + (points[i] - points[i - 1]) * f;
        // The slope is taken in x and y only. A piece with no extent there counts as running along
        // +x, as normalising a zero vector would give NaN.
        Vec2 d = Vec2(points[i] - points[i - 1]);
        direction = glm::length(d) > 0.0f ? glm::normalize(d) : Vec2(1.0f, 0.0f);
    }
};

// Each face gets its own four vertices, so the normals stay flat at the edges. half is measured
// along the box's own axes, which turn about z only.
void AddBox(MeshData& m, Vec3 centre, Vec3 half, float angle, const Vec4& colour) {
    engine::Quat q = glm::angleAxis(angle, Vec3(0, 0, 1));
    const Vec3 axes[3] = {q * Vec3(1, 0, 0), q * Vec3(0, 1, 0), Vec3(0, 0, 1)};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n = axes[axis] * sign;
            Vec3 u = axes[(axis + 1) % 3] * half[(axis + 1) % 3];
            Vec3 v = axes[(axis + 2) % 3] * half[(axis + 2) % 3];
            Vec3 c = centre + n * half[axis];
            // u x v points along +axis; flip the order for the negative face.
            if (sign < 0.0f) {
                std::swap(u, v);
            }
            uint32_t a = m.AddVertex(c - u - v, n, Vec2(0, 0), colour);
            uint32_t b = m.AddVertex(c + u - v, n, Vec2(1, 0), colour);
            uint32_t d = m.AddVertex(c + u + v, n, Vec2(1, 1), colour);
            uint32_t e = m.AddVertex(c - u + v, n, Vec2(0, 1), colour);
            m.AddQuad(a, b, d, e);
        }
    }
}

} // namespace

Bridge25D::~Bridge25D() {
    DestroyBodies();
}

// The object's transform counts only once Awake has set attached; until then the local fields
// place the bridge.
engine::Mat4 Bridge25D::ToWorld() const {
    if (attached) {
        return GetObject().LocalToWorld();
    }
    return engine::Trs(localPosition, engine::QuatFromEulerDegrees(localRotationEuler), localScale);
}

Vec3 Bridge25D::WorldPoint(float t) const {
    return Vec3(ToWorld() * engine::Vec4(spline.Evaluate(t), 1.0f));
}

void Bridge25D::Rebuild() {
    DestroyBodies();
    parts.clear();
    if (spline.PointCount() < 2) {
        return;
    }
    Polyline line;
    engine::Mat4 toWorld = ToWorld();
    std::vector<CubicBezier> segments = spline.Segments();
    // With 3 segments this is 85 steps each, 256 points in all. The last i would fall in a segment
    // 3, so the min below puts it at t = 1 of segment 2.
    const int perSegment = std::max(1, CurveSamples / static_cast<int>(segments.size()));
    line.points.reserve(segments.size() * static_cast<size_t>(perSegment) + 1);
    for (int i = 0, total = perSegment * static_cast<int>(segments.size()); i <= total; ++i) {
        size_t segment = std::min(static_cast<size_t>(i / perSegment), segments.size() - 1);
        float t = static_cast<float>(i - static_cast<int>(segment) * perSegment) / perSegment;
        Vec3 p = Vec3(toWorld * engine::Vec4(segments[segment].Evaluate(t), 1.0f));
        line.distance.push_back(
            line.points.empty() ? 0.0f : line.distance.back() + glm::length(p - line.points.back()));
        line.points.push_back(p);
    }
    float plank = partTemplate.size.x;
    float length = line.Length();
    if (plank <= 0.0f || length < plank * 2.0f) {
        return;
    }
    auto place = [&](float s, bool edge) {
        Vec3 position;
        Vec2 direction;
        line.At(s, position, direction);
        BridgePart part;
        // The curve is the top of the deck, so a bridge laid at ground height rides on flush.
        part.position = position - Vec3(-direction.y, direction.x, 0.0f) * (partTemplate.size.y * 0.5f);
        part.angle = std::atan2(direction.y, direction.x);
        part.size = edge ? edgePartTemplate.size : partTemplate.size;
        part.edge = edge;
        parts.push_back(part);
    };
    // The end pieces sit on the two end points and take half a plank of the deck each.
    float available = length - plank;
    // For planks 1 long, spacing 1.05 and a length of 11.5, available is 10.5 and count is 10. As
    // count is rounded, the pitch worked out below may differ a little from plank * spacing, so
    // that the row fills the deck exactly.
    int count = std::max(1, static_cast<int>(std::lround(available / (plank * spacing))));
    if (count > MaxPlanks) {
        engine::Log::Warning("[Bridge] a bridge of " + std::to_string(count) +
                             " planks is too long; none built");
        return;
    }
    float pitch = available / static_cast<float>(count);
    place(0.0f, true);
    for (int i = 0; i < count; ++i) {
        // Each plank sits at the middle of its pitch: in that example at 1.025, 2.075 and so on to
        // 10.475.
        place(plank * 0.5f + (static_cast<float>(i) + 0.5f) * pitch, false);
    }
    place(length, true);
    if (attached && autoCreate) {
        if (auto* physics = GetWorld().GetSystem<engine::PhysicsSystem>()) {
            BuildBodies(physics->Physics(), physicsDef);
        }
    }
}

// Takes the parts' present positions as the resting ones, for joints and hangers alike.
void Bridge25D::BuildBodies(engine::PhysicsWorld& physics, const BridgePhysicsDef& def) {
    DestroyBodies();
    world = &physics;
    Vec2 half(partTemplate.size.x * 0.5f, partTemplate.size.y * 0.5f);
    for (const BridgePart& part : parts) {
        engine::BodyDef body;
        body.type = part.edge ? engine::BodyType::Static : engine::BodyType::Dynamic;
        body.position = Vec2(part.position);
        body.angle = part.angle;
        body.layer = def.layer;
        body.group = this;
        body.name = part.edge ? "BridgeEnd" : "Plank";
        engine::Body* b = physics.CreateBody(body);
        engine::ColliderDef collider;
        collider.density = def.plankDensity;
        collider.friction = def.friction;
        b->AddBox(half, collider);
        bodies.push_back(b);
    }
    float limit = glm::radians(def.jointLimitDegrees);
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        Vec2 endA =
            Vec2(parts[i].position) + Vec2(std::cos(parts[i].angle), std::sin(parts[i].angle)) * half.x;
        Vec2 startB = Vec2(parts[i + 1].position) -
                      Vec2(std::cos(parts[i + 1].angle), std::sin(parts[i + 1].angle)) * half.x;
        engine::RevoluteJointDef joint;
        joint.a = bodies[i];
        joint.b = bodies[i + 1];
        // The spacing can leave a gap between neighbours, so the pin goes halfway: ends at 1.525
        // and 1.575 give 1.55.
        joint.anchor = (endA + startB) * 0.5f;
        joint.enableLimit = def.limitJoints;
        joint.lowerAngle = -limit;
        joint.upperAngle = limit;
        joints.push_back(physics.CreateJoint(joint));
    }
    if (!def.hangers || bodies.empty()) {
        return;
    }
    constexpr float HangerLength = 4.0f;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].edge) {
            continue;
        }
        Vec2 at(parts[i].position);
        engine::DistanceJointDef hanger;
        // The first part is an end piece and so static, which keeps the upper anchor fixed above
        // the plank's resting place.
        hanger.a = bodies.front();
        hanger.b = bodies[i];
        hanger.anchorA = at + Vec2(0.0f, HangerLength);
        hanger.anchorB = at;
        hanger.minLength = HangerLength - def.hangerTravel;
        hanger.maxLength = HangerLength + def.hangerTravel;
        hanger.frequencyHz = def.hangerFrequencyHz;
        hanger.dampingRatio = def.hangerDampingRatio;
        hangers.push_back(physics.CreateJoint(hanger));
    }
}

// world is set only while there may be bodies to destroy, so this can run repeatedly, as when the
// destructor follows OnDestroy. The parts stay as they are.
void Bridge25D::DestroyBodies() {
    if (world) {
        for (engine::Body* b : bodies) {
            world->DestroyBody(b);
        }
    }
    bodies.clear();
    joints.clear();
    hangers.clear();
    world = nullptr;
}

// z keeps its value because the bodies move in the plane. Without bodies the loop does nothing and
// the laid-out parts stand.
void Bridge25D::SyncFromBodies() {
    for (size_t i = 0; i < bodies.size() && i < parts.size(); ++i) {
        Vec2 p = bodies[i]->Position();
        parts[i].position.x = p.x;
        parts[i].position.y = p.y;
        parts[i].angle = bodies[i]->Angle();
    }
}

MeshData Bridge25D::BuildMesh() const {
    MeshData mesh;
    mesh.name = "Bridge";
    Vec3 plankHalf = partTemplate.size * 0.5f;
    for (size_t i = 0; i < parts.size(); ++i) {
        const BridgePart& part = parts[i];
        if (!part.edge) {
            // Every fourth plank in the darker tone so the deck reads as boards, not a strip.
            const Vec4& colour = i % 4 == 2 ? partTemplate.accentColour : partTemplate.colour;
            AddBox(mesh, part.position, plankHalf, part.angle, colour);
            continue;
        }
        AddBox(mesh, part.position, plankHalf, part.angle, edgePartTemplate.accentColour);
        // Square in plan: the depth reuses size.x, while size.z sets how far apart the two posts
        // stand.
        Vec3 post(part.size.x * 0.5f, part.size.y * 0.5f, part.size.x * 0.5f);
        for (float side : {-1.0f, 1.0f}) {
            // The post's foot ends 0.6 below the middle of the piece, whatever the post's height.
            Vec3 centre = part.position + Vec3(0.0f, part.size.y * 0.5f - 0.6f, side * part.size.z * 0.5f);
            AddBox(mesh, centre, post, 0.0f, edgePartTemplate.colour);
        }
    }
    return mesh;
}

} // namespace packages::bridge
