#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace engine {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

// Geometry on the CPU: what the builders make and what the GPU mesh is uploaded from.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices; // triangles, counter-clockwise from the front

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // Appends another mesh, transformed (normals by the inverse transpose).
    void Append(const MeshData& other, const glm::mat4& transform = glm::mat4(1.0f));
    void SetColor(const glm::vec4& color);
    // Splits shared vertices so each triangle gets its own face normal: the low-poly look.
    MeshData FlatShaded() const;
    void Bounds(glm::vec3& min, glm::vec3& max) const;
};

// The same geometry uploaded to GL buffers. Re-uploading keeps the buffers when they are large enough.
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(const MeshData& data) { Upload(data); }
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    void Upload(const MeshData& data);
    void Draw() const;
    int IndexCount() const { return indexCount; }
    // Different for every upload of every mesh in the process: tells a cached picture of a mesh
    // that it changed, even when a new mesh took the place of an old one in memory.
    std::uint64_t Revision() const { return revision; }
    const glm::vec3& BoundsMin() const { return boundsMin; }
    const glm::vec3& BoundsMax() const { return boundsMax; }

private:
    unsigned vao = 0;
    unsigned vbo = 0;
    unsigned ibo = 0;
    int indexCount = 0;
    std::uint64_t revision = 0;
    size_t vertexCapacity = 0;
    size_t indexCapacity = 0;
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
};

using MeshPtr = std::shared_ptr<Mesh>;

} // namespace engine
