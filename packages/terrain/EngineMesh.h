#pragma once

#include "engine/render/Mesh.h"
#include "packages/terrain/MeshData.h"

namespace packages::terrain {

// Course meshes as the renderer takes them. Course space has z into the screen; a renderer that
// works right-handed mirrors z, and a mirror turns every triangle over, so the winding flips with it.
inline engine::MeshData ToEngineMesh(const MeshData& mesh, bool mirrorZ) {
    engine::MeshData out;
    out.vertices.reserve(mesh.positions.size());
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        engine::Vertex v;
        v.position = mesh.positions[i];
        v.normal = mesh.normals[i];
        v.uv = mesh.uvs[i];
        v.color = mesh.colours[i];
        if (mirrorZ) {
            v.position.z = -v.position.z;
            v.normal.z = -v.normal.z;
        }
        out.vertices.push_back(v);
    }
    out.indices = mesh.indices;
    if (mirrorZ) {
        for (size_t i = 0; i + 2 < out.indices.size(); i += 3) {
            std::swap(out.indices[i + 1], out.indices[i + 2]);
        }
    }
    return out;
}

} // namespace packages::terrain
