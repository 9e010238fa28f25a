/*
 * Builds triangle meshes from parallel vertex arrays and an index list. Vertices go in first, and
 * the indices AddVertex returns are then used to form triangles and quads. The four vertex arrays
 * must stay equally long, since one index addresses them all.
 */
#include "packages/terrain/MeshData.h"

namespace packages::terrain {

uint32_t MeshData::AddVertex(const Vec3& position, const Vec3& normal, const Vec2& uv, const Vec4& colour) {
    positions.push_back(position);
    normals.push_back(normal);
    uvs.push_back(uv);
    colours.push_back(colour);
    return static_cast<uint32_t>(positions.size() - 1);
}

void MeshData::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    indices.insert(indices.end(), {a, b, c});
}

void MeshData::AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

// The base is read before the positions grow, so with 10 vertices present, the other mesh's index
// 2 becomes 12.
void MeshData::Append(const MeshData& other) {
    auto base = static_cast<uint32_t>(positions.size());
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    colours.insert(colours.end(), other.colours.begin(), other.colours.end());
    for (uint32_t i : other.indices) {
        indices.push_back(base + i);
    }
}

} // namespace packages::terrain
