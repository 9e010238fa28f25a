#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "level/JX_CameraFollow.h"
#include "packages/terrain/TerrainLevelData.h"
#include "packages/terrain/ThemeFile.h"

#include <string>
#include <vector>

namespace engine {
class Object;
class Rigidbody;
} // namespace engine
namespace packages::terrain {
class ColliderGenerator2D;
class FoliageGenerator;
class MeshGenerator;
class SplineController;
class TerrainGenerator;
} // namespace packages::terrain

namespace game {

class FinishTrigger;

// Builds a course from its description: the ground ("Terrain"), the placed objects ("Objects")
// and the bridges ("Bridges"), dresses it in a theme, and runs the course camera.
class Level : public engine::Behaviour {
public:
    static constexpr float StageWait = 0.2f;
    static constexpr float ZoomTime = 1.0f;
    static constexpr float ZoomDelay = 0.1f;
    static inline const char* FoliageNames[3] = {"Trees", "Bushes", "Grass"};
    // The sky, the far hills and the clouds: the course camera draws this layer as its backdrop.
    static constexpr int BackdropLayer = 20;

    // The themes the course may wear; the first is the fallback. Bridges always wear AUTUMN.
    std::vector<packages::terrain::TerrainTheme> themes;
    engine::Object* camera = nullptr;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

    // Builds the course; the course is loaded when it ends and ready once its meshes are made.
    engine::Routine GenMapRoutine(packages::terrain::TerrainLevelData data);
    // Puts the course in a theme: sky, looping and ground materials, ground meshes and foliage.
    void GenMesh(const std::string& themeName, bool replace);

    bool IsReady() const { return isReady; }
    bool IsLoaded() const { return isLoaded; }
    engine::Object* GetCamera() const { return camera; }
    // The StartPoint's transform (null when the course has none).
    engine::Object* GetBikeSpawnPosition() const { return startPoint; }
    FinishTrigger* GetGoal() const;
    engine::Object* GetFinishPoint() const { return finishPoint; }
    void InitAfterLoad() {}
    void SaveMap() {}

    // Follows the rider's torso; the bike it rides, when given, widens the view during flights.
    void SetupCamera(engine::Rigidbody* torso, const packages::bike::Bike* bike = nullptr);
    JX_CameraFollow& Follow() { return follow; }
    // Glides to the whole-course overview, or back when it is open.
    void ZoomeMap();
    bool IsZoom() const { return isZoom; }
    // How far the view has gone toward the overview: 0 in the follow view, 1 in the overview.
    float OverviewBlend() const { return overviewBlend; }
    // The pin over the bike that shows in the overview (null until the first overview).
    engine::Object* OverviewMarker() const { return marker; }

    const packages::terrain::TerrainLevelData& Data() const { return data; }
    const std::vector<engine::Object*>& Loopings() const { return loopings; }
    const packages::terrain::TerrainTheme* Theme() const { return theme; }
    engine::Object* Sky() const { return sky; }
    // The lowest ground of the course (its outline's bottom), for the fall-out rule.
    float LowestGround() const { return lowestGround; }
    // Names of placed objects that were refused or had no template.
    const std::vector<std::string>& Skipped() const { return skipped; }
    const packages::terrain::TerrainTheme* SkyTheme() const { return skyTheme; }

    // The share of a set's stored plant positions a quality level keeps, spread evenly along the
    // list and always the same ones; any share above zero keeps the first plant.
    static std::vector<engine::Vec3> KeepShare(const std::vector<engine::Vec3>& positions, float share);

private:
    void CreateObjects();
    void CreateBridges();
    void OnMeshes();
    void PlantFoliage(float share, bool replace);
    void BuildFoliageVisuals();
    void ApplySky(const packages::terrain::TerrainTheme& t);
    void BuildBackdrop(const packages::terrain::TerrainTheme& t);
    void UpdateOverviewView();

    packages::terrain::TerrainLevelData data;
    engine::Object* terrain = nullptr;
    engine::Object* objects = nullptr;
    engine::Object* bridges = nullptr;
    engine::Object* startPoint = nullptr;
    engine::Object* finishPoint = nullptr;
    engine::Object* sky = nullptr;
    engine::Object* backdrop = nullptr;
    engine::Object* ground = nullptr;
    engine::Object* foliage = nullptr;
    std::vector<engine::Object*> loopings;
    std::vector<std::string> skipped;
    packages::terrain::SplineController* spline = nullptr;
    packages::terrain::TerrainGenerator* generator = nullptr;
    packages::terrain::ColliderGenerator2D* colliders = nullptr;
    packages::terrain::MeshGenerator* meshes = nullptr;
    packages::terrain::FoliageGenerator* plants = nullptr;
    const packages::terrain::TerrainTheme* theme = nullptr;
    const packages::terrain::TerrainTheme* skyTheme = nullptr;
    engine::Subscription meshSubscription;
    bool isReady = false;
    bool isLoaded = false;
    bool planted = false; // this course's foliage is in, so a new quality level re-plants it
    bool isZoom = false;
    bool following = false;
    float lowestGround = 0.0f;
    JX_CameraFollow follow;
    engine::Vec3 savedPosition{0.0f};
    engine::Quat savedRotation{1, 0, 0, 0};
    engine::Vec2 savedLens{0.0f};
    float overviewBlend = 0.0f;
    engine::Object* marker = nullptr;
};

} // namespace game
