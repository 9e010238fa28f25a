/*
 * Connects level play to the shell through callbacks that the shell runs later. Filling the main
 * scene creates the LevelController and sets its options; the start slot then copies the player's
 * chosen level and car into that controller and waits for its start routine. A direct level goes
 * through the shell's route as well, started by a small behaviour that waits for the garage.
 */
#include "level/LevelPlay.h"

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "level/GameItems.h"
#include "level/GhostManager.h"
#include "level/LevelBenchmark.h"
#include "level/LevelController.h"
#include "level/RaceScene.h"
#include "shell/RouteController.h"
#include "shell/ShellScenes.h"
#include "shell/ShellSeams.h"
#include "shell/UILoading.h"
#include "shell/UIManager.h"

namespace game {

namespace {

// Picks the level asked for on the command line and starts it once the garage is up.
class DirectLevelStart : public engine::Behaviour {
public:
    explicit DirectLevelStart(LevelAddress a) : address(a) {}
    void Update() override {
        RouteController* route = RouteController::Instance();
        DataManager* data = DataManager::Instance();
        // Polled every frame until both singletons exist and the garage is fully in; starting
        // during a transition is avoided.
        if (done || !route || !data || route->CurrentState() != RouteController::State::Garage ||
            route->TransitionRunning())
            return;
        // Set before the level is looked up, so an unknown address logs one error instead of one
        // per frame.
        done = true;
        if (!data->levels.GetLevel(address.id, address.mode)) {
            engine::Log::Error("[Level] no level " + std::to_string(address.mode) + ":" +
                               std::to_string(address.id));
            return;
        }
        // The choice must be stored before the route starts, because StartSelectedLevel takes its
        // level from DataManager and not from an argument.
        data->SetCurrentMode(address.mode);
        data->_player.currentLevel = address.id;
        route->StartLevel();
    }

private:
    LevelAddress address;
    bool done = false;
};

engine::Routine StartSelectedLevel() {
    LevelController* controller = LevelController::instance();
    DataManager* data = DataManager::Instance();
    if (!controller)
        co_return;
    LevelModel* record = data ? data->CurrentLevel() : nullptr;
    if (record) {
        // Car 1 stands in when no car is selected.
        LevelSelection selection = SelectionFor(*record, data->CurrentCar() ? data->CurrentCar()->ID : 1);
        // A plain pointer to the catalogue's record, not owned here, so the record has to outlive
        // the run that reports to it.
        selection.record = record;
        controller->SetLevel(selection);
    }
    // An unselected level is the controller's to report: it sends the player back.
    engine::Routine run = controller->StartLevel();
    // The loading popup stays up until the controller's start routine has finished.
    co_await run;
    UIManager::HidePopup<UILoading>();
}

} // namespace

void InstallLevelPlay(engine::World& world, const LevelPlayDef& def) {
    ShellSeams& seams = Seams(world);
    // def is captured by value because the callback can run after this function returns, when a
    // defaulted def would already be destroyed.
    seams.AddSceneContent(scenes::Main, "level", [def](engine::Scene& scene) {
        engine::World& world = scene.GetWorld();
        AddLevelSystems(world);
        RegisterLevelContent(world);
        engine::Object* o = scene.CreateObject("LevelController");
        auto* controller = o->AddComponent<LevelController>();
        o->AddComponent<GhostManager>();
        controller->autopilot = def.autopilot;
        controller->screens.backToGarage = [](const std::string& message) {
            engine::Log::Info("[Level] " + message);
            // A run that cannot start may end here with the loading popup still showing, so it is
            // hidden before the garage is prepared.
            UIManager::HidePopup<UILoading>();
            if (RouteController* route = RouteController::Instance())
                route->PrepareGarage();
        };
        if (def.directLevel)
            o->AddComponent<DirectLevelStart>(*def.directLevel);
        if (def.benchmark && def.directLevel) {
            auto* run = o->AddComponent<BenchmarkRun>();
            // The name is mode, then ID: mode 0 and level 7 give "0:7".
            run->levelName =
                std::to_string(def.directLevel->mode) + ":" + std::to_string(def.directLevel->id);
            run->headless = def.headless;
        }
    });
    seams.AddSceneContent(scenes::Race, "level", [](engine::Scene& scene) { BuildRaceScene(scene, false); });
    seams.startLevel = [] { return StartSelectedLevel(); };
    // Looks the controller up on each call, so clearing does nothing while there is none.
    seams.clearBike = [] {
        if (LevelController* controller = LevelController::instance())
            controller->ClearBike();
    };
}

} // namespace game
