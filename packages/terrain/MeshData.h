#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace packages::terrain {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// A plain triangle mesh in course space (x along the course, y up, z into the screen, the camera at -z).
// Triangles are wound so that (b - a) x (c - a), taken with the usual formula, points along the normal;
// a renderer that mirrors z to get a right-handed space reverses the winding along with it.
struct MeshData {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Vec4> colours;
    std::vector<uint32_t> indices;

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    uint32_t AddVertex(const Vec3& position, const Vec3& normal, const Vec2& uv, const Vec4& colour);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // A quad a-b-c-d given counter-clockwise as seen from its front.
    void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    void Append(const MeshData& other);
};

} // namespace packages::terrain
