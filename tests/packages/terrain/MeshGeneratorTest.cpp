/*
 * Checks the ground and surface meshes built from an outline: where their vertices lie, which way
 * their triangles face and how erosion and topsoil shading treat them. Most tests share one
 * outline, a hill with a cave cut into it, because it has a curved top, an inner floor and a roof.
 * GenerateFull returns the ground mesh first and the surface mesh second, and the tests index them
 * by that order. Tests that compare exact areas or shading depths set erosion to 0, since erosion
 * moves the silhouette.
 */
#include "packages/terrain/MeshGenerator.h"

#include "Shapes.h"
#include "packages/terrain/EngineMesh.h"
#include "packages/terrain/SplineController.h"

#include <gtest/gtest.h>

namespace packages::terrain {
namespace {

// The ground spans x 0 to 40 with its bottom at y = -10, and the cave spans x 10 to 30 and y -7 to
// -4. The numbers in the tests below come from these, so they must change together.
Outline GroundWithCave() {
    SplineController controller;
    std::vector<SplinePoint> hill = testing::Corners({{0, -10}, {40, -10}, {40, 0}, {20, 4}, {0, 0}});
    hill[3].HandleType = static_cast<int>(HandleType::Mirrored);
    // A level handle at the crest, pointing on towards the next corner, so the hilltop is curved
    // instead of pointed.
    hill[3].Handle2Pos = {-6, 0, 0};
    controller.AddCurve({0, 0, 0}, BooleanOp::Add, hill, true);
    controller.AddCurve({0, 0, 0}, BooleanOp::Subtract, testing::Box(10, -7, 30, -4), true);
    return controller.CombinedOutline();
}

// The area of the triangles facing that way that lie in the plane z.
float FacingArea(const MeshData& m, const Vec3& facing, float z) {
    float area = 0.0f;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
             c = m.positions[m.indices[i + 2]];
        Vec3 n = glm::cross(b - a, c - a) * 0.5f;
        // The tight tolerance also leaves out the shading that floats just in front of the face,
        // which would otherwise count as extra area.
        bool inPlane = std::fabs(a.z - z) < 1e-5f && std::fabs(b.z - z) < 1e-5f && std::fabs(c.z - z) < 1e-5f;
        if (inPlane && glm::dot(m.normals[m.indices[i]], facing) > 0.99f) {
            // Half the cross product has the triangle's area as its length. Its dot product with
            // the facing is signed, so a triangle wound against its normal lowers the sum instead
            // of hiding in it.
            area += glm::dot(n, facing);
        }
    }
    return area;
}

TEST(MeshGenerator, FrontFaceCoversTheOutlineAndFacesTheCamera) {
    Outline outline = GroundWithCave();
    MeshGenerator generator;
    generator.look.erosion = 0.0f;
    const std::vector<MeshData>& meshes = generator.GenerateFull(outline);
    ASSERT_EQ(meshes.size(), 2u);
    // The front lies frontDepth before z = 0 and the back lies depth behind the front, so the
    // camera looks along positive z.
    const float front = -generator.look.frontDepth, back = generator.look.depth - generator.look.frontDepth;
    EXPECT_NEAR(FacingArea(meshes[0], {0, 0, -1}, front), outline.Area(), 1e-3f * outline.Area());
    EXPECT_NEAR(FacingArea(meshes[0], {0, 0, 1}, back), outline.Area(), 1e-3f * outline.Area());
    // The face's shading lies a hair in front of it, never further.
    for (const MeshData& m : meshes) {
        for (const Vec3& p : m.positions) {
            EXPECT_GE(p.z, front - 0.1f) << m.name;
            EXPECT_LE(p.z, back + 1e-5f) << m.name;
        }
    }
}

TEST(MeshGenerator, TheFacesShadingFollowsTheSurfaceDownButNeverLeavesTheGround) {
    Outline outline = GroundWithCave();
    MeshGenerator generator;
    generator.look.erosion = 0.0f;
    generator.look.topsoilDepth = 6.0f; // deep enough to reach the cave below the hill and the bottom
    const std::vector<MeshData>& meshes = generator.GenerateFull(outline);
    const float face = -generator.look.frontDepth;
    int shading = 0;
    float deepest = 0.0f;
    for (const MeshData& m : meshes) {
        for (const Vec3& p : m.positions) {
            // Vertices on or behind the face belong to the ground itself; only those in front of
            // it are shading.
            if (p.z >= face - 1e-4f) {
                continue;
            }
            ++shading;
            deepest = std::min(deepest, p.y);
            EXPECT_GE(p.y, -10.0f) << "below the course's bottom";
            // Within the cave's width, less 0.5 at each wall, a point above the floor must already
            // be above the roof at -4. Topsoil 6 deep under a surface near 0 would reach about -6,
            // inside the cave, if it were not cut off there.
            if (p.x > 10.5f && p.x < 29.5f && p.y > -7.0f) {
                EXPECT_GE(p.y, -4.0f) << "inside the cave at x " << p.x;
            }
        }
    }
    EXPECT_GT(shading, 0);
    // Starting from the floor at -7, the shading has to pass -8, while the check in the loop stops
    // it at -10.
    EXPECT_LT(deepest, -8.0f) << "from the cave floor the topsoil goes on down";
}

TEST(MeshGenerator, WindingAgreesWithNormalsEverywhere) {
    MeshGenerator generator;
    for (const MeshData& m : generator.GenerateFull(GroundWithCave())) {
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                 c = m.positions[m.indices[i + 2]];
            Vec3 n = glm::cross(b - a, c - a);
            // The cross product of a nearly flat triangle is mostly rounding noise, so its
            // direction says nothing and is not checked.
            if (glm::length(n) > 1e-6f) {
                ASSERT_GT(glm::dot(glm::normalize(n), m.normals[m.indices[i]]), 0.99f)
                    << m.name << " triangle " << i / 3;
            }
        }
    }
}

TEST(MeshGenerator, SurfaceBandCoversUpwardEdgesOnlyAndErosionSparesIt) {
    Outline outline = GroundWithCave();
    MeshGenerator generator;
    generator.look.erosion = 0.5f;
    const std::vector<MeshData>& meshes = generator.GenerateFull(outline);
    const MeshData& surface = meshes[1];
    ASSERT_GT(surface.TriangleCount(), 0u);
    for (size_t i = 0; i < surface.positions.size(); ++i) {
        // Leaves out vertices that face the front or the back; the rest must point up by more than
        // the look's threshold.
        if (std::fabs(surface.normals[i].z) < 0.5f) {
            EXPECT_GT(surface.normals[i].y, generator.look.surfaceNormalY);
        }
    }
    // Walls along the riding surface keep the collider's exact height: the hill's top and the cave floor.
    float top = -1e9f;
    bool caveFloor = false;
    for (const Vec3& p : surface.positions) {
        top = std::max(top, p.y);
        // The cave floor lies at y = -7, and a single vertex at that height shows that the band
        // reaches it.
        caveFloor = caveFloor || std::fabs(p.y + 7.0f) < 1e-4f;
    }
    EXPECT_NEAR(top, outline.Max().y, 1e-4f);
    EXPECT_TRUE(caveFloor);
    // The silhouette below does move.
    bool moved = false;
    for (const Vec3& p : meshes[0].positions) {
        // With erosion some vertex near the bottom must have left y = -10, or the exact heights
        // above would prove nothing.
        moved = moved || (p.y < -9.0f && std::fabs(p.y + 10.0f) > 1e-3f);
    }
    EXPECT_TRUE(moved);
}

TEST(MeshGenerator, RaisesMeshesGeneratedWithEveryMesh) {
    MeshGenerator generator;
    std::vector<std::string> names;
    engine::Subscription s = generator.OnMeshesGenerated.Subscribe([&](const std::vector<MeshData*>& meshes) {
        for (MeshData* m : meshes) {
            names.push_back(m->name);
        }
    });
    generator.GenerateFull(GroundWithCave());
    // Comparing the whole list checks the order too, and a second event would add names and fail.
    EXPECT_EQ(names, (std::vector<std::string>{"Ground", "Surface"}));
}

TEST(MeshGenerator, MirroredForTheRendererTheWindingStillAgreesWithTheNormals) {
    MeshGenerator generator;
    const MeshData& ground = generator.GenerateFull(GroundWithCave())[0];
    // Mirroring one axis reverses the apparent winding, so the corner order must be reversed with
    // it. The unmirrored pass shows that the order is left alone otherwise.
    for (bool mirror : {false, true}) {
        engine::MeshData m = ToEngineMesh(ground, mirror);
        ASSERT_EQ(m.vertices.size(), ground.VertexCount());
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const engine::Vertex& a = m.vertices[m.indices[i]];
            Vec3 n = glm::cross(m.vertices[m.indices[i + 1]].position - a.position,
                                m.vertices[m.indices[i + 2]].position - a.position);
            if (glm::length(n) > 1e-6f) {
                ASSERT_GT(glm::dot(glm::normalize(n), a.normal), 0.99f);
            }
        }
    }
}

TEST(MeshGenerator, EmptyOutlineGivesEmptyMeshes) {
    MeshGenerator generator;
    const std::vector<MeshData>& meshes = generator.GenerateFull(Outline{});
    // Both meshes exist even without ground, so callers may index them without checking the count.
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0].VertexCount() + meshes[1].VertexCount(), 0u);
}

} // namespace
} // namespace packages::terrain
