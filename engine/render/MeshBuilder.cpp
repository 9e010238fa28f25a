/*
 * Generates vertex and index lists for basic solids, flat shapes and extruded outlines. Round
 * solids describe a profile that one shared routine sweeps around the Y axis, then add caps or
 * filter the resulting triangles; boxes and planes are put together from flat quads. Extrusion
 * first triangulates its outline, reuses those triangles for front and back, and then builds walls
 * along the edges. Winding and normals are set together throughout, because a face whose index
 * order disagrees with its normal would be lit from one side and culled from the other. Nothing is
 * kept between calls.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine::MeshBuilder {

namespace {

constexpr float Tau = glm::two_pi<float>();

// Corners run counter-clockwise seen from the front, and the quad must be planar because all four
// share one normal. The vertices are its own, which keeps edges between neighbouring quads sharp.
void AddQuad(MeshData& m, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
             const glm::vec4& color, glm::vec2 uvScale = glm::vec2(1.0f)) {
    glm::vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // The first triangle has no area when two of its corners meet, as on the sides of a box that
    // narrows to a point at the bottom. The second triangle then supplies the normal, and a quad
    // with no area at all gets +Y.
    if (len < 1e-12f) {
        n = glm::cross(c - a, d - a);
        len = glm::length(n);
    }
    n = len > 0.0f ? n / len : glm::vec3(0, 1, 0);
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, {0.0f, 0.0f}, color});
    m.vertices.push_back({b, n, {uvScale.x, 0.0f}, color});
    m.vertices.push_back({c, n, {uvScale.x, uvScale.y}, color});
    m.vertices.push_back({d, n, {0.0f, uvScale.y}, color});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

int Clamp(int v, int lo) {
    return std::max(v, lo);
}

// Lathe: a profile of (radius, y, normal r, normal y) rings swept around Y.
MeshData Lathe(const std::vector<glm::vec4>& profile, int segments, const glm::vec4& color) {
    MeshData m;
    const int rings = static_cast<int>(profile.size());
    for (int r = 0; r < rings; ++r) {
        glm::vec4 p = profile[r];
        // cos(pi/2) is not exactly zero: snap pole rings shut so they do not turn inside out.
        if (p.x < 1e-6f) {
            // Negative radii end up here too, so a torus whose tube is wider than its ring is
            // flattened onto the axis instead of crossing it.
            p.x = 0.0f;
        }
        // The last vertex repeats the position of the first with u = 1 instead of 0. Sharing one
        // vertex would squeeze the whole texture backwards into the final segment.
        for (int s = 0; s <= segments; ++s) {
            float a = Tau * float(s) / float(segments);
            float ca = std::cos(a);
            float sa = std::sin(a);
            Vertex v;
            v.position = {p.x * ca, p.y, p.x * sa};
            // The profile normal need not have unit length, but it must not be zero.
            v.normal = glm::normalize(glm::vec3(p.z * ca, p.w, p.z * sa));
            v.uv = {float(s) / float(segments), float(r) / float(std::max(rings - 1, 1))};
            v.color = color;
            m.vertices.push_back(v);
        }
    }
    // Each ring holds segments + 1 vertices because of the seam. With 8 segments the stride is 9,
    // so ring 1 starts at vertex 9.
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r + 1 < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            std::uint32_t i0 = r * stride + s;
            std::uint32_t i1 = i0 + 1;
            std::uint32_t i2 = i0 + stride;
            std::uint32_t i3 = i2 + 1;
            // Profiles run bottom to top; this winding faces outwards.
            m.indices.insert(m.indices.end(), {i0, i2, i1, i1, i2, i3});
        }
    }
    return m;
}

// Adds a triangle fan with its own centre and rim vertices. Reusing the side's rim would blend the
// two normals and round off the edge.
void AddCap(MeshData& m, float radius, float y, bool up, int segments, const glm::vec4& color) {
    auto center = static_cast<std::uint32_t>(m.vertices.size());
    glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    m.vertices.push_back({{0.0f, y, 0.0f}, n, {0.5f, 0.5f}, color});
    for (int s = 0; s <= segments; ++s) {
        float a = Tau * float(s) / float(segments);
        m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)},
                              n,
                              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)},
                              color});
    }
    for (int s = 0; s < segments; ++s) {
        std::uint32_t a = center + 1 + s;
        std::uint32_t b = a + 1;
        // Angles grow from +X towards +Z, which is clockwise seen from above, so the upward cap
        // takes the later rim vertex first.
        if (up) {
            m.indices.insert(m.indices.end(), {center, b, a});
        } else {
            m.indices.insert(m.indices.end(), {center, a, b});
        }
    }
}

// Shoelace sum: positive for a counter-clockwise outline, negative for a clockwise one. The square
// (0,0), (1,0), (1,1), (0,1) sums to 2 and returns 1. An empty outline gives 0, since the wrapped
// start value of j is never used.
float SignedArea(const std::vector<glm::vec2>& p) {
    double area = 0.0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        area += double(p[j].x) * p[i].y - double(p[i].x) * p[j].y;
    }
    return float(area * 0.5);
}

// Twice the signed area of the triangle: positive when a, b, c turn left, zero when they lie on
// one line.
float Cross(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Needs a counter-clockwise triangle. Points on an edge count as inside.
bool InTriangle(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) {
    return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}

} // namespace

MeshData Box(const glm::vec3& size, const glm::vec4& color) {
    return TaperedBox({size.x, size.z}, {size.x, size.z}, size.y, glm::vec2(0.0f), color);
}

MeshData TaperedBox(const glm::vec2& bottomSize, const glm::vec2& topSize, float height,
                    const glm::vec2& topOffset, const glm::vec4& color) {
    MeshData m;
    const float h = height * 0.5f;
    const glm::vec2 b = bottomSize * 0.5f;
    const glm::vec2 t = topSize * 0.5f;
    const glm::vec2 o = topOffset;
    // Bottom corners 0..3, top corners 4..7, counter-clockwise seen from above.
    const glm::vec3 c[8] = {{-b.x, -h, b.y},
                            {b.x, -h, b.y},
                            {b.x, -h, -b.y},
                            {-b.x, -h, -b.y},
                            {-t.x + o.x, h, t.y + o.y},
                            {t.x + o.x, h, t.y + o.y},
                            {t.x + o.x, h, -t.y + o.y},
                            {-t.x + o.x, h, -t.y + o.y}};
    // Each quad joins two parallel edges, so it stays planar whatever the taper or offset, and one
    // normal per face is exact.
    AddQuad(m, c[4], c[5], c[6], c[7], color); // top
    AddQuad(m, c[3], c[2], c[1], c[0], color); // bottom
    AddQuad(m, c[0], c[1], c[5], c[4], color); // front (+z)
    AddQuad(m, c[1], c[2], c[6], c[5], color); // right
    AddQuad(m, c[2], c[3], c[7], c[6], color); // back
    AddQuad(m, c[3], c[0], c[4], c[7], color); // left
    return m;
}

MeshData Cylinder(float radius, float height, int segments, const glm::vec4& color, float radiusTop,
                  bool caps) {
    // Lathe divides by the segment count, and fewer than three segments enclose no volume.
    segments = Clamp(segments, 3);
    // A negative top radius means the same as the bottom, while zero is a real value and makes a
    // cone.
    const float rt = radiusTop < 0.0f ? radius : radiusTop;
    const float h = height * 0.5f;
    // Side normal tilts with the slope of a frustum.
    glm::vec2 n = glm::normalize(glm::vec2(height, radius - rt));
    // For radius 2, top radius 1 and height 1, the normal is (1, 1) normalized, leaning 45 degrees
    // upwards. A side that narrows towards the bottom leans downwards instead.
    MeshData m = Lathe({{radius, -h, n.x, n.y}, {rt, h, n.x, n.y}}, segments, color);
    if (caps) {
        // A pointed end needs no cap, as its fan would have no area.
        if (rt > 0.0f) {
            AddCap(m, rt, h, true, segments, color);
        }
        if (radius > 0.0f) {
            AddCap(m, radius, -h, false, segments, color);
        }
    }
    return m;
}

MeshData Torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments,
               const glm::vec4& color) {
    majorSegments = Clamp(majorSegments, 3);
    minorSegments = Clamp(minorSegments, 3);
    std::vector<glm::vec4> profile;
    // Start at the inside bottom and go round the tube through the outside, bottom to top as Lathe expects.
    for (int i = 0; i <= minorSegments; ++i) {
        float a = glm::pi<float>() + Tau * float(i) / float(minorSegments);
        float ca = std::cos(a);
        float sa = std::sin(a);
        profile.push_back({majorRadius + minorRadius * ca, minorRadius * sa, ca, sa});
    }
    // The lathe winding assumes y rises along the profile; here it goes down on the inside half,
    // so flip winding per quad by orientation check.
    MeshData m = Lathe(profile, majorSegments, color);
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vertex& a = m.vertices[m.indices[i]];
        const Vertex& b = m.vertices[m.indices[i + 1]];
        const Vertex& c = m.vertices[m.indices[i + 2]];
        glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // The summed corner normals point out of the tube. A triangle facing against them has two
        // corners swapped, while one with zero area gives 0 and stays as it is.
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f) {
            std::swap(m.indices[i + 1], m.indices[i + 2]);
        }
    }
    return m;
}

MeshData Sphere(float radius, int rings, int segments, const glm::vec4& color) {
    // Two bands are the minimum: pole, equator, pole. A single band would join the poles directly
    // and have no surface.
    rings = Clamp(rings, 2);
    segments = Clamp(segments, 3);
    std::vector<glm::vec4> profile;
    for (int r = 0; r <= rings; ++r) {
        float a = -glm::half_pi<float>() + glm::pi<float>() * float(r) / float(rings);
        float ca = std::cos(a);
        float sa = std::sin(a);
        profile.push_back({radius * ca, radius * sa, ca, sa});
    }
    MeshData m = Lathe(profile, segments, color);
    // Drop the slivers at the poles (zero-area triangles).
    std::vector<std::uint32_t> kept;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::vec3& a = m.vertices[m.indices[i]].position;
        const glm::vec3& b = m.vertices[m.indices[i + 1]].position;
        const glm::vec3& c = m.vertices[m.indices[i + 2]].position;
        // The cross product is twice the area, so scaling the limit by the squared radius drops
        // the same triangles at any size. With 2 rings and 3 segments, 6 of the 12 triangles
        // remain. Only indices are filtered; the vertices keep their places.
        if (glm::length(glm::cross(b - a, c - a)) > 1e-10f * radius * radius) {
            kept.insert(kept.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
        }
    }
    m.indices = std::move(kept);
    return m;
}

// Here rings counts the bands of one hemisphere, not of the whole shape.
MeshData Capsule(float radius, float height, int rings, int segments, const glm::vec4& color) {
    rings = Clamp(rings, 1);
    segments = Clamp(segments, 3);
    // Half the length of the straight part. Radius 1 and height 3 give 0.5, with the poles at -1.5
    // and 1.5. Height 1 gives 0, which leaves a sphere of height 2.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    std::vector<glm::vec4> profile;
    for (int r = 0; r <= rings; ++r) {
        float a = -glm::half_pi<float>() + glm::half_pi<float>() * float(r) / float(rings);
        profile.push_back({radius * std::cos(a), -half + radius * std::sin(a), std::cos(a), std::sin(a)});
    }
    // Starts at the equator again, so the band between the two equal rings forms the straight
    // wall. When half is 0 that band has no area and the filter below removes it.
    for (int r = 0; r <= rings; ++r) {
        float a = glm::half_pi<float>() * float(r) / float(rings);
        profile.push_back({radius * std::cos(a), half + radius * std::sin(a), std::cos(a), std::sin(a)});
    }
    MeshData m = Lathe(profile, segments, color);
    std::vector<std::uint32_t> kept;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::vec3& a = m.vertices[m.indices[i]].position;
        const glm::vec3& b = m.vertices[m.indices[i + 1]].position;
        const glm::vec3& c = m.vertices[m.indices[i + 2]].position;
        if (glm::length(glm::cross(b - a, c - a)) > 1e-10f * radius * radius) {
            kept.insert(kept.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
        }
    }
    m.indices = std::move(kept);
    return m;
}

MeshData Plane(const glm::vec2& size, const glm::vec4& color, float uvScale) {
    MeshData m;
    const glm::vec2 h = size * 0.5f;
    // The second size component runs along Z, and v grows towards -Z.
    AddQuad(m, {-h.x, 0, h.y}, {h.x, 0, h.y}, {h.x, 0, -h.y}, {-h.x, 0, -h.y}, color, glm::vec2(uvScale));
    return m;
}

MeshData Quad(const glm::vec2& size, const glm::vec4& color) {
    MeshData m;
    const glm::vec2 h = size * 0.5f;
    const glm::vec3 n(0, 0, 1);
    // Built by hand because AddQuad puts v = 0 on the first two corners, which are the bottom ones
    // here.
    m.vertices = {{{-h.x, -h.y, 0}, n, {0, 1}, color},
                  {{h.x, -h.y, 0}, n, {1, 1}, color},
                  {{h.x, h.y, 0}, n, {1, 0}, color},
                  {{-h.x, h.y, 0}, n, {0, 0}, color}};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

// Wound like an upward cap, but with separate centre and rim colours that blend across the
// triangles.
MeshData Disc(float radius, int segments, const glm::vec4& centerColor, const glm::vec4& rimColor) {
    segments = Clamp(segments, 3);
    MeshData m;
    const glm::vec3 up(0, 1, 0);
    m.vertices.push_back({{0, 0, 0}, up, {0.5f, 0.5f}, centerColor});
    for (int s = 0; s <= segments; ++s) {
        float a = Tau * float(s) / float(segments);
        m.vertices.push_back({{radius * std::cos(a), 0, radius * std::sin(a)},
                              up,
                              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)},
                              rimColor});
    }
    for (int s = 0; s < segments; ++s) {
        // Vertex 0 is the centre and the rim starts at 1. With 8 segments the last triangle is 0,
        // 9, 8, where 9 is the repeated seam vertex.
        m.indices.insert(m.indices.end(), {0u, std::uint32_t(s + 2), std::uint32_t(s + 1)});
    }
    return m;
}

// Repeatedly cuts off a convex corner that no other vertex lies in, until three vertices remain.
// The square 0,1,2,3 yields 3,0,1 and then 1,2,3. Indices is cleared first, so earlier contents
// are lost even on failure.
bool Triangulate(const std::vector<glm::vec2>& outline, std::vector<std::uint32_t>& indices) {
    indices.clear();
    const size_t n = outline.size();
    if (n < 3) {
        return false;
    }
    const float area = SignedArea(outline);
    if (std::abs(area) < 1e-9f) {
        return false;
    }
    std::vector<std::uint32_t> ring(n);
    for (size_t i = 0; i < n; ++i) {
        // A clockwise outline is walked backwards, 3,2,1,0 for four points, so the tests below can
        // assume counter-clockwise order. The stored values still index the caller's outline.
        ring[i] = static_cast<std::uint32_t>(area > 0.0f ? i : n - 1 - i);
    }
    // Ear clipping, O(n^2) for typical outlines; a guard stops it on outlines with no ear left.
    size_t guard = 0;
    while (ring.size() > 3 && guard < 4 * n * n + 16) {
        bool clipped = false;
        const size_t m = ring.size();
        for (size_t i = 0; i < m; ++i) {
            const glm::vec2& a = outline[ring[(i + m - 1) % m]];
            const glm::vec2& b = outline[ring[i]];
            const glm::vec2& c = outline[ring[(i + 1) % m]];
            ++guard;
            // Reflex and flat corners can't be ears.
            if (Cross(a, b, c) <= 0.0f) {
                continue;
            }
            bool inside = false;
            for (size_t k = 0; k < m && !inside; ++k) {
                if (k == i || k == (i + m - 1) % m || k == (i + 1) % m) {
                    continue;
                }
                const glm::vec2& p = outline[ring[k]];
                // InTriangle counts the border as inside, so a repeated point lying on a corner
                // would block the ear if it were not skipped.
                if (p != a && p != b && p != c) {
                    inside = InTriangle(p, a, b, c);
                }
            }
            if (inside) {
                continue;
            }
            indices.insert(indices.end(), {ring[(i + m - 1) % m], ring[i], ring[(i + 1) % m]});
            ring.erase(ring.begin() + static_cast<long>(i));
            clipped = true;
            // The erase makes m and the neighbour positions stale, so the scan starts over on the
            // shorter ring.
            break;
        }
        if (!clipped) {
            // Collinear runs leave no strictly convex ear: drop a flat vertex and go on.
            bool dropped = false;
            for (size_t i = 0; i < m; ++i) {
                const glm::vec2& a = outline[ring[(i + m - 1) % m]];
                const glm::vec2& b = outline[ring[i]];
                const glm::vec2& c = outline[ring[(i + 1) % m]];
                if (std::abs(Cross(a, b, c)) < 1e-9f) {
                    // The area doesn't change, but the vertex may end up in no triangle at all.
                    ring.erase(ring.begin() + static_cast<long>(i));
                    dropped = true;
                    break;
                }
            }
            if (!dropped) {
                indices.clear();
                return false;
            }
        }
    }
    if (ring.size() == 3) {
        const glm::vec2& a = outline[ring[0]];
        const glm::vec2& b = outline[ring[1]];
        const glm::vec2& c = outline[ring[2]];
        // Dropping flat vertices can leave a last triangle without area, which is not emitted.
        if (Cross(a, b, c) > 0.0f) {
            indices.insert(indices.end(), {ring[0], ring[1], ring[2]});
        }
    }
    return !indices.empty();
}

// Builds a solid from z = 0 back to z = -depth, so it is not centred in depth. If the outline
// can't be triangulated, the mesh stays empty and only the error is set.
ExtrudeResult ExtrudedOutline(const ExtrudeDef& def) {
    ExtrudeResult result;
    std::vector<std::uint32_t> tris;
    if (!Triangulate(def.outline, tris)) {
        result.error = "outline of " + std::to_string(def.outline.size()) + " points cannot be triangulated";
        return result;
    }
    MeshData& m = result.mesh;
    const glm::vec3 front(0, 0, 1);
    for (const glm::vec2& p : def.outline) {
        m.vertices.push_back({{p.x, p.y, 0.0f}, front, p * def.uvScale, def.frontColor});
    }
    // Front vertices come first and in outline order, so the triangulation's indices fit without
    // an offset.
    m.indices = tris;
    if (def.backFace) {
        auto base = static_cast<std::uint32_t>(m.vertices.size());
        for (const glm::vec2& p : def.outline) {
            m.vertices.push_back({{p.x, p.y, -def.depth}, -front, p * def.uvScale, def.backColor});
        }
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            // Swapping two corners turns the same triangles to face -Z.
            m.indices.insert(m.indices.end(), {base + tris[i], base + tris[i + 2], base + tris[i + 1]});
        }
    }
    // Walls: outward normal is the edge direction turned clockwise for a counter-clockwise outline.
    const bool ccw = SignedArea(def.outline) > 0.0f;
    const size_t n = def.outline.size();
    float run = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        glm::vec2 a = def.outline[i];
        glm::vec2 b = def.outline[(i + 1) % n];
        glm::vec2 e = b - a;
        float len = glm::length(e);
        // Repeated points make an edge with no direction, and dividing by its length would spoil
        // the normal.
        if (len < 1e-6f) {
            continue;
        }
        glm::vec2 out = ccw ? glm::vec2(e.y, -e.x) / len : glm::vec2(-e.y, e.x) / len;
        // The normal's Y is 1 for a level top and 0 for an upright wall, so a threshold of 0.35
        // takes in slopes up to about 70 degrees from level.
        const glm::vec4& color = out.y > def.topThreshold ? def.topColor : def.sideColor;
        glm::vec3 a0(a, 0.0f);
        glm::vec3 b0(b, 0.0f);
        glm::vec3 a1(a, -def.depth);
        glm::vec3 b1(b, -def.depth);
        auto base = static_cast<std::uint32_t>(m.vertices.size());
        glm::vec3 nrm(out, 0.0f);
        // U follows the distance walked along the outline, so the texture continues from wall to
        // wall. Unit edges at scale 1 cover 0 to 1, then 1 to 2.
        float u0 = run * def.uvScale;
        float u1 = (run + len) * def.uvScale;
        run += len;
        m.vertices.push_back({a0, nrm, {u0, 0.0f}, color});
        m.vertices.push_back({b0, nrm, {u1, 0.0f}, color});
        m.vertices.push_back({b1, nrm, {u1, def.depth * def.uvScale}, color});
        m.vertices.push_back({a1, nrm, {u0, def.depth * def.uvScale}, color});
        // In a clockwise outline the outside lies on the other side of the edge, so the index
        // order reverses along with the normal.
        if (ccw) {
            m.indices.insert(m.indices.end(), {base, base + 3, base + 2, base, base + 2, base + 1});
        } else {
            m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    return result;
}

} // namespace engine::MeshBuilder
