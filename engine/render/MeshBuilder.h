#pragma once

#include "engine/render/Mesh.h"

#include <string>
#include <vector>

namespace engine {

// Procedural meshes, all centred on the origin with +Y up unless noted, in the vertex colour given.
// Faces wind counter-clockwise seen from outside. Round shapes have smooth normals; call
// FlatShaded() on the result for the faceted look.
namespace MeshBuilder {

MeshData Box(const glm::vec3& size, const glm::vec4& color = glm::vec4(1.0f));
// A box whose top face (at +height/2) is topSize (x, z) and bottom face bottomSize; topOffset shifts the
// top face in x/z, which gives wedges such as a fairing or a fuel tank.
MeshData TaperedBox(const glm::vec2& bottomSize, const glm::vec2& topSize, float height,
                    const glm::vec2& topOffset = glm::vec2(0.0f), const glm::vec4& color = glm::vec4(1.0f));
// Axis along Y; radiusTop != radius gives a cone frustum.
MeshData Cylinder(float radius, float height, int segments, const glm::vec4& color = glm::vec4(1.0f),
                  float radiusTop = -1.0f, bool caps = true);
// Ring in the XZ plane around the Y axis.
MeshData Torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments,
               const glm::vec4& color = glm::vec4(1.0f));
MeshData Sphere(float radius, int rings, int segments, const glm::vec4& color = glm::vec4(1.0f));
// Total height along Y including both hemispheres (never less than 2 * radius).
MeshData Capsule(float radius, float height, int rings, int segments,
                 const glm::vec4& color = glm::vec4(1.0f));
// Flat XZ plane facing +Y, UVs 0..uvScale.
MeshData Plane(const glm::vec2& size, const glm::vec4& color = glm::vec4(1.0f), float uvScale = 1.0f);
// Upright quad in the XY plane facing +Z (sprites, flags and signs in the side-view world), UVs 0..1
// with v = 0 at the top like pictures.
MeshData Quad(const glm::vec2& size, const glm::vec4& color = glm::vec4(1.0f));
// Flat disc in the XZ plane facing +Y, with the rim colour at the edge (a soft blob shadow).
MeshData Disc(float radius, int segments, const glm::vec4& centerColor, const glm::vec4& rimColor);

struct ExtrudeDef {
    // A closed outline in the XY plane, either winding, without self-intersections.
    std::vector<glm::vec2> outline;
    float depth = 1.0f; // front face at z = 0 facing +Z, back face at z = -depth
    glm::vec4 frontColor{1.0f};
    glm::vec4 topColor{1.0f};  // side walls facing up (the lighter top band of a ground)
    glm::vec4 sideColor{1.0f}; // the other side walls
    glm::vec4 backColor{1.0f};
    // Walls whose outward normal has a Y component above this count as top band.
    float topThreshold = 0.35f;
    float uvScale = 1.0f; // world units to UV on the front face
    bool backFace = true;
};

struct ExtrudeResult {
    MeshData mesh;
    std::string error;
    bool Ok() const { return error.empty(); }
};

ExtrudeResult ExtrudedOutline(const ExtrudeDef& def);

// Triangulates a simple polygon by ear clipping; indices into the outline, counter-clockwise.
// Returns false when the outline is degenerate (fewer than 3 points, zero area, or no ear found).
bool Triangulate(const std::vector<glm::vec2>& outline, std::vector<std::uint32_t>& indices);

} // namespace MeshBuilder

} // namespace engine
