/*
 * Checks the meshes and triangulations that MeshBuilder generates, without drawing anything. Most
 * tests build a shape and pass it to ExpectWellFormed, which checks indices, normals and winding;
 * others compare bounds, areas or vertex counts with values worked out by hand. Winding matters
 * throughout, since it decides which side of a triangle is its front.
 */
#include "engine/render/MeshBuilder.h"

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Checks every property a renderer relies on: indices in range, unit normals, triangles wound
// counter-clockwise from the side their normals face, and (for closed convex shapes) facing outwards.
void ExpectWellFormed(const MeshData& m, const std::string& name, bool convexAroundOrigin) {
    ASSERT_FALSE(m.vertices.empty()) << name;
    ASSERT_EQ(m.indices.size() % 3, 0u) << name;
    // Must come before the triangle loop, which uses these indices without checking them. A failed
    // ASSERT leaves only this helper, and the calling test goes on to its next shape.
    for (std::uint32_t i : m.indices) {
        ASSERT_LT(i, m.vertices.size()) << name;
    }
    for (const Vertex& v : m.vertices) {
        ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f) << name;
    }
    glm::vec3 lo;
    glm::vec3 hi;
    m.Bounds(lo, hi);
    // Facing is judged from the middle of the bounding box, so a shape that does not sit on the
    // origin can be checked too.
    const glm::vec3 center = (lo + hi) * 0.5f;
    int inward = 0;
    int against = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Vertex& a = m.vertices[m.indices[t]];
        const Vertex& b = m.vertices[m.indices[t + 1]];
        const Vertex& c = m.vertices[m.indices[t + 2]];
        // The cross product points to the side from which the corners run counter-clockwise, and
        // its length is twice the triangle's area.
        glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // A triangle with practically no area has no direction to test.
        if (glm::length(face) < 1e-9f) {
            continue;
        }
        // Smooth shapes have a different normal at each corner, so the sum stands for the side the
        // triangle should face.
        if (glm::dot(face, a.normal + b.normal + c.normal) <= 0.0f) {
            ++against;
        }
        glm::vec3 mid = (a.position + b.position + c.position) / 3.0f;
        // On a convex shape each face looks away from the centre, so the vector from the centre to
        // the triangle's middle must not oppose the face direction.
        if (convexAroundOrigin && glm::dot(face, mid - center) < 0.0f) {
            ++inward;
        }
    }
    EXPECT_EQ(against, 0) << name << ": triangles wound against their normals";
    EXPECT_EQ(inward, 0) << name << ": triangles facing inwards";
}

TEST(MeshBuilder, EveryShapeIsWellFormed) {
    const glm::vec4 white(1.0f);
    const std::pair<std::string, std::function<MeshData()>> shapes[] = {
        {"box",
         [&] {
             return MeshBuilder::Box({1, 2, 3}, white);
         }},
        {"tapered box",
         [&] {
             return MeshBuilder::TaperedBox({1, 0.5f}, {0.4f, 0.3f}, 0.5f, {0.2f, 0}, white);
         }},
        {"cylinder", [&] { return MeshBuilder::Cylinder(0.5f, 1.0f, 16, white); }},
        {"cone frustum", [&] { return MeshBuilder::Cylinder(0.5f, 1.0f, 16, white, 0.2f); }},
        {"sphere", [&] { return MeshBuilder::Sphere(0.7f, 10, 16, white); }},
        {"capsule", [&] { return MeshBuilder::Capsule(0.2f, 1.0f, 4, 12, white); }},
        {"flat sphere", [&] { return MeshBuilder::Sphere(0.7f, 6, 8, white).FlatShaded(); }},
    };
    for (const auto& [name, make] : shapes) {
        ExpectWellFormed(make(), name, true);
    }
    // Not convex around its centre, but normals and winding must still agree.
    ExpectWellFormed(MeshBuilder::Torus(1.0f, 0.25f, 24, 8, white), "torus", false);
    // The centre of a flat shape lies in its own plane, where the outward test has nothing to say.
    ExpectWellFormed(MeshBuilder::Disc(1.0f, 24, white, white), "disc", false);
    ExpectWellFormed(MeshBuilder::Plane({2, 2}, white), "plane", false);
    ExpectWellFormed(MeshBuilder::Quad({2, 1}, white), "quad", false);
}

TEST(MeshBuilder, ShapesHaveTheAskedSize) {
    struct Case {
        const char* name;
        MeshData mesh;
        glm::vec3 size;
    };
    // Expected sizes follow from the arguments. The torus spans 2 * (1 + 0.25) = 2.5 across and 2
    // * 0.25 = 0.5 in height. The last capsule asks for height 0.2 with radius 0.5, and its two
    // round ends alone need 1.0, so it becomes a sphere of that size.
    const Case cases[] = {
        {"box", MeshBuilder::Box({1, 2, 3}), {1, 2, 3}},
        {"cylinder", MeshBuilder::Cylinder(0.5f, 2.0f, 64), {1, 2, 1}},
        {"torus", MeshBuilder::Torus(1.0f, 0.25f, 64, 16), {2.5f, 0.5f, 2.5f}},
        {"capsule", MeshBuilder::Capsule(0.25f, 1.5f, 8, 64), {0.5f, 1.5f, 0.5f}},
        {"capsule shorter than its width", MeshBuilder::Capsule(0.5f, 0.2f, 8, 64), {1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        glm::vec3 lo;
        glm::vec3 hi;
        c.mesh.Bounds(lo, hi);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(hi[axis] - lo[axis], c.size[axis], 0.01f) << c.name << " axis " << axis;
        }
    }
}

TEST(MeshBuilder, AppendTransformsAndKeepsMirroredFacesOutward) {
    MeshData combined;
    combined.Append(MeshBuilder::Box({1, 1, 1}), glm::translate(glm::mat4(1.0f), {5, 0, 0}));
    combined.Append(MeshBuilder::Box({1, 1, 1}), glm::scale(glm::mat4(1.0f), {-1, 1, 1}));
    // A box has four vertices on each of its six faces, as corners cannot share a normal: 24 per
    // box, 48 for two.
    EXPECT_EQ(combined.vertices.size(), 48u);
    glm::vec3 lo;
    glm::vec3 hi;
    combined.Bounds(lo, hi);
    // Half the unit box beyond the shift of 5.
    EXPECT_NEAR(hi.x, 5.5f, 1e-5f);
    MeshData mirrored;
    // Scaling by -1 on one axis reverses the winding of every triangle, so Append has to turn the
    // index order back. The mirrored box gets a mesh of its own because the outward test assumes a
    // single convex shape around its centre.
    mirrored.Append(MeshBuilder::Box({1, 1, 1}), glm::scale(glm::mat4(1.0f), {-1, 1, 1}));
    ExpectWellFormed(mirrored, "mirrored box", true);
}

TEST(MeshBuilder, TriangulatesConcaveOutlinesOfEitherWinding) {
    // An L-shaped ground piece, and a hill profile with a collinear run along the bottom.
    const std::vector<glm::vec2> shapes[] = {
        {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {2, 2.5f}, {1.5f, 1.2f}, {1, 2}, {0, 1}},
    };
    for (const auto& shape : shapes) {
        // Each outline is tried in both directions, and the triangles must come out
        // counter-clockwise either way.
        for (bool reversed : {false, true}) {
            std::vector<glm::vec2> outline = shape;
            if (reversed) {
                std::reverse(outline.begin(), outline.end());
            }
            std::vector<std::uint32_t> tris;
            ASSERT_TRUE(MeshBuilder::Triangulate(outline, tris));
            float area = 0.0f;
            for (size_t i = 0; i < tris.size(); i += 3) {
                // Indices refer to the outline as it was passed in, so the possibly reversed copy
                // is read here and not the original.
                glm::vec2 a = outline[tris[i]];
                glm::vec2 b = outline[tris[i + 1]];
                glm::vec2 c = outline[tris[i + 2]];
                // Twice the signed area of the triangle, positive when it runs counter-clockwise.
                float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
                EXPECT_GT(cross, 0.0f) << "every triangle counter-clockwise";
                area += cross * 0.5f;
            }
            float expected = 0.0f;
            // The shoelace sum, with j trailing i and starting at the last point so the closing
            // edge is included. The L-shape gives 6, halved to an area of 3, which matches a 2 by
            // 2 square less a 1 by 1 corner.
            for (size_t i = 0, j = shape.size() - 1; i < shape.size(); j = i++) {
                expected += shape[j].x * shape[i].y - shape[i].x * shape[j].y;
            }
            // With every triangle positive, a gap would make the total too small and an overlap
            // too large. The absolute value makes the expected area independent of the outline's
            // direction.
            EXPECT_NEAR(area, std::abs(expected) * 0.5f, 1e-4f);
        }
    }
}

TEST(MeshBuilder, DegenerateOutlinesAreRefusedWithAReason) {
    // No points, two points, and three points on one line: none of them encloses an area.
    const std::vector<glm::vec2> bad[] = {{}, {{0, 0}, {1, 1}}, {{0, 0}, {1, 1}, {2, 2}}};
    for (const auto& outline : bad) {
        MeshBuilder::ExtrudeDef def;
        def.outline = outline;
        MeshBuilder::ExtrudeResult r = MeshBuilder::ExtrudedOutline(def);
        EXPECT_FALSE(r.Ok());
        EXPECT_TRUE(r.mesh.vertices.empty());
    }
}

TEST(MeshBuilder, ExtrusionColoursTheTopBandAndFacesTheCamera) {
    MeshBuilder::ExtrudeDef def;
    def.outline = {{0, 0}, {4, 0}, {4, 1}, {2, 1.5f}, {0, 1}}; // a ground slab with a ridge
    def.depth = 2.0f;
    // Four different colours, so a vertex's colour tells which part of the extrusion it belongs
    // to.
    def.frontColor = {1, 0, 0, 1};
    def.topColor = {0, 1, 0, 1};
    def.sideColor = {0, 0, 1, 1};
    def.backColor = {1, 1, 0, 1};
    MeshBuilder::ExtrudeResult r = MeshBuilder::ExtrudedOutline(def);
    ASSERT_TRUE(r.Ok()) << r.error;
    ExpectWellFormed(r.mesh, "extrusion", true);
    int top = 0;
    for (const Vertex& v : r.mesh.vertices) {
        if (v.color == def.topColor) {
            // The top colour is reserved for edges whose normal points up more steeply than the
            // threshold. For the ridge edge from (4, 1) to (2, 1.5) the normal's y is about 0.97.
            EXPECT_GT(v.normal.y, def.topThreshold);
            ++top;
        }
        if (v.color == def.frontColor) {
            EXPECT_EQ(v.normal, glm::vec3(0, 0, 1));
            EXPECT_EQ(v.position.z, 0.0f);
        }
    }
    // Each edge becomes a quad with four vertices of its own, so two sloping edges give 8.
    EXPECT_EQ(top, 8); // the two upper edges
    // Leaving out the back face must drop its vertices too, not merely its triangles.
    def.backFace = false;
    EXPECT_LT(MeshBuilder::ExtrudedOutline(def).mesh.vertices.size(), r.mesh.vertices.size());
}

} // namespace
} // namespace engine
