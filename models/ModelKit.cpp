/*
 * Gathers low-poly geometry by finish, pairs each finish with a material and hangs the result
 * under a scene object. The Shape functions return plain MeshData, which a caller adds to a
 * ModelMesh under a finish; DressObject then flat-shades the non-empty parts and gives each a
 * child object with its own renderer. ContentHash walks the same parts in finish order, so its
 * digest depends on which finish holds the geometry as well as on the geometry.
 */
#include "models/ModelKit.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game {

using engine::MeshData;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace MB = engine::MeshBuilder;

// The table follows the order of Finish and is indexed without a range check, so a new finish
// needs its name at the matching place.
std::string_view FinishName(Finish finish) {
    static constexpr std::string_view names[FinishCount] = {"Paint",  "Gloss", "Matte", "Metal",
                                                            "Chrome", "Glass", "Glow"};
    return names[static_cast<int>(finish)];
}

void ModelMesh::Add(Finish f, const MeshData& mesh, const engine::Mat4& at) {
    (*this)[f].Append(mesh, at);
}

void ModelMesh::Append(const ModelMesh& other, const engine::Mat4& at) {
    for (int i = 0; i < FinishCount; ++i)
        if (!other.parts[i].indices.empty())
            parts[i].Append(other.parts[i], at);
}

// Indices decide, not vertices: a part with vertices but no triangles counts as empty, the same
// test DressObject uses to skip a part.
bool ModelMesh::Empty() const {
    return std::all_of(parts.begin(), parts.end(), [](const MeshData& m) { return m.indices.empty(); });
}

ModelMesh ModelMesh::FlatShaded() const {
    ModelMesh out;
    for (int i = 0; i < FinishCount; ++i)
        out.parts[i] = parts[i].FlatShaded();
    return out;
}

engine::MaterialPtr FinishMaterial(Finish finish, const Vec4& color, float alpha) {
    engine::Material m;
    m.color = color;
    switch (finish) {
    case Finish::Paint:
        m.specular = 0.6f;
        m.shininess = 40.0f;
        break;
    case Finish::Gloss:
        m.specular = 0.45f;
        m.shininess = 32.0f;
        break;
    case Finish::Matte:
        m.specular = 0.06f;
        m.shininess = 8.0f;
        break;
    case Finish::Metal:
        m.specular = 0.4f;
        m.shininess = 20.0f;
        break;
    case Finish::Chrome:
        m.specular = 1.0f;
        m.shininess = 64.0f;
        break;
    case Finish::Glass:
        m.specular = 1.0f;
        m.shininess = 96.0f;
        break;
    case Finish::Glow:
        m.specular = 0.2f;
        m.emission = 0.85f;
        break;
    }
    // Only an alpha below 1 switches on blending. It multiplies the colour's own alpha, so 0.5 in
    // the colour and 0.4 here give 0.2.
    if (alpha < 1.0f) {
        m.color.w *= alpha;
        m.blend = engine::BlendMode::AlphaBlend;
    }
    return engine::MakeMaterial(m);
}

bool WorldDraws(engine::World& world) {
    auto* render = world.GetSystem<engine::RenderSystem>();
    return render && render->GetVideo().HasGl();
}

// Children are only added, so dressing the same object again puts a second set beside the first.
void DressObject(engine::Object& object, const ModelMesh& mesh, float alpha) {
    engine::World& world = object.GetWorld();
    const bool draws = WorldDraws(world);
    for (int i = 0; i < FinishCount; ++i) {
        if (mesh.parts[i].indices.empty())
            continue;
        const MeshData part = mesh.parts[i].FlatShaded();
        Finish finish = static_cast<Finish>(i);
        engine::Object* o = world.CreateObject(std::string(FinishName(finish)), &object);
        // Creating the Mesh needs the GL context, so without one the renderer gets a null mesh but
        // the object tree stays the same.
        engine::MeshPtr gpu = draws ? std::make_shared<engine::Mesh>(part) : nullptr;
        o->AddComponent<engine::MeshRenderer>(std::move(gpu), FinishMaterial(finish, Vec4(1.0f), alpha));
    }
}

// Mixes eight bytes at a time, then the tail byte by byte: 20 bytes make two words and four single
// steps. The state carries over between calls, so the order of calls matters. Words are read in
// the machine's byte order, so digests compare only between machines that share it.
void ContentHash::Add(const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint64_t h = state;
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h ^= w * 0x87C37B91114253D5ull;
        h = ((h << 31) | (h >> 33)) * 0x4CF5AD432745937Full;
    }
    for (; i < bytes; ++i)
        h = (h ^ p[i]) * 0x100000001B3ull;
    h ^= bytes;
    state = h;
}

void ContentHash::Add(const MeshData& mesh) {
    // The count goes in first because adding zero bytes would leave the state unchanged. This way
    // an empty part still alters the digest, and moving geometry to another finish changes it.
    AddValue(mesh.vertices.size());
    if (!mesh.vertices.empty())
        Add(mesh.vertices.data(), mesh.vertices.size() * sizeof(engine::Vertex));
    if (!mesh.indices.empty())
        Add(mesh.indices.data(), mesh.indices.size() * sizeof(std::uint32_t));
}

void ContentHash::Add(const ModelMesh& mesh) {
    for (const MeshData& part : mesh.parts)
        Add(part);
}

namespace Shape {

engine::Mat4 At(const Vec3& p, const engine::Quat& q, const Vec3& s) {
    return engine::Trs(p, q, s);
}

engine::Quat AboutZ(float radians) {
    return glm::angleAxis(radians, Vec3(0, 0, 1));
}

namespace {

// The rotation that turns +y onto dir.
engine::Quat FromUp(const Vec3& dir) {
    const Vec3 up(0, 1, 0);
    // The dot product serves as the cosine of the angle, so dir must have unit length. For +x it
    // is 0 and the axis is -z, giving a quarter turn that takes +y to +x.
    float c = glm::dot(up, dir);
    if (c > 0.9999f)
        return glm::identity<engine::Quat>();
    // Near either pole the cross product is almost zero and can't be normalized. Pointing straight
    // down, any axis square to y will do, so x is used.
    if (c < -0.9999f)
        return glm::angleAxis(glm::pi<float>(), Vec3(1, 0, 0));
    Vec3 axis = glm::normalize(glm::cross(up, dir));
    return glm::angleAxis(std::acos(std::clamp(c, -1.0f, 1.0f)), axis);
}

// The corners run around the quad and their order sets which side is the front. The normal is +z
// whichever way the quad faces; it isn't worked out from the corners.
void Quad(MeshData& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec4& color) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (const Vec3& p : {a, b, c, d})
        m.vertices.push_back({p, Vec3(0, 0, 1), Vec2(0.0f), color});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

} // namespace

MeshData Tube(const Vec3& a, const Vec3& b, float radius, const Vec4& color, int segments) {
    Vec3 d = b - a;
    float len = glm::length(d);
    if (len < 1e-5f)
        return {};
    MeshData out;
    out.Append(MB::Cylinder(radius, len, segments, color), At(0.5f * (a + b), FromUp(d / len)));
    return out;
}

MeshData Bar(const Vec3& a, const Vec3& b, float width, float depth, const Vec4& color) {
    Vec3 d = b - a;
    // Length and angle come from x and y alone; z only moves the midpoint. From (0,0,0) to (3,4,2)
    // the bar is 5 long and lies flat at z 1, and ends that differ only in z give an empty mesh.
    float len = glm::length(Vec2(d));
    if (len < 1e-5f)
        return {};
    MeshData out;
    out.Append(MB::Box({len, width, depth}, color), At(0.5f * (a + b), AboutZ(std::atan2(d.y, d.x))));
    return out;
}

MeshData Slab(const std::vector<Vec2>& outline, float depth, float bevel, const Vec4& color, float z) {
    std::vector<Vec2> pts = outline;
    const size_t n = pts.size();
    if (n < 3)
        return {};
    // Twice the signed area, used only for its sign. Clockwise outlines are negative and get
    // reversed, because the inward normals and the winding below rely on counter-clockwise order.
    float area = 0.0f;
    for (size_t i = 0; i < n; ++i)
        area += pts[i].x * pts[(i + 1) % n].y - pts[(i + 1) % n].x * pts[i].y;
    if (area < 0.0f)
        std::reverse(pts.begin(), pts.end());
    std::vector<std::uint32_t> tris;
    // The triangles are found once, on the full outline. Both caps reuse them, since the inner
    // ring has the same points in the same order.
    if (!MB::Triangulate(pts, tris))
        return {};
    // The limit keeps some straight wall between the chamfers: with depth 0.2, a bevel of 0.15
    // becomes 0.09 and the wall runs from 0.01 to -0.01.
    bevel = std::clamp(bevel, 0.0f, 0.45f * depth);
    // The chamfered faces: the outline drawn in by bevel along each corner's bisector.
    std::vector<Vec2> inner(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
        auto inward = [](Vec2 e) {
            float l = glm::length(e);
            return l > 0.0f ? Vec2(-e.y, e.x) / l : Vec2(0.0f);
        };
        Vec2 n1 = inward(cur - prev), n2 = inward(next - cur);
        Vec2 bis = n1 + n2;
        float bl = glm::length(bis);
        // The two normals cancel where the outline doubles back on itself, leaving no bisector to
        // follow.
        if (bl < 1e-5f) {
            inner[i] = cur + n1 * bevel;
            continue;
        }
        bis /= bl;
        // Dividing by the cosine keeps both edges bevel away from the inner ring: at a right angle
        // c is about 0.707, so a bevel of 0.02 moves the corner 0.028. The floor of 0.4 stops
        // sharp corners from moving more than 2.5 bevels.
        float c = std::max(glm::dot(bis, n1), 0.4f);
        inner[i] = cur + bis * (bevel / c);
    }
    const float h = 0.5f * depth;
    const float wall = h - bevel;
    MeshData m;
    auto cap = [&](const std::vector<Vec2>& ring, float at, bool front) {
        auto base = static_cast<std::uint32_t>(m.vertices.size());
        for (const Vec2& p : ring)
            m.vertices.push_back({Vec3(p, at + z), Vec3(0, 0, front ? 1.0f : -1.0f), Vec2(0.0f), color});
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            if (front)
                m.indices.insert(m.indices.end(), {base + tris[i], base + tris[i + 1], base + tris[i + 2]});
            else
                m.indices.insert(m.indices.end(), {base + tris[i], base + tris[i + 2], base + tris[i + 1]});
        }
    };
    // Rings must be passed from front to back, or the quads would face inwards.
    auto band = [&](const std::vector<Vec2>& from, float zf, const std::vector<Vec2>& to, float zt) {
        for (size_t i = 0; i < n; ++i) {
            size_t j = (i + 1) % n;
            Quad(m, Vec3(from[i], zf + z), Vec3(to[i], zt + z), Vec3(to[j], zt + z), Vec3(from[j], zf + z),
                 color);
        }
    };
    if (bevel > 0.0f) {
        cap(inner, h, true);
        band(inner, h, pts, wall);
        band(pts, wall, pts, -wall);
        band(pts, -wall, inner, -h);
        cap(inner, -h, false);
    } else {
        cap(pts, h, true);
        band(pts, h, pts, -h);
        cap(pts, -h, false);
    }
    return m;
}

MeshData Disc(float radius, float thickness, int segments, const Vec4& color) {
    MeshData out;
    // A quarter turn about x brings the cylinder's axis from y to z.
    out.Append(MB::Cylinder(radius, thickness, segments, color),
               At(Vec3(0.0f), glm::angleAxis(glm::half_pi<float>(), Vec3(1, 0, 0))));
    return out;
}

} // namespace Shape

} // namespace game
