/*
 * Edits triangle geometry on the CPU and then carries it into GL buffers for drawing. Mesh data is
 * transformed, merged, recoloured or split freely until an upload copies it, after which the GPU
 * mesh holds no reference to it. Upload must come before drawing, since it creates the GL objects,
 * sets the index count and takes the bounds. Uploading, drawing and destroying need the GL context
 * current.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <cstddef>
#include <epoxy/gl.h>
#include <limits>

namespace engine {

void MeshData::Append(const MeshData& other, const glm::mat4& transform) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // The inverse transpose keeps normals perpendicular to their surfaces under non-uniform scale,
    // where the plain matrix would tilt them.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A mirroring transform flips the winding; keep faces pointing out.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    vertices.reserve(vertices.size() + other.vertices.size());
    for (Vertex v : other.vertices) {
        v.position = glm::vec3(transform * glm::vec4(v.position, 1.0f));
        glm::vec3 n = normalMatrix * v.normal;
        float len = glm::length(n);
        v.normal = len > 0.0f ? n / len : v.normal;
        vertices.push_back(v);
    }
    indices.reserve(indices.size() + other.indices.size());
    // Indices move up by the vertex count from before the append. With base 4, triangle 0,1,2
    // becomes 4,5,6, or 4,6,5 when mirrored.
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        indices.push_back(base + other.indices[i]);
        indices.push_back(base + other.indices[mirrored ? i + 2 : i + 1]);
        indices.push_back(base + other.indices[mirrored ? i + 1 : i + 2]);
    }
}

void MeshData::SetColor(const glm::vec4& color) {
    for (Vertex& v : vertices) {
        v.color = color;
    }
}

// Writes three new vertices per triangle, so a quad of 4 vertices and 6 indices comes out with 6
// vertices. A zero-area triangle has no face normal and keeps the normals it had.
MeshData MeshData::FlatShaded() const {
    MeshData out;
    out.vertices.reserve(indices.size());
    out.indices.reserve(indices.size());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vertex a = vertices[indices[i]];
        Vertex b = vertices[indices[i + 1]];
        Vertex c = vertices[indices[i + 2]];
        glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        float len = glm::length(n);
        if (len > 0.0f) {
            n /= len;
            a.normal = b.normal = c.normal = n;
        }
        for (const Vertex& v : {a, b, c}) {
            out.indices.push_back(static_cast<std::uint32_t>(out.vertices.size()));
            out.vertices.push_back(v);
        }
    }
    return out;
}

void MeshData::Bounds(glm::vec3& min, glm::vec3& max) const {
    if (vertices.empty()) {
        min = max = glm::vec3(0.0f);
        return;
    }
    min = glm::vec3(std::numeric_limits<float>::max());
    // Starting from an inverted box lets the first vertex set both corners.
    max = -min;
    for (const Vertex& v : vertices) {
        min = glm::min(min, v.position);
        max = glm::max(max, v.position);
    }
}

Mesh::~Mesh() {
    if (ibo != 0) {
        glDeleteBuffers(1, &ibo);
    }
    if (vbo != 0) {
        glDeleteBuffers(1, &vbo);
    }
    if (vao != 0) {
        glDeleteVertexArrays(1, &vao);
    }
}

void Mesh::Upload(const MeshData& data) {
    if (vao == 0) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        // The vertex array records the attribute layout and the index buffer binding, so this
        // setup runs once. It doesn't record the GL_ARRAY_BUFFER binding, which is why later
        // uploads bind vbo again but not ibo.
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
    } else {
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
    }
    // Capacities count elements and never shrink: after 100 vertices, an upload of 40 overwrites
    // the start, while 120 reallocates.
    if (data.vertices.size() > vertexCapacity) {
        vertexCapacity = data.vertices.size();
        glBufferData(GL_ARRAY_BUFFER, vertexCapacity * sizeof(Vertex), data.vertices.data(), GL_STATIC_DRAW);
    } else if (!data.vertices.empty()) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, data.vertices.size() * sizeof(Vertex), data.vertices.data());
    }
    if (data.indices.size() > indexCapacity) {
        indexCapacity = data.indices.size();
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexCapacity * sizeof(std::uint32_t), data.indices.data(),
                     GL_STATIC_DRAW);
    } else if (!data.indices.empty()) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, data.indices.size() * sizeof(std::uint32_t),
                        data.indices.data());
    }
    // Unbind first, or a later index buffer binding elsewhere would be recorded in this vertex
    // array.
    glBindVertexArray(0);
    indexCount = static_cast<int>(data.indices.size());
    static std::atomic<std::uint64_t> uploads{0};
    // Counting starts at 1, so revision 0 means never uploaded.
    revision = ++uploads;
    data.Bounds(boundsMin, boundsMax);
}

// Leaves the vertex array bound. Shader and material state must already be set.
void Mesh::Draw() const {
    if (indexCount == 0) {
        return;
    }
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
}

} // namespace engine
