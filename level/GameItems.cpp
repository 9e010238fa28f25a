/*
 * Builds the objects placed along a course entirely from code. Mesh helpers assemble each look
 * from simple solids, and RegisterGameItems ties each item name to a function that fills a fresh
 * root with visuals, colliders and behaviours. Props start in default colours; DressItems later
 * walks the placed items and swaps in meshes for the theme. It finds them by item name and child
 * name, so a name changed in a template must be changed there too. A DeadZone has no visual at all
 * until it is dressed.
 */
#include "level/GameItems.h"

#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "level/LevelObjects.h"
#include "level/LevelView.h"
#include "packages/bike/BikeLayers.h"
#include "packages/terrain/ThemeFile.h"

#include <cmath>

namespace game {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using packages::bike::BikeLayers;
namespace MB = engine::MeshBuilder;

namespace {

const Vec4 White{0.96f, 0.96f, 0.94f, 1.0f};
const Vec4 Dark{0.12f, 0.12f, 0.14f, 1.0f};
const Vec4 Wood{0.55f, 0.36f, 0.2f, 1.0f};
const Vec4 Gold{1.0f, 0.78f, 0.15f, 1.0f};
using packages::terrain::HazardKind;
using packages::terrain::HazardLook;
using packages::terrain::PropLook;

// Scales the colour only; alpha is kept, so a darker shade is not more see-through.
Vec4 Shade(const Vec4& c, float k) {
    return Vec4(Vec3(c) * k, c.w);
}
// How far behind the riding plane the start and finish gates stand.
constexpr float GateDepth = 1.1f;

// The rotation is applied first and the move second, so p is given in unrotated axes.
engine::Mat4 At(Vec3 p, engine::Quat q = glm::identity<engine::Quat>()) {
    return glm::translate(engine::Mat4(1.0f), p) * glm::mat4_cast(q);
}

uint16_t BikeAndRider() {
    return engine::PhysicsLayers::Bit(BikeLayers::Bike) | engine::PhysicsLayers::Bit(BikeLayers::Rider);
}

// A static sensor on the trigger layer whose reports reach the receivers beside it.
void AddSensor(engine::Object& o, ColliderShapes::Shape shape) {
    o.AddComponent<engine::Rigidbody>(engine::BodyDef{.layer = BikeLayers::Trigger, .interpolates = false});
    // shape is this function's own copy, so marking it as a sensor leaves the caller's shape
    // alone.
    shape.def.sensor = true;
    auto* shapes = o.AddComponent<ColliderShapes>();
    shapes->shapes.push_back(shape);
    o.AddComponent<packages::bike::TriggerFilter>(BikeAndRider());
}

void Visual(engine::Object& root, const std::string& name, const engine::MeshData& mesh,
            float specular = 0.1f) {
    // The child's name is the handle DressItems uses to find this mesh again.
    engine::Object* o = root.GetWorld().CreateObject(name, &root);
    AddMesh(*o, mesh.FlatShaded(), LitMaterial(specular));
}

// Two posts and a banner across, chequered for the finish, standing behind the riding plane so the
// rider always passes in front of it. Built in the template's own (view) axes: course z +1.1 is
// local z -1.1.
engine::MeshData Gate(const Vec4& post, const Vec4& a, const Vec4& b, bool chequered) {
    engine::MeshData m;
    const float half = 2.1f, height = 3.8f, z = -GateDepth;
    for (float x : {-half, half}) {
        m.Append(MB::Cylinder(0.13f, height, 8, post), At({x, height * 0.5f, z}));
        m.Append(MB::Cylinder(0.3f, 0.12f, 10, Dark), At({x, 0.06f, z}));
        m.Append(MB::Sphere(0.22f, 4, 8, a), At({x, height + 0.12f, z}));
    }
    // The chequered banner has 14 cells of 0.3 across its 4.2 width; the plain one is a single
    // cell, which takes colour a and never reaches b.
    const int cells = chequered ? 14 : 1;
    const float cell = 2.0f * half / cells;
    for (int row = 0; row < (chequered ? 2 : 1); ++row) {
        for (int i = 0; i < cells; ++i) {
            Vec4 c = ((i + row) % 2 == 0) ? a : b;
            float h = chequered ? 0.4f : 0.8f;
            // Both banners fill the same strip, y 2.8 to 3.6: two rows of 0.4 centred at 3.4 and
            // 3.0, or one of 0.8 centred at 3.2. The rails below are placed for that strip, so
            // changing a row height means moving them.
            m.Append(MB::Box({cell, h, 0.08f}, c),
                     At({-half + cell * (i + 0.5f), height - 0.2f - h * (row + 0.5f), z}));
        }
    }
    // A dark rail above and below the banner frames it against a pale sky.
    for (float y : {height - 0.17f, height - 1.03f})
        m.Append(MB::Box({2.0f * half, 0.07f, 0.1f}, Dark), At({0, y, z}));
    return m;
}

engine::MeshData Flag(const Vec4& colour) {
    engine::MeshData m;
    m.Append(MB::Cylinder(0.06f, 2.6f, 6, White), At({0, 1.3f, 0}));
    engine::MeshData cloth = MB::TaperedBox({0.9f, 0.04f}, {0.05f, 0.04f}, 0.6f, {0.42f, 0}, colour);
    // Lay the wedge on its side so it points away along x.
    m.Append(cloth, At({0.45f, 2.25f, 0}, glm::angleAxis(-glm::half_pi<float>(), Vec3(0, 0, 1))));
    m.Append(MB::Cylinder(0.25f, 0.08f, 10, Dark), At({0, 0.04f, 0}));
    return m;
}

engine::MeshData CoinMesh() {
    engine::MeshData m;
    // A cylinder stands along y; a quarter turn about x points its flat faces along z, toward the
    // camera.
    auto face = glm::angleAxis(glm::half_pi<float>(), Vec3(1, 0, 0));
    m.Append(MB::Cylinder(0.42f, 0.1f, 18, Gold), At({0, 0, 0}, face));
    // The inner disc is thicker than the outer one (0.14 against 0.1), so it stands out by 0.02 on
    // both faces and is not hidden inside.
    m.Append(MB::Cylinder(0.28f, 0.14f, 18, Vec4(1.0f, 0.9f, 0.4f, 1.0f)), At({0, 0, 0}, face));
    return m;
}

engine::MeshData TreeMesh() {
    engine::MeshData m;
    m.Append(MB::Cylinder(0.18f, 1.2f, 6, Wood), At({0, 0.6f, 0}));
    // Three cones of radius 1.2, 0.9 and 0.6, centred at y 1.4, 2.2 and 3.0. Each is 1.3 tall but
    // only 0.8 above the last, so they overlap by 0.5 and leave no gap; the lowest starts at 0.75,
    // below the trunk's top at 1.2.
    for (int i = 0; i < 3; ++i) {
        float r = 1.2f - i * 0.3f;
        m.Append(MB::Cylinder(r, 1.3f, 7, Vec4(0.22f, 0.55f - i * 0.05f, 0.25f, 1.0f), 0.0f),
                 At({0, 1.4f + i * 0.8f, 0}));
    }
    return m;
}

engine::MeshData RockMesh(const PropLook& look) {
    engine::MeshData m = MB::Sphere(0.8f, 4, 6, look.rock);
    for (engine::Vertex& v : m.vertices) {
        // The bump depends on the position alone and stays within 0.15 either way, so vertices
        // that share a place move together and the surface does not tear.
        float n = std::sin(v.position.x * 7.1f) * std::cos(v.position.z * 5.3f) * 0.15f;
        v.position *= Vec3(1.3f, 0.8f, 1.0f) * (1.0f + n);
        // Everything below -0.1 is flattened to one level, then the whole rock is lifted by 0.3.
        // The crown test that follows sees the lifted height: the sphere's top ends at 0.8 * 0.8 +
        // 0.3 = 0.94 and is coloured.
        v.position.y = std::max(v.position.y, -0.1f) + 0.3f;
        // The crown wears the theme's moss, snow or sugar.
        if (v.position.y > 0.78f)
            v.color = look.rockTop;
    }
    return m;
}

engine::MeshData SignBoard(const PropLook& look) {
    engine::MeshData m;
    m.Append(MB::Cylinder(0.07f, 1.6f, 6, look.wood), At({-0.6f, 0.8f, 0}));
    m.Append(MB::Cylinder(0.07f, 1.6f, 6, look.wood), At({0.6f, 0.8f, 0}));
    // This board is 0.1 larger than the painted one in both directions, so 0.05 of it shows on
    // each side as a dark frame.
    m.Append(MB::Box({1.7f, 0.9f, 0.08f}, Dark), At({0, 1.55f, -0.01f}));
    m.Append(MB::Box({1.6f, 0.8f, 0.1f}, look.paint), At({0, 1.55f, 0}));
    // The arrow's shaft, from x -0.6 to 0.4; at 0.12 deep it stands 0.01 proud of the painted
    // board. The wedge after it is turned by -90 degrees about z, which sends its y axis to +x and
    // makes it the head.
    m.Append(MB::Box({1.0f, 0.12f, 0.12f}, Dark), At({-0.1f, 1.55f, 0}));
    m.Append(MB::TaperedBox({0.5f, 0.12f}, {0.0f, 0.12f}, 0.35f, {0.25f, 0}, Dark),
             At({0.5f, 1.55f, 0}, glm::angleAxis(-glm::half_pi<float>(), Vec3(0, 0, 1))));
    return m;
}

engine::MeshData WindmillTower(const PropLook& look) {
    engine::MeshData m;
    m.Append(MB::Cylinder(1.1f, 6.0f, 8, look.wall, 0.7f), At({0, 3.0f, 0}));
    m.Append(MB::Cylinder(0.95f, 1.2f, 8, look.roof, 0.0f), At({0, 6.6f, 0}));
    m.Append(MB::Box({0.6f, 1.0f, 0.1f}, look.wood), At({0, 0.5f, 1.0f}));
    m.Append(MB::Box({0.45f, 0.45f, 0.1f}, Dark), At({0, 3.6f, 0.85f}));
    return m;
}

engine::MeshData WindmillBlades(const PropLook& look) {
    engine::MeshData m;
    m.Append(MB::Sphere(0.25f, 4, 8, Dark), At({0, 0, 0}));
    // Each sail is moved out along its own turned y axis, so the four form a cross around the
    // origin. The origin has to stay the hub, since the Blades object spins about it. A sail
    // covers 0.3 to 2.9 from the centre.
    for (int i = 0; i < 4; ++i) {
        auto q = glm::angleAxis(glm::half_pi<float>() * i, Vec3(0, 0, 1));
        m.Append(MB::Box({0.5f, 2.6f, 0.05f}, glm::mix(look.wall, White, 0.5f)), At(q * Vec3(0, 1.6f, 0), q));
        m.Append(MB::Box({0.08f, 2.8f, 0.08f}, look.wood), At(q * Vec3(0, 1.5f, 0), q));
    }
    return m;
}

// A hazard filling its box (half size in course metres, centred on the object) and the ground's
// depth, in view axes: a pool with a foam line, a bed of spikes, or a dark pit with a rim.
engine::MeshData HazardMesh(const HazardLook& look, Vec2 half) {
    engine::MeshData m;
    // Course z: up to just behind the ground's front face, so the ground around a pit hides the rest.
    const float front = 0.85f, back = 2.8f;
    // In view axes the box runs from z 0.85 at the front to -2.8 at the back, so it is 3.65 deep
    // and centred at -0.975.
    const float depth = front + back, zMid = -(back - front) * 0.5f;
    const Vec2 size = half * 2.0f;
    switch (look.kind) {
    case HazardKind::Water:
        m.Append(MB::Box({size.x, size.y, depth}, look.colour), At({0, 0, zMid}));
        m.Append(MB::Box({size.x, 0.06f, depth}, glm::mix(look.colour, look.accent, 0.45f)),
                 At({0, half.y - 0.03f, zMid}));
        // Foam along the near edge and a few floating flecks.
        m.Append(MB::Box({size.x, 0.08f, 0.12f}, look.accent), At({0, half.y, front - 0.06f}));
        // Flecks are 1.3 apart until the hazard is wider than 52, when the step grows to keep them
        // to about forty. At width 5 they sit at x -1.8, -0.5, 0.8 and 2.1.
        for (float x = -half.x + 0.7f; x < half.x - 0.3f; x += std::max(1.3f, size.x / 40.0f))
            m.Append(MB::Box({0.5f, 0.03f, 0.25f}, look.accent),
                     At({x, half.y + 0.01f, zMid + std::sin(x) * 0.8f}));
        break;
    case HazardKind::Spikes: {
        // The bed fills the lowest 40 percent of the box, from -half.y up to -0.2 * half.y, and
        // the spikes are rooted at its bottom.
        m.Append(MB::Box({size.x, size.y * 0.4f, depth}, Shade(look.colour, 0.55f)),
                 At({0, -half.y * 0.6f, zMid}));
        // However wide the hazard, a few hundred spikes at most: one cone and one tip, copied.
        const float step = std::max(0.55f, size.x / 60.0f);
        // Full spike height, split into a body of 0.7 and a tip of 0.3 stacked without a gap. For
        // a box 1 high it is 1.2, so the points reach y 0.7, a little above the box's top at 0.5.
        const float h = size.y * 0.85f + 0.35f;
        const engine::MeshData spike = MB::Cylinder(0.2f, h * 0.7f, 6, look.colour, 0.1f);
        const engine::MeshData tip = MB::Cylinder(0.1f, h * 0.3f, 6, look.accent, 0.0f);
        int row = 0;
        // Five rows fit this depth, at z 0.55, -0.15, -0.85, -1.55 and -2.25. With about 60 spikes
        // a row at most, that gives the limit of some 300.
        for (float z = front - 0.3f; z > -back + 0.2f; z -= 0.7f, ++row) {
            // Odd rows start half a step further along, so their spikes stand in the gaps of the
            // rows before and behind.
            for (float x = -half.x + step * (0.5f + 0.5f * (row % 2)); x < half.x; x += step) {
                m.Append(spike, At({x, -half.y + h * 0.35f, z}));
                m.Append(tip, At({x, -half.y + h * 0.85f, z}));
            }
        }
        break;
    }
    case HazardKind::Pit:
        m.Append(MB::Box({size.x, size.y, depth}, look.colour), At({0, 0, zMid}));
        // The rims straddle the two ends of the box, half of their 0.25 width outside it. They
        // share its bottom and rise 0.1 above its top.
        for (float x : {-half.x, half.x})
            m.Append(MB::Box({0.25f, size.y + 0.1f, depth}, look.accent), At({x, 0.05f, zMid}));
        // Small cones along the front edge, 0.9 apart up to a width of 54; beyond that the step
        // widens so their number stays near 60.
        for (float x = -half.x + 0.5f; x < half.x; x += std::max(0.9f, size.x / 60.0f))
            m.Append(MB::Cylinder(0.05f, 0.5f, 4, look.accent, 0.0f), At({x, half.y + 0.2f, front - 0.2f}));
        break;
    }
    return m;
}

// Replaces the mesh and keeps the renderer's material. A null object or one without a renderer is
// passed over, so callers can hand in the result of FindChild unchecked. Flat shading happens
// here, so meshes are passed in unshaded.
void SetLook(engine::Object* o, const engine::MeshData& mesh) {
    auto* r = o ? o->GetComponent<engine::MeshRenderer>() : nullptr;
    if (r)
        r->SetMesh(MakeMesh(o->GetWorld(), mesh.FlatShaded()));
}

} // namespace

std::string GameItemPath(const std::string& name) {
    return "GameItem/" + name;
}

// Holds the same ten names that RegisterGameItems registers; an item added to one has to be added
// to the other. The list is static, so the reference stays valid.
const std::vector<std::string>& GameItemNames() {
    static const std::vector<std::string> names = {"StartPoint", "FinishPoint", "CheckPoint", "Coin",
                                                   "Looping",    "DeadZone",    "Tree",       "Rock",
                                                   "Windmill",   "Sign"};
    return names;
}

// Returns how far a prop reaches along z, toward the camera, from its centre. A name not listed
// here gives 0.
float PropReach(const std::string& name, const engine::Vec3& rotationDegrees) {
    // How far each look reaches along x and z unturned, and how tall it is, whatever the theme (the
    // windmill's sails sweep wide in x, a sign board is thin).
    Vec3 size(0.0f);
    // These sizes are not measured from the meshes, so a mesh that grows needs its entry raised
    // too.
    if (name == "Tree")
        size = {1.3f, 4.6f, 1.3f};
    else if (name == "Rock")
        size = {1.2f, 1.1f, 1.0f};
    else if (name == "Windmill")
        size = {3.1f, 9.3f, 1.15f};
    else if (name == "Sign")
        size = {0.85f, 2.0f, 0.1f};
    const Vec3& r = rotationDegrees;
    bool finite = std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z);
    // The remainder folds full turns away: 359.5 degrees becomes -0.5 and still counts as upright,
    // while 180 counts as tipped. An angle that is not finite takes the same cautious way out and
    // returns the largest size, 9.3 for a windmill.
    if (!finite || std::abs(std::remainder(r.x, 360.0f)) > 1.0f ||
        std::abs(std::remainder(r.z, 360.0f)) > 1.0f)
        return std::max({size.x, size.y, size.z}); // tipped over: it may reach its full height toward us
    float yaw = glm::radians(r.y);
    // The half depth of the turned footprint. A windmill reaches 1.15 at yaw 0, 3.1 at 90 degrees,
    // and (3.1 + 1.15) * 0.707, about 3.0, at 45.
    return std::abs(size.x * std::sin(yaw)) + std::abs(size.z * std::cos(yaw));
}

engine::MeshData LoopingRingMesh(float radius, float width, float thickness, float zCentre) {
    engine::MeshData m;
    const int n = 72;
    // Raising the centre by the radius puts the lowest point of the inner track at y 0, level with
    // the object's origin.
    const Vec3 centre(0, radius, zCentre);
    auto ringPoint = [&](int i, float r) {
        // Step 0 is the bottom of the ring and the angle then grows toward +x.
        float a = -glm::half_pi<float>() + glm::two_pi<float>() * static_cast<float>(i) / n;
        return centre + Vec3(std::cos(a) * r, std::sin(a) * r, 0.0f);
    };
    // Inside (the track), outside and both rims as four bands.
    struct Band {
        float r0, z0, r1, z1;
    };
    const float h = width * 0.5f, ro = radius + thickness;
    // The order of the two edges in each band decides which way its triangles face: the track
    // toward the centre, the outer band away from it, the rims along +z and -z. Swapping a pair
    // would turn that band inside out.
    const Band bands[4] = {
        {radius, -h, radius, h}, {ro, h, ro, -h}, {radius, h, ro, h}, {ro, -h, radius, -h}};
    for (const Band& b : bands) {
        uint32_t base = static_cast<uint32_t>(m.vertices.size());
        // The loop runs to n inclusive, so the first pair of points is repeated at the end. That
        // lets u run on to its full value instead of jumping back to 0 in the last segment.
        for (int i = 0; i <= n; ++i) {
            Vec3 p0 = ringPoint(i, b.r0) + Vec3(0, 0, b.z0);
            Vec3 p1 = ringPoint(i, b.r1) + Vec3(0, 0, b.z1);
            Vec3 radial = glm::normalize(ringPoint(i, radius + 1.0f) - ringPoint(i, radius));
            // Equal radii mark a band that runs around the ring, unequal ones a flat rim. The
            // exact comparison works because both values are copies of the same float.
            Vec3 normal =
                b.r0 == b.r1 ? (b.r0 == radius ? -radial : radial) : Vec3(0, 0, b.z0 > 0 ? 1.0f : -1.0f);
            float u = static_cast<float>(i) / n * radius;
            m.vertices.push_back({p0, normal, {u, 0.0f}, White});
            m.vertices.push_back({p1, normal, {u, 1.0f}, White});
        }
        for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
            // Each step added two vertices: a and b2 are the edge at i, c and d the edge at i + 1.
            uint32_t a = base + i * 2, b2 = a + 1, c = a + 2, d = a + 3;
            m.indices.insert(m.indices.end(), {a, b2, d, a, d, c});
        }
    }
    return m;
}

// The functions registered here work on the root they are given, so each spawned item gets its own
// children and components. Props are built with a default look, written as {}, which stands until
// DressItems replaces it.
void RegisterGameItems(engine::Resources& resources) {
    resources.RegisterTemplate(GameItemPath("StartPoint"), [](engine::Object& root) {
        Visual(root, "Gate", Gate(White, Vec4(0.2f, 0.7f, 0.3f, 1.0f), White, false));
    });
    resources.RegisterTemplate(GameItemPath("FinishPoint"), [](engine::Object& root) {
        Visual(root, "Gate", Gate(White, Dark, White, true));
        engine::Object* goal = root.GetWorld().CreateObject("Goal", &root);
        // The box is given by half sizes and a centre, so it is 0.8 wide and covers y -1 to 7; a
        // rider crossing in the air still meets it.
        AddSensor(*goal, ColliderShapes::Box({0.4f, 4.0f}, {0, 3.0f}));
        goal->AddComponent<FinishTrigger>();
    });
    resources.RegisterTemplate(GameItemPath("CheckPoint"), [](engine::Object& root) {
        Visual(root, "Flag", Flag(Vec4(0.2f, 0.55f, 0.95f, 1.0f)));
        AddSensor(root, ColliderShapes::Box({0.4f, 4.0f}, {0, 3.0f}));
        root.AddComponent<CheckPoint>();
    });
    resources.RegisterTemplate(GameItemPath("Coin"), [](engine::Object& root) {
        // Only this child turns. The sensor sits on the root, so it does not spin with the mesh.
        engine::Object* spin = root.GetWorld().CreateObject("Spin", &root);
        AddMesh(*spin, CoinMesh(), LitMaterial(0.8f));
        spin->AddComponent<Rotate>();
        AddSensor(root, ColliderShapes::Circle(0.4f));
        root.AddComponent<Coin>();
    });
    resources.RegisterTemplate(GameItemPath("Looping"), [](engine::Object& root) {
        root.AddComponent<engine::Rigidbody>(
            engine::BodyDef{.layer = BikeLayers::Ground, .interpolates = false});
        auto* loop = root.AddComponent<Looping2D>();
        // The ring's centre is set back by half the track width beyond LoopingNearEdge, which puts
        // its near rim exactly at local z -LoopingNearEdge.
        engine::Object* mesh = root.GetWorld().CreateObject("LoopingMesh", &root);
        engine::MaterialPtr material = LitMaterial(0.15f);
        // The near side is cut away: the track starts behind the bike's width, so the rider is in
        // front of the ring all the way round, entering and leaving included.
        AddMesh(*mesh,
                LoopingRingMesh(Looping2D::Radius, LoopingTrackWidth, 0.35f,
                                -(LoopingNearEdge + LoopingTrackWidth * 0.5f)),
                material);
        loop->loopingMesh = mesh;
    });
    resources.RegisterTemplate(GameItemPath("DeadZone"), [](engine::Object& root) {
        root.AddComponent<engine::Rigidbody>(
            engine::BodyDef{.layer = BikeLayers::Obstacle, .interpolates = false});
        // DressItems reads the half size of this first shape to fit the visual, so the solid box
        // has to stay at the front of the list.
        root.AddComponent<ColliderShapes>()->shapes.push_back(
            ColliderShapes::Box({DeadZoneHalfWidth, DeadZoneHalfHeight}));
        // A sensor a little larger than the solid box: a wheel touching the hazard ends the run too.
        engine::Object* touch = root.GetWorld().CreateObject("Touch", &root);
        AddSensor(*touch, ColliderShapes::Box({DeadZoneHalfWidth + 0.05f, DeadZoneHalfHeight + 0.1f}));
        touch->AddComponent<DeadZone>();
    });
    resources.RegisterTemplate(GameItemPath("Tree"),
                               [](engine::Object& root) { Visual(root, "Tree", TreeMesh()); });
    resources.RegisterTemplate(GameItemPath("Rock"),
                               [](engine::Object& root) { Visual(root, "Rock", RockMesh({})); });
    resources.RegisterTemplate(GameItemPath("Sign"),
                               [](engine::Object& root) { Visual(root, "Board", SignBoard({})); });
    resources.RegisterTemplate(GameItemPath("Windmill"), [](engine::Object& root) {
        Visual(root, "Tower", WindmillTower({}));
        engine::Object* blades = root.GetWorld().CreateObject("Blades", &root);
        // The position is the hub the sails turn about. At 60 degrees a second a full turn takes
        // six seconds.
        blades->SetLocalPosition({0, 5.6f, 0.95f});
        AddMesh(*blades, WindmillBlades({}).FlatShaded(), LitMaterial(0.05f));
        auto* spin = blades->AddComponent<Rotate>();
        spin->axis = Vec3(0, 0, 1);
        spin->degreesPerSecond = 60.0f;
    });
}

void DressItems(engine::Object& objects, const packages::terrain::TerrainTheme& theme) {
    engine::World& world = objects.GetWorld();
    if (!CanDraw(world))
        return; // headless: nothing is drawn, so nothing to dress
    for (size_t i = 0; i < objects.ChildCount(); ++i) {
        engine::Object* item = objects.Child(i);
        // A destroyed item can still be listed as a child until the frame ends, so it is skipped.
        if (!item || item->IsDestroyed())
            continue;
        // Names are matched exactly; a finish, checkpoint, coin or looping fits no branch and
        // keeps the look its template gave it.
        const std::string& name = item->Name();
        if (name == "StartPoint") {
            // The start banner in the theme's paint; the finish stays chequered everywhere.
            SetLook(item->FindChild("Gate"), Gate(White, theme.props.paint, White, false));
        } else if (name == "Tree" && !theme.foliageSettings.empty()) {
            // The theme's own tree: a palm on the beach, a lollipop in candy land.
            SetLook(item->FindChild("Tree"),
                    ToViewMesh(packages::terrain::BuildPlantMesh(theme.foliageSettings[0])));
        } else if (name == "Rock") {
            SetLook(item->FindChild("Rock"), RockMesh(theme.props));
        } else if (name == "Sign") {
            SetLook(item->FindChild("Board"), SignBoard(theme.props));
        } else if (name == "Windmill") {
            SetLook(item->FindChild("Tower"), WindmillTower(theme.props));
            SetLook(item->FindChild("Blades"), WindmillBlades(theme.props));
        } else if (name == "DeadZone") {
            // The fallback equals the template's own half sizes. Normally the item's collider
            // replaces it, so a hazard whose box was resized is drawn at the size it collides
            // with.
            Vec2 half(2.5f, 0.5f);
            if (auto* shapes = item->GetComponent<ColliderShapes>(); shapes && !shapes->shapes.empty())
                half = shapes->shapes.front().halfSize;
            engine::Object* look = item->FindChild("Look");
            // The visual is made on the first dressing and reused afterwards, so dressing again
            // for another theme does not stack a second mesh on the first.
            if (!look) {
                look = world.CreateObject("Look", item);
                AddMesh(*look, HazardMesh(theme.hazard, half).FlatShaded(), LitMaterial(0.3f));
            } else {
                SetLook(look, HazardMesh(theme.hazard, half));
            }
        }
    }
}

} // namespace game
