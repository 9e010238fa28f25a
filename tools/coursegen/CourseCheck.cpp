// Rides shipped courses with the autopilot, headless, to tune the generator against the real bike:
//   coursecheck [--bike N] [--seconds S] [--index content/courses/index.json] course.json...
// One line per course with its time, then "N passed, M failed". The looping is stood in for by a ring of
// the template's radius that takes the bike only from inside, as the ride tests' loop track does.
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "packages/bike/Autopilot.h"
#include "packages/bike/BikeAndCharacter.h"
#include "packages/bike/BikeLayers.h"
#include "packages/bike/RiderRagdoll.h"
#include "packages/bridge/Bridge25D.h"
#include "packages/terrain/ColliderGenerator2D.h"
#include "packages/terrain/CourseFile.h"
#include "packages/terrain/SplineController.h"
#include "tools/coursegen/CourseGenerator.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using namespace packages;

struct Ring {
    float centreX, baseY;
    engine::Collider* collider;
    bool overTop = false;
};

struct Outcome {
    std::string result = "timeout";
    double seconds = 0.0;
    float x = 0.0f;
};

Outcome Ride(const terrain::TerrainLevelData& data, int bikeId, double limitSeconds) {
    const float radius = game::coursegen::CourseTuning{}.loopRadius;
    engine::World world;
    auto* physics = world.AddSystem<engine::PhysicsSystem>();
    bike::ApplyBikeLayerTable(physics->Physics().Layers());
    terrain::SplineController splines;
    terrain::AddCourseShapes(splines, data);
    terrain::Outline outline = splines.CombinedOutline();
    terrain::ColliderGenerator2D{}.Build(physics->Physics(), outline);
    std::vector<std::unique_ptr<bridge::Bridge25D>> bridges;
    for (const terrain::BridgePoint& b : data.Bridges) {
        auto built = std::make_unique<bridge::Bridge25D>();
        built->localPosition = b.Position;
        built->localRotationEuler = b.Rotation;
        built->localScale = b.Scale;
        built->spline.SetMode2D(true);
        built->spline.AddPoint(b.Pos1).handle2LocalPos = b.Handle2;
        built->spline.AddPoint(b.Pos2).handle1LocalPos = b.Handle1;
        built->Rebuild();
        built->BuildBodies(physics->Physics());
        bridges.push_back(std::move(built));
    }
    std::vector<Ring> rings;
    engine::Vec3 start(0.0f);
    float finishX = 0.0f;
    for (const terrain::SplinePoint& o : data.Objects) {
        if (o.Name == "StartPoint") {
            start = o.Position;
        } else if (o.Name == "FinishPoint") {
            finishX = o.Position.x;
        } else if (o.Name == "Looping") {
            std::vector<engine::Vec2> points;
            for (int i = 0; i < 96; ++i) {
                float a = -1.5707963f + 6.2831853f * static_cast<float>(i) / 96.0f;
                points.push_back(
                    {o.Position.x + radius * std::cos(a), o.Position.y + radius + radius * std::sin(a)});
            }
            engine::BodyDef def;
            def.layer = bike::BikeLayers::Ground;
            engine::Collider* ring = physics->Physics().CreateBody(def)->AddChain(
                points, true, engine::ChainSurface::Hole, engine::ColliderDef{.friction = 0.9f});
            ring->SetCollisionEnabled(false);
            rings.push_back({o.Position.x, o.Position.y, ring});
        }
    }
    bike::BikeAndCharacter* rider =
        bike::SpawnBike(world, bike::LoadBikeConfig(bikeId, engine::Resources::ContentRoot().string()),
                        start + engine::Vec3(0, 1.5f, 0));
    bike::Autopilot pilot(*rider);
    rider->SetInputSource(&pilot);
    const uint16_t ground = bike::BikeLayers::GroundMask();
    const float lowest = outline.Min().y;
    Outcome outcome;
    for (int step = 0; outcome.seconds < limitSeconds; ++step) {
        world.Step(0.02);
        outcome.seconds += 0.02;
        engine::Vec2 p = rider->bike.Chassis()->Position();
        outcome.x = p.x;
        for (Ring& r : rings) {
            // Closed until the bike is at the bottom inside it; open again once it has come round.
            if (std::abs(p.x - r.centreX) < radius && p.y > r.baseY + 1.4f * radius &&
                rider->IsUpsideDown()) {
                r.overTop = true;
            }
            if (p.x > r.centreX + radius + 2.0f) {
                r.overTop = false;
            }
            bool inside = p.x > r.centreX - 1.0f && p.x < r.centreX + radius + 2.0f &&
                          !(p.x > r.centreX + 0.5f * radius && p.y < r.baseY + 1.5f);
            r.collider->SetCollisionEnabled(r.overTop ? p.y >= r.baseY + 0.6f * radius : inside);
        }
        const auto& bones = rider->Rider();
        if (bones.BoneBody(bike::Bone::Head)->IsTouching(ground) ||
            bones.BoneBody(bike::Bone::Torso)->IsTouching(ground)) {
            outcome.result = "crash";
            break;
        }
        if (p.y < lowest - 5.0f) {
            outcome.result = "fell";
            break;
        }
        if (p.x >= finishX) {
            outcome.result = "finish";
            break;
        }
    }
    bridges.clear(); // their bodies live in this world
    return outcome;
}

} // namespace

int main(int argc, char** argv) {
    int bikeId = 1;
    double limit = 180.0;
    std::vector<std::string> files;
    std::string indexPath;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--bike" && i + 1 < argc) {
            bikeId = std::atoi(argv[++i]);
        } else if (arg == "--index" && i + 1 < argc) {
            indexPath = argv[++i];
        } else if (arg == "--seconds" && i + 1 < argc) {
            limit = std::atof(argv[++i]);
        } else if (arg == "--help" || arg.rfind("--", 0) == 0) {
            std::puts("coursecheck [--bike N] [--seconds S] [--index FILE] course.json...\n"
                      "  Rides each course with the autopilot on bike N (default 1) for at most S seconds\n"
                      "  (default 180) and prints the time, then \"N passed, M failed\". With --index, the\n"
                      "  finishing times are written into that course index as AutopilotSeconds.");
            return arg == "--help" ? 0 : 2;
        } else {
            files.push_back(arg);
        }
    }
    nlohmann::json index;
    if (!indexPath.empty()) {
        std::ifstream in(indexPath);
        index = nlohmann::json::parse(in, nullptr, false);
        if (!index.is_array()) {
            std::printf("%s: not a course index\n", indexPath.c_str());
            return 2;
        }
    }
    int passed = 0, failed = 0;
    for (const std::string& file : files) {
        packages::terrain::CourseReadResult read = packages::terrain::LoadCourseFile(file);
        if (!read.Ok()) {
            std::printf("%s: %s\n", file.c_str(), read.error.c_str());
            ++failed;
            continue;
        }
        Outcome o = Ride(*read.data, bikeId, limit);
        bool ok = o.result == "finish";
        (ok ? passed : failed)++;
        std::printf("%-34s %-7s %6.1f s  x %7.1f\n", file.c_str(), o.result.c_str(), o.seconds, o.x);
        for (nlohmann::json& entry : index) {
            std::string listed = entry.value("File", "");
            if (!listed.empty() && file.size() >= listed.size() &&
                file.compare(file.size() - listed.size(), listed.size(), listed) == 0) {
                entry["AutopilotSeconds"] =
                    ok ? nlohmann::json(std::round(o.seconds * 10.0) / 10.0) : nlohmann::json();
            }
        }
        std::fflush(stdout);
    }
    if (!indexPath.empty()) {
        std::ofstream(indexPath) << index.dump(1) << "\n";
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
