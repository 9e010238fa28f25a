#pragma once

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {
class Object;
class World;
} // namespace engine

namespace game {

// How a part of a model catches the light. A model keeps one mesh per finish, so each draws with
// one material; colours are in the vertices, except Paint, whose vertices are white and whose
// material carries the bike's paint colour.
enum class Finish { Paint, Gloss, Matte, Metal, Chrome, Glass, Glow };
constexpr int FinishCount = 7;
std::string_view FinishName(Finish finish);

// A model's geometry, by finish, in the model's own space.
struct ModelMesh {
    std::array<engine::MeshData, FinishCount> parts;

    engine::MeshData& operator[](Finish f) { return parts[static_cast<int>(f)]; }
    const engine::MeshData& operator[](Finish f) const { return parts[static_cast<int>(f)]; }
    void Add(Finish f, const engine::MeshData& mesh, const engine::Mat4& at = engine::Mat4(1.0f));
    void Append(const ModelMesh& other, const engine::Mat4& at = engine::Mat4(1.0f));
    bool Empty() const;
    // Turns every part into flat-shaded triangles: the faceted low-poly look.
    ModelMesh FlatShaded() const;
};

// The material of a finish; alpha below 1 draws it see-through (a ghost).
engine::MaterialPtr FinishMaterial(Finish finish, const engine::Vec4& color = engine::Vec4(1.0f),
                                   float alpha = 1.0f);
// Puts each non-empty part of mesh, flat-shaded, on a child of object named after its finish ("Paint",
// "Gloss"…) with a renderer. Without GL the renderers hold only their materials.
void DressObject(engine::Object& object, const ModelMesh& mesh, float alpha = 1.0f);
// True when the world draws (a render system with a GL context).
bool WorldDraws(engine::World& world);

// A 64-bit digest of geometry and colours, for telling whether a model changed.
class ContentHash {
public:
    void Add(const void* data, std::size_t bytes);
    void Add(const engine::MeshData& mesh);
    void Add(const ModelMesh& mesh);
    template <class T> void AddValue(const T& value) { Add(&value, sizeof(T)); }
    std::uint64_t Value() const { return state; }

private:
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
};

// Shapes the models are built from, in model space (x forward, y up, z to the model's left).
namespace Shape {
constexpr float Pi = glm::pi<float>();
// An opaque colour.
inline engine::Vec4 Rgb(float r, float g, float b) {
    return {r, g, b, 1.0f};
}
// Which of count designs an id (1, 2, ...) wears: they repeat for ids past the last one.
inline int DesignIndex(int id, int count) {
    return ((id - 1) % count + count) % count;
}
engine::Mat4 At(const engine::Vec3& p, const engine::Quat& q = glm::identity<engine::Quat>(),
                const engine::Vec3& s = engine::Vec3(1.0f));
engine::Quat AboutZ(float radians);
// A round bar from a to b.
engine::MeshData Tube(const engine::Vec3& a, const engine::Vec3& b, float radius, const engine::Vec4& color,
                      int segments = 6);
// A square bar from a to b (width across in y, depth in z), turned in the x-y plane.
engine::MeshData Bar(const engine::Vec3& a, const engine::Vec3& b, float width, float depth,
                     const engine::Vec4& color);
// A side outline (x-y, counter-clockwise) pushed out to depth along z, centred on z, with its
// edges chamfered by bevel (0: sharp). The shapes of tanks, fairings, fenders and panels.
engine::MeshData Slab(const std::vector<engine::Vec2>& outline, float depth, float bevel,
                      const engine::Vec4& color, float z = 0.0f);
// A wheel-like disc with its axle along z.
engine::MeshData Disc(float radius, float thickness, int segments, const engine::Vec4& color);
} // namespace Shape

} // namespace game
