#include "packages/terrain/MeshGenerator.h"

#include "engine/core/Object.h"
#include "packages/terrain/TerrainGenerator.h"
#include "packages/terrain/Triangulator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace packages::terrain {

namespace {

Vec2 EdgeNormal(Vec2 a, Vec2 b) {
    Vec2 d = b - a;
    float len = glm::length(d);
    return len > 0.0f ? Vec2(d.y, -d.x) / len : Vec2(0.0f, 1.0f);
}

// Deterministic noise in [-1, 1] from a position, so a course always erodes the same way.
float Noise(Vec2 p, unsigned seed) {
    auto xi = static_cast<uint32_t>(static_cast<int32_t>(std::lround(p.x * 16.0f)));
    auto yi = static_cast<uint32_t>(static_cast<int32_t>(std::lround(p.y * 16.0f)));
    uint32_t h = xi * 0x8da6b343u ^ yi * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 32767.5f - 1.0f;
}

struct VisualContour {
    Contour points;
    std::vector<bool> surfaceEdge; // edge i runs from point i to point i+1
};

VisualContour Prepare(const Contour& source, const GroundLook& look) {
    VisualContour v;
    size_t n = source.size();
    v.points = source;
    v.surfaceEdge.resize(n);
    for (size_t i = 0; i < n; ++i) {
        v.surfaceEdge[i] = EdgeNormal(source[i], source[(i + 1) % n]).y > look.surfaceNormalY;
    }
    if (look.erosion <= 0.0f) {
        return v;
    }
    for (size_t i = 0; i < n; ++i) {
        size_t prev = (i + n - 1) % n;
        if (v.surfaceEdge[i] || v.surfaceEdge[prev]) {
            continue;
        }
        Vec2 normal = EdgeNormal(source[prev], source[i]) + EdgeNormal(source[i], source[(i + 1) % n]);
        float len = glm::length(normal);
        if (len < 1e-4f) {
            continue;
        }
        // Never push a point further than a third of its shorter edge, so the silhouette cannot fold.
        float room =
            std::min(glm::length(source[i] - source[prev]), glm::length(source[(i + 1) % n] - source[i]));
        float amount = std::min(look.erosion, room / 3.0f) * Noise(source[i], look.seed);
        v.points[i] = source[i] + normal / len * amount;
    }
    return v;
}

void AddFaces(MeshData& mesh, const GroundPolygon& visual, const GroundLook& look) {
    Triangulation t = Triangulate(visual);
    float front = -look.depth * 0.5f;
    float back = look.depth * 0.5f;
    auto frontBase = static_cast<uint32_t>(mesh.positions.size());
    for (const Vec2& v : t.vertices) {
        mesh.AddVertex(Vec3(v, front), Vec3(0, 0, -1), v * look.uvScale, look.frontColour);
    }
    auto backBase = static_cast<uint32_t>(mesh.positions.size());
    for (const Vec2& v : t.vertices) {
        mesh.AddVertex(Vec3(v, back), Vec3(0, 0, 1), v * look.uvScale, look.sideColour);
    }
    for (size_t i = 0; i + 2 < t.indices.size(); i += 3) {
        uint32_t a = t.indices[i], b = t.indices[i + 1], c = t.indices[i + 2];
        mesh.AddTriangle(frontBase + a, frontBase + c, frontBase + b);
        mesh.AddTriangle(backBase + a, backBase + b, backBase + c);
    }
}

void AddWalls(MeshData& ground, MeshData& surface, const VisualContour& c, const GroundLook& look) {
    float front = -look.depth * 0.5f;
    float back = look.depth * 0.5f;
    size_t n = c.points.size();
    float run = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = c.points[i];
        Vec2 b = c.points[(i + 1) % n];
        float len = glm::length(b - a);
        Vec3 normal(EdgeNormal(a, b), 0.0f);
        MeshData& mesh = c.surfaceEdge[i] ? surface : ground;
        Vec4 colour = c.surfaceEdge[i] ? look.surfaceColour : look.sideColour;
        float u0 = run * look.uvScale, u1 = (run + len) * look.uvScale;
        float v1 = look.depth * look.uvScale;
        uint32_t af = mesh.AddVertex(Vec3(a, front), normal, Vec2(u0, 0), colour);
        uint32_t bf = mesh.AddVertex(Vec3(b, front), normal, Vec2(u1, 0), colour);
        uint32_t bb = mesh.AddVertex(Vec3(b, back), normal, Vec2(u1, v1), colour);
        uint32_t ab = mesh.AddVertex(Vec3(a, back), normal, Vec2(u0, v1), colour);
        mesh.AddQuad(af, bf, bb, ab);
        run += len;
    }
}

void AddSurfaceStrip(MeshData& surface, const VisualContour& c, const GroundLook& look) {
    // Just in front of the face so the strip never fights it for depth.
    float z = -look.depth * 0.5f - 0.005f;
    Vec2 down(0.0f, -look.surfaceWidth);
    size_t n = c.points.size();
    for (size_t i = 0; i < n; ++i) {
        if (!c.surfaceEdge[i]) {
            continue;
        }
        Vec2 a = c.points[i];
        Vec2 b = c.points[(i + 1) % n];
        Vec3 normal(0, 0, -1);
        uint32_t ia = surface.AddVertex(Vec3(a, z), normal, a * look.uvScale, look.surfaceEdgeColour);
        uint32_t ib = surface.AddVertex(Vec3(b, z), normal, b * look.uvScale, look.surfaceEdgeColour);
        uint32_t ibd =
            surface.AddVertex(Vec3(b + down, z), normal, (b + down) * look.uvScale, look.surfaceEdgeColour);
        uint32_t iad =
            surface.AddVertex(Vec3(a + down, z), normal, (a + down) * look.uvScale, look.surfaceEdgeColour);
        surface.AddQuad(ia, iad, ibd, ib);
    }
}

} // namespace

const std::vector<MeshData>& MeshGenerator::GenerateFull(const Outline& outline) {
    meshes.assign(2, MeshData{});
    MeshData& ground = meshes[0];
    MeshData& surface = meshes[1];
    ground.name = "Ground";
    surface.name = "Surface";
    for (const GroundPolygon& polygon : outline.polygons) {
        GroundPolygon visual;
        VisualContour outer = Prepare(polygon.outer, look);
        visual.outer = outer.points;
        std::vector<VisualContour> holes;
        for (const Contour& h : polygon.holes) {
            holes.push_back(Prepare(h, look));
            visual.holes.push_back(holes.back().points);
        }
        AddFaces(ground, visual, look);
        AddWalls(ground, surface, outer, look);
        AddSurfaceStrip(surface, outer, look);
        for (const VisualContour& h : holes) {
            AddWalls(ground, surface, h, look);
            AddSurfaceStrip(surface, h, look);
        }
    }
    std::vector<MeshData*> generated;
    for (MeshData& m : meshes) {
        generated.push_back(&m);
    }
    OnMeshesGenerated.Raise(generated);
    return meshes;
}

const std::vector<MeshData>& MeshGenerator::GenerateFull() {
    return GenerateFull(GroundOf(GetObject()));
}

} // namespace packages::terrain
