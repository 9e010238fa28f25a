/*
 * Turns course data into the mirrored space the renderer uses, and makes the meshes and materials
 * drawn there. ToViewMesh and SkyBackdrop only fill plain vertex and index data, so they work
 * without GL. MakeMesh is the step from that data to a drawable mesh; AddMesh goes through it, so
 * the CanDraw test covers both.
 */
#include "level/LevelView.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Video.h"
#include "packages/terrain/MeshData.h"
#include "packages/terrain/ThemeFile.h"

namespace game {

// A course turn of 90 degrees about y (w 0.707, y 0.707) comes out with y -0.707, a turn of -90
// degrees; the same turn about z is unchanged.
engine::Quat ViewRotation(const engine::Vec3& courseEulerDegrees) {
    engine::Quat q = engine::QuatFromEulerDegrees(courseEulerDegrees);
    // Mirroring z keeps turns about z and reverses those about x and y.
    return glm::normalize(engine::Quat(q.w, -q.x, -q.y, q.z));
}

engine::Quat LevelViewRotation() {
    return glm::angleAxis(glm::pi<float>(), engine::Vec3(0, 1, 0));
}

bool CanDraw(engine::World& world) {
    auto* render = world.GetSystem<engine::RenderSystem>();
    return render && render->GetVideo().HasGl();
}

engine::MeshPtr MakeMesh(engine::World& world, const engine::MeshData& data) {
    // Null comes back for empty geometry as well as for a world that does not draw, so callers
    // must accept a null mesh.
    if (!CanDraw(world) || data.indices.empty())
        return nullptr;
    return std::make_shared<engine::Mesh>(data);
}

engine::MeshData ToViewMesh(const packages::terrain::MeshData& mesh) {
    engine::MeshData out;
    out.vertices.reserve(mesh.positions.size());
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        // Normals, uvs and colours are read with the position's index, so those arrays must be at
        // least as long as positions.
        engine::Vertex v;
        v.position = ToView(mesh.positions[i]);
        v.normal = ToView(mesh.normals[i]);
        v.uv = mesh.uvs[i];
        v.color = mesh.colours[i];
        out.vertices.push_back(v);
    }
    out.indices = mesh.indices;
    // The mirror turns every triangle over.
    for (size_t i = 0; i + 2 < out.indices.size(); i += 3)
        std::swap(out.indices[i + 1], out.indices[i + 2]);
    return out;
}

engine::MeshRenderer* AddMesh(engine::Object& object, const engine::MeshData& data,
                              engine::MaterialPtr material) {
    return object.AddComponent<engine::MeshRenderer>(MakeMesh(object.GetWorld(), data), std::move(material));
}

engine::MaterialPtr LitMaterial(float specular) {
    engine::Material m;
    m.specular = specular;
    m.shininess = 24.0f;
    return engine::MakeMaterial(m);
}

engine::MaterialPtr UnlitMaterial() {
    engine::Material m;
    m.lit = false;
    m.doubleSided = true;
    return engine::MakeMaterial(m);
}

engine::MeshData SkyBackdrop(const packages::terrain::SkyLook& sky, float width, float height) {
    engine::MeshData out;
    // Rows are fractions of the height: a horizonHeight of 0.5 gives 0, 0.425, 0.5 and 1, three
    // bands with a short blend just under the horizon.
    const float rows[4] = {0.0f, sky.horizonHeight * 0.85f, sky.horizonHeight, 1.0f};
    const engine::Vec4 colours[4] = {sky.bottom, glm::mix(sky.bottom, sky.horizon, 0.7f), sky.horizon,
                                     sky.top};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 2; ++c) {
            engine::Vertex v;
            v.position = {(c - 0.5f) * width, (rows[r] - 0.5f) * height, 0.0f};
            v.normal = {0, 0, -1};
            v.uv = {static_cast<float>(c), rows[r]};
            v.color = colours[r];
            out.vertices.push_back(v);
        }
    }
    for (uint32_t r = 0; r < 3; ++r) {
        // Corners run a, b along the lower row and d, c along the upper one. For r = 1 the
        // triangles are 2, 5, 3 and 2, 4, 5, wound to face -z like the normals.
        uint32_t a = r * 2, b = a + 1, c = a + 3, d = a + 2;
        out.indices.insert(out.indices.end(), {a, c, b, a, d, c});
    }
    return out;
}

} // namespace game
