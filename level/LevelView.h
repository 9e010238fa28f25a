#pragma once

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
class MeshRenderer;
class Object;
class World;
} // namespace engine

namespace packages::terrain {
struct MeshData;
struct SkyLook;
} // namespace packages::terrain

// Course space has z into the screen with the camera at -z; the renderer is right-handed, so the
// level lives in a mirror of it: x and y as in the course, z flipped. Course numbers (offsets,
// object positions, overview points) go through these once, where they become transforms.
namespace game {

inline engine::Vec3 ToView(const engine::Vec3& course) {
    return {course.x, course.y, -course.z};
}
inline engine::Vec3 FromView(const engine::Vec3& view) {
    return {view.x, view.y, -view.z};
}
// A rotation authored in course space (Euler degrees, z then x then y) as seen in the mirror.
engine::Quat ViewRotation(const engine::Vec3& courseEulerDegrees);
// The course camera with no tilt: looking along course +z, which is view -z.
engine::Quat LevelViewRotation();

// True when the world draws (a render system with a GL context); meshes are only made then, so
// headless runs build the same objects without touching GL.
bool CanDraw(engine::World& world);
engine::MeshPtr MakeMesh(engine::World& world, const engine::MeshData& data);
engine::MeshData ToViewMesh(const packages::terrain::MeshData& course);
// A renderer on object; without GL it holds only the material.
engine::MeshRenderer* AddMesh(engine::Object& object, const engine::MeshData& data,
                              engine::MaterialPtr material);

engine::MaterialPtr LitMaterial(float specular = 0.1f);
engine::MaterialPtr UnlitMaterial();

// A gradient backdrop for the sky, facing -z of its object (put it in front of the camera).
engine::MeshData SkyBackdrop(const packages::terrain::SkyLook& sky, float width, float height);

} // namespace game
