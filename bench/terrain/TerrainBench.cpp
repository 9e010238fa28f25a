// Building a course's geometry: the largest shipped course, whole and stage by stage.
#include "engine/core/Resources.h"
#include "engine/physics/PhysicsWorld.h"
#include "packages/bridge/Bridge25D.h"
#include "packages/terrain/ColliderGenerator2D.h"
#include "packages/terrain/CourseFile.h"
#include "packages/terrain/FoliageGenerator.h"
#include "packages/terrain/MeshGenerator.h"
#include "packages/terrain/SplineController.h"
#include "packages/terrain/ThemeFile.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>

namespace {

using namespace packages::terrain;

// The terrain classes take plain string paths, so the content root is turned into one here and
// file names are appended with a slash.
std::string ContentDir() {
    return engine::Resources::ContentRoot().string();
}

// The course picked for the benchmarks, together with the theme it is built with. If no course
// loads, path is empty and data keeps its defaults.
struct Largest {
    std::string path;
    TerrainLevelData data;
    TerrainTheme theme;
};

// The scan runs once, in the initialiser of a function-local static, and later calls return the
// same object. Every benchmark here calls this before its timing loop, so reading the course files
// is not part of any measured time.
const Largest& LargestCourse() {
    static Largest largest = [] {
        Largest l;
        size_t best = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(ContentDir() + "/courses")) {
            // index.json lies among the courses but is not one; anything without a .json extension
            // is skipped too.
            if (entry.path().extension() != ".json" || entry.path().filename() == "index.json") {
                continue;
            }
            CourseReadResult r = LoadCourseFile(entry.path().string());
            // A course that does not load is passed over, so the choice is made among the readable
            // ones.
            if (!r.Ok()) {
                continue;
            }
            // Size is a rough score of build work: one for each spline point, one for each object
            // and 20 for each bridge. A course with 300 points, 40 objects and 3 bridges scores
            // 300 + 40 + 60 = 400.
            size_t size = 0;
            for (const SplineShape& s : r.data->Shapes) {
                size += s.Points.size();
            }
            size += r.data->Objects.size() + r.data->Bridges.size() * 20;
            // The comparison is strict, so on a tie the course met first stays.
            if (size > best) {
                best = size;
                l.path = entry.path().string();
                l.data = *r.data;
            }
        }
        ThemeReadResult themes = LoadThemeFile(ContentDir() + "/themes/themes.json");
        if (themes.Ok()) {
            l.theme = *FindTheme(themes.themes, "AUTUMN");
        }
        std::printf("largest course: %s\n", l.path.c_str());
        return l;
    }();
    return largest;
}

// Builds a fresh controller on each call, so a timed call covers adding the shapes as well as
// merging them into one outline.
Outline Combined(const TerrainLevelData& data) {
    SplineController controller;
    AddCourseShapes(controller, data);
    return controller.CombinedOutline();
}

void BM_CombinedOutline(benchmark::State& state) {
    const Largest& course = LargestCourse();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Combined(course.data));
    }
}
BENCHMARK(BM_CombinedOutline)->Unit(benchmark::kMillisecond);

void BM_GroundChainsInPhysics(benchmark::State& state) {
    // The outline is made once, outside the loop, so that only the collider chains are timed.
    Outline outline = Combined(LargestCourse().data);
    for (auto _ : state) {
        // A new world for each iteration keeps chains from piling up; creating and destroying it
        // counts towards the time.
        engine::PhysicsWorld world;
        benchmark::DoNotOptimize(ColliderGenerator2D{}.Build(world, outline));
    }
}
BENCHMARK(BM_GroundChainsInPhysics)->Unit(benchmark::kMillisecond);

void BM_GroundMeshes(benchmark::State& state) {
    Outline outline = Combined(LargestCourse().data);
    MeshGenerator generator;
    // The look is copied from the theme before timing starts and stays the same for all
    // iterations.
    generator.look = LargestCourse().theme.ground;
    size_t triangles = 0;
    for (auto _ : state) {
        triangles =
            generator.GenerateFull(outline)[0].TriangleCount() + generator.Meshes()[1].TriangleCount();
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_GroundMeshes)->Unit(benchmark::kMillisecond);

void FillFoliage(FoliageGenerator& foliage, const Largest& course, const Outline& outline) {
    // The foliage range is the outline's horizontal extent, so the outline must be complete before
    // this call.
    foliage.SetCourseRange(outline.Min().x, outline.Max().x);
    const char* names[] = {"Trees", "Bushes", "Grass"};
    // Sets are paired by index, and the loop stops at the shortest of the theme's curves, the
    // course's position lists and the three names. Four curves with two position lists give two
    // sets, Trees and Bushes.
    for (size_t i = 0; i < course.theme.curves.size() && i < course.data.foliagePos.size() && i < 3; ++i) {
        FoliageSet set;
        set.name = names[i];
        set.curve = course.theme.curves[i];
        set.settings = course.theme.foliageSettings[i];
        set.positions = course.data.foliagePos[i].Position;
        foliage.sets.push_back(set);
    }
}

void BM_FoliageBatches(benchmark::State& state) {
    const Largest& course = LargestCourse();
    FoliageGenerator foliage;
    FillFoliage(foliage, course, Combined(course.data));
    size_t triangles = 0;
    for (auto _ : state) {
        foliage.GenerateAll(true);
        // Reset on each iteration, so the counter shows the triangles of one build and not a sum
        // over all of them.
        triangles = 0;
        for (const MeshData& m : foliage.BuildMeshes()) {
            triangles += m.TriangleCount();
        }
    }
    state.counters["plants"] = static_cast<double>(foliage.Plants().size());
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_FoliageBatches)->Unit(benchmark::kMillisecond);

// Everything a course build computes: outline, chains in a physics world, ground meshes, foliage
// batches, and the bridges with their bodies and meshes.
void BM_BuildLargestCourse(benchmark::State& state) {
    const Largest& course = LargestCourse();
    size_t bodies = 0;
    for (auto _ : state) {
        // World, outline, meshes, foliage and bridges are all made anew inside the loop; only the
        // course data is shared between iterations.
        engine::PhysicsWorld world;
        Outline outline = Combined(course.data);
        ColliderGenerator2D{}.Build(world, outline);
        MeshGenerator meshes;
        meshes.look = course.theme.ground;
        meshes.GenerateFull(outline);
        FoliageGenerator foliage;
        FillFoliage(foliage, course, outline);
        foliage.GenerateAll(true);
        benchmark::DoNotOptimize(foliage.BuildMeshes());
        // Owning the bridges here keeps each one alive after its turn of the loop, until the
        // bodies have been counted.
        std::vector<std::unique_ptr<packages::bridge::Bridge25D>> bridges;
        for (const BridgePoint& b : course.data.Bridges) {
            auto bridge = std::make_unique<packages::bridge::Bridge25D>();
            bridge->localPosition = b.Position;
            bridge->localRotationEuler = b.Rotation;
            bridge->localScale = b.Scale;
            bridge->spline.SetMode2D(true);
            // The curve between the two points is shaped by the handles that face each other: the
            // second handle of the first point and the first handle of the second. That is why
            // Pos1 goes with Handle2 and Pos2 with Handle1. Each returned point is used at once,
            // before another is added.
            bridge->spline.AddPoint(b.Pos1).handle2LocalPos = b.Handle2;
            bridge->spline.AddPoint(b.Pos2).handle1LocalPos = b.Handle1;
            bridge->partTemplate = course.theme.bridgePart;
            bridge->edgePartTemplate = course.theme.bridgeEdgePart;
            // Placement, spline and part templates are all set by now; bodies and mesh are made
            // after the rebuild.
            bridge->Rebuild();
            bridge->BuildBodies(world);
            benchmark::DoNotOptimize(bridge->BuildMesh());
            bridges.push_back(std::move(bridge));
        }
        // Read while the bridges still exist, so their bodies are in the count along with the
        // ground's.
        bodies = world.BodyCount();
        bridges.clear(); // before the world they live in
    }
    state.counters["bodies"] = static_cast<double>(bodies);
}
BENCHMARK(BM_BuildLargestCourse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
