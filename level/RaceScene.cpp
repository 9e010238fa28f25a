/*
 * Puts a playable race together in three separate steps. AddLevelSystems supplies the engine
 * systems, RegisterLevelContent makes the scene and the item templates known to the world, and
 * BuildRaceScene fills a scene with the level, its camera and a hidden HUD. The first two test
 * before they add, so calling them again adds nothing twice. When a run is asked for, a small
 * starter behaviour launches the level controller's StartLevel routine from its Start.
 */
#include "level/RaceScene.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"
#include "level/GameItems.h"
#include "level/GameSetting.h"
#include "level/Level.h"
#include "level/LevelController.h"
#include "level/LevelRules.h"
#include "level/LevelView.h"
#include "level/UIIngame.h"
#include "packages/bike/BikeLayers.h"
#include "shell/SceneNames.h"

namespace game {

namespace {

// Begins the run once the race scene is up.
class RaceStarter : public engine::Behaviour {
public:
    // The controller is looked up here rather than while the scene is being built. The routine is
    // started on the controller, not on this behaviour.
    void Start() override {
        LevelController* controller = LevelController::instance();
        if (!controller) {
            engine::Log::Warning("[Level] race scene without a level controller: nothing to play");
            return;
        }
        controller->StartRoutine(controller->StartLevel());
    }
};

} // namespace

void BuildRaceScene(engine::Scene& scene, bool startRun) {
    engine::World& world = scene.GetWorld();
    engine::Object* levelObject = scene.CreateObject("Level");
    // The shell's race scene may bring its own camera: the course takes it over rather than
    // drawing the world twice.
    engine::Object* cameraObject = nullptr;
    // Only root objects are looked at, and the loop does not stop at the first match: with several
    // camera roots the last one is taken.
    for (size_t i = 0; i < scene.RootCount(); ++i)
        if (engine::Object* root = scene.Root(i); root != levelObject && root->GetComponent<engine::Camera>())
            cameraObject = root;
    if (cameraObject) {
        cameraObject->SetParent(levelObject, false);
    } else {
        cameraObject = world.CreateObject("Camera", levelObject);
        cameraObject->AddComponent<engine::Camera>();
    }
    // From here on an adopted camera and a new one are treated alike, so the lens, colour,
    // rotation and position an adopted camera came with are overwritten.
    auto* camera = cameraObject->GetComponent<engine::Camera>();
    camera->view.fieldOfView = CameraFieldOfView;
    camera->view.nearPlane = 0.3f;
    camera->view.farPlane = 1500.0f;
    camera->view.clearColor = {0.55f, 0.75f, 0.95f, 1.0f};
    // A few degrees down onto the riding plane.
    cameraObject->SetLocalRotation(LevelViewRotation() *
                                   glm::angleAxis(glm::radians(7.0f), engine::Vec3(1, 0, 0)));
    // Given in course numbers: (0, 2, -5) becomes (0, 2, 5) in the view, two units up and five
    // back from the level object.
    cameraObject->SetLocalPosition(ToView({0.0f, 2.0f, -5.0f}));
    auto* level = levelObject->AddComponent<Level>();
    level->camera = cameraObject;
    if (startRun)
        levelObject->AddComponent<RaceStarter>();

    engine::Object* hud = scene.CreateObject("UIIngame");
    hud->AddComponent<UIIngame>();
    // The HUD waits inactive; UIIngame::Show turns it on.
    hud->SetActive(false);
}

void RegisterLevelContent(engine::World& world) {
    if (!world.GetSystem<AppliedQuality>())
        world.AddSystem<AppliedQuality>();
    if (!world.HasScene(scenes::Race))
        world.RegisterScene(scenes::Race, [](engine::Scene& scene) { BuildRaceScene(scene); });
    // The coin template stands for the whole set: if it is registered, RegisterGameItems is
    // skipped altogether.
    if (!world.GetResources().HasTemplate(GameItemPath("Coin")))
        RegisterGameItems(world.GetResources());
}

// Each flag only permits adding a system. A false flag never removes one that the world already
// has, and a system already present is kept.
void AddLevelSystems(engine::World& world, const LevelSystemsDef& def) {
    if (def.physics) {
        auto* physics = world.GetSystem<engine::PhysicsSystem>();
        if (!physics)
            physics = world.AddSystem<engine::PhysicsSystem>();
        // Also on a physics system someone else added: bikes, ground and triggers need the table.
        packages::bike::ApplyBikeLayerTable(physics->Physics().Layers());
    }
    if (def.tweens && !world.GetSystem<engine::TweenSystem>())
        world.AddSystem<engine::TweenSystem>();
    if (def.input && !world.GetSystem<engine::InputSystem>())
        world.AddSystem<engine::InputSystem>();
    if (def.audio && !world.GetSystem<engine::AudioSystem>())
        world.AddSystem<engine::AudioSystem>();
}

} // namespace game
