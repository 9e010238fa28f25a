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

float FrontZ(const GroundLook& look) {
    return -std::clamp(look.frontDepth, 0.0f, std::max(look.depth, 0.0f));
}

float BackZ(const GroundLook& look) {
    return look.depth + FrontZ(look);
}

void AddFaces(MeshData& mesh, const GroundPolygon& visual, const GroundLook& look) {
    Triangulation t = Triangulate(visual);
    float front = FrontZ(look);
    float back = BackZ(look);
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

Vec4 Shade(const Vec4& c, float k) {
    return Vec4(glm::clamp(Vec3(c) * k, Vec3(0.0f), Vec3(1.0f)), c.w);
}

void AddWalls(MeshData& ground, MeshData& surface, const VisualContour& c, const GroundLook& look) {
    float front = FrontZ(look);
    float back = BackZ(look);
    size_t n = c.points.size();
    float run = 0.0f;
    // The riding surface is lit at its front edge and settles into its own colour toward the back.
    // Facing the sky it is lit the most, so it is laid down a shade darker than authored.
    Vec4 surfaceFront = Shade(glm::mix(look.surfaceColour, look.lipColour, 0.2f), 0.9f);
    Vec4 surfaceBack = Shade(look.surfaceColour, 0.78f);
    // Across the depth: the front of the surface, the worn line the wheels ride, the back. Strips side
    // by side rather than on top of each other, so nothing fights for depth and the top stays exact.
    struct Strip {
        float z0, z1;
        Vec4 c0, c1;
    };
    float h = look.pathWidth > 0.0f ? std::min(look.pathWidth * 0.5f, std::min(-front, back) * 0.9f) : 0.0f;
    Vec4 path = look.pathColour, pathBack = Shade(look.pathColour, 0.92f);
    float middle = (front + back) * 0.5f;
    Vec4 surfaceMiddle = glm::mix(surfaceFront, surfaceBack, 0.5f);
    const std::vector<Strip> topStrips =
        h > 0.0f ? std::vector<Strip>{{front, -h, surfaceFront, surfaceFront},
                                      {-h, h, path, pathBack},
                                      {h, back, surfaceMiddle, surfaceBack}}
                 : std::vector<Strip>{{front, middle, surfaceFront, surfaceMiddle},
                                      {middle, back, surfaceMiddle, surfaceBack}};
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = c.points[i];
        Vec2 b = c.points[(i + 1) % n];
        float len = glm::length(b - a);
        Vec3 normal(EdgeNormal(a, b), 0.0f);
        bool top = c.surfaceEdge[i];
        float u0 = run * look.uvScale, u1 = (run + len) * look.uvScale;
        auto quad = [&](MeshData& mesh, const Strip& s) {
            float v0 = (s.z0 - front) * look.uvScale, v1 = (s.z1 - front) * look.uvScale;
            uint32_t af = mesh.AddVertex(Vec3(a, s.z0), normal, Vec2(u0, v0), s.c0);
            uint32_t bf = mesh.AddVertex(Vec3(b, s.z0), normal, Vec2(u1, v0), s.c0);
            uint32_t bb = mesh.AddVertex(Vec3(b, s.z1), normal, Vec2(u1, v1), s.c1);
            uint32_t ab = mesh.AddVertex(Vec3(a, s.z1), normal, Vec2(u0, v1), s.c1);
            mesh.AddQuad(af, bf, bb, ab);
        };
        if (top) {
            for (const Strip& s : topStrips) {
                quad(surface, s);
            }
        } else {
            quad(ground, {front, back, look.sideColour, Shade(look.sideColour, 0.8f)});
        }
        run += len;
    }
}

// How far straight down from each point of a contour the ground goes before the outline is crossed
// again (a tunnel, the underside of an overhang, the bottom of the course); shading below the surface
// stops there. Edges are sorted into columns along x, so each point looks only at the few below it.
std::vector<float> SolidBelow(const Contour& points, const GroundPolygon& polygon) {
    std::vector<std::pair<Vec2, Vec2>> edges;
    auto collect = [&](const Contour& c) {
        for (size_t i = 0; i < c.size(); ++i) {
            edges.emplace_back(c[i], c[(i + 1) % c.size()]);
        }
    };
    collect(polygon.outer);
    for (const Contour& h : polygon.holes) {
        collect(h);
    }
    std::vector<float> room(points.size(), 1e9f);
    if (edges.empty() || points.empty()) {
        return room;
    }
    float minX = 1e30f, maxX = -1e30f;
    for (const auto& [a, b] : edges) {
        minX = std::min({minX, a.x, b.x});
        maxX = std::max({maxX, a.x, b.x});
    }
    const float width = 2.0f;
    const auto columns = static_cast<size_t>(std::clamp((maxX - minX) / width + 1.0f, 1.0f, 100000.0f));
    auto column = [&](float x) {
        return std::min(static_cast<size_t>(std::max((x - minX) / width, 0.0f)), columns - 1);
    };
    std::vector<std::vector<uint32_t>> byColumn(columns);
    for (size_t e = 0; e < edges.size(); ++e) {
        auto [a, b] = edges[e];
        for (size_t k = column(std::min(a.x, b.x)); k <= column(std::max(a.x, b.x)); ++k) {
            byColumn[k].push_back(static_cast<uint32_t>(e));
        }
    }
    for (size_t i = 0; i < points.size(); ++i) {
        Vec2 p = points[i];
        if (p.x < minX || p.x > maxX) {
            continue;
        }
        for (uint32_t e : byColumn[column(p.x)]) {
            auto [a, b] = edges[e];
            if ((a.x <= p.x) == (b.x <= p.x)) {
                continue;
            }
            float y = a.y + (b.y - a.y) * (p.x - a.x) / (b.x - a.x);
            float d = p.y - y;
            if (d > 0.02f && d < room[i]) {
                room[i] = d;
            }
        }
    }
    return room;
}

// One layer of the face's shading: a strip that follows the surface edges down the front face from
// depth d0 to d1 below them, coloured c0 at its top and c1 at its bottom, never past solid ground.
struct Layer {
    float d0, d1;
    Vec4 c0, c1;
    float z;            // in front of the face, so layers never fight it (or each other) for depth
    float wobble;       // how much the layer's lower edge waves, in metres
    float teeth = 0.0f; // the lower edge is toothed this deep
    float lean = 0.0f;  // the lower edge stands this much further forward per metre down: a chamfer
                        // that faces up toward the light
};

void AddLayer(MeshData& mesh, const VisualContour& c, const std::vector<float>& below, const Layer& layer,
              const GroundLook& look) {
    size_t n = c.points.size();
    for (size_t i = 0; i < n; ++i) {
        if (!c.surfaceEdge[i]) {
            continue;
        }
        Vec2 a = c.points[i], b = c.points[(i + 1) % n];
        if (glm::length(b - a) < 1e-6f) {
            continue;
        }
        // Facing the camera, tilted up by the lean, along this edge's slope.
        Vec3 along(glm::normalize(b - a), 0.0f);
        Vec3 normal =
            glm::normalize(glm::cross(along.x < 0.0f ? -along : along, Vec3(0.0f, -1.0f, -layer.lean)));
        float room = std::min(below[i], below[(i + 1) % n]) - 0.05f;
        // A toothed layer (grass blades, icing drips) is cut into short steps; a plain one is one quad.
        int steps = layer.teeth > 0.0f ? std::clamp(static_cast<int>(glm::length(b - a) / 0.25f), 1, 400) : 1;
        uint32_t prevTop = 0, prevLow = 0;
        for (int j = 0; j <= steps; ++j) {
            Vec2 p = glm::mix(a, b, static_cast<float>(j) / static_cast<float>(steps));
            float d0 = std::min(layer.d0, room);
            float wave = layer.wobble * Noise(p * 0.5f, look.seed + 7u);
            if (layer.teeth > 0.0f && (i + static_cast<size_t>(j)) % 2 == 1) {
                wave += layer.teeth * (0.75f + 0.25f * Noise(p, look.seed + 11u));
            }
            float d1 = std::min(layer.d1 + wave, room);
            float share = layer.d1 > layer.d0 ? (d1 - layer.d0) / (layer.d1 - layer.d0) : 1.0f;
            Vec4 bottom = glm::mix(layer.c0, layer.c1, std::clamp(share, 0.0f, 1.0f));
            Vec2 top = p - Vec2(0.0f, d0), low = p - Vec2(0.0f, std::max(d1, d0));
            uint32_t t = mesh.AddVertex(Vec3(top, layer.z), normal, top * look.uvScale, layer.c0);
            float forward = layer.lean * (std::max(d1, d0) - d0);
            uint32_t l = mesh.AddVertex(Vec3(low, layer.z - forward), normal, low * look.uvScale, bottom);
            if (j > 0) {
                mesh.AddQuad(prevTop, prevLow, l, t);
            }
            prevTop = t;
            prevLow = l;
        }
    }
}

void AddShading(MeshData& ground, MeshData& surface, const VisualContour& c, const GroundPolygon& polygon,
                const GroundLook& look) {
    const float face = FrontZ(look);
    const float band = look.surfaceWidth;
    const float lip = std::min(0.07f, band * 0.4f);
    const Vec4 shadow = Shade(look.frontColour, 0.55f);
    const std::vector<float> below = SolidBelow(c.points, polygon);
    // The band with its bright lip on top: the line to ride.
    // The lip is a chamfer along the edge, turned up to the light: the brightest line on screen.
    AddLayer(surface, c, below, {0.0f, lip, look.lipColour, look.lipColour, face - 0.008f, 0.0f, 0.0f, 1.0f},
             look);
    AddLayer(surface, c, below,
             {lip, band, look.surfaceEdgeColour, Shade(look.surfaceEdgeColour, 0.85f), face - 0.007f, 0.0f,
              look.bandTeeth},
             look);
    // Strata further down, in front of the topsoil, which starts in shadow under the band and fades
    // into the deep face. Nearest first: the face behind them is then mostly spared by the depth test.
    for (float d : {0.8f, 1.8f, 3.2f}) {
        float depth = band + d;
        AddLayer(ground, c, below,
                 {depth, depth + 0.14f, look.strataColour, look.strataColour, face - 0.005f, 0.1f}, look);
    }
    AddLayer(ground, c, below,
             {band, band + look.topsoilDepth, glm::mix(shadow, look.topsoilColour, 0.35f), look.frontColour,
              face - 0.003f, 0.2f},
             look);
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
        // The shading in front of the face goes first, so the face's pixels under it are never shaded.
        AddShading(ground, surface, outer, visual, look);
        for (const VisualContour& h : holes) {
            AddShading(ground, surface, h, visual, look);
        }
        AddFaces(ground, visual, look);
        AddWalls(ground, surface, outer, look);
        for (const VisualContour& h : holes) {
            AddWalls(ground, surface, h, look);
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
