/*
 * Supplies the ready-made course data and the running world that level tests share. FlatCourse
 * assembles terrain data from Point values, and LevelWorld hands it to a LevelController as a
 * LevelSelection before asking for the race scene. Loading goes on while the world is stepped, so
 * a test builds a LevelWorld, waits with Playing() and only then uses Bike() or Course(), which
 * dereference pointers held by the controller. The controller's screen callbacks feed counters, so
 * a test can see which screens were asked for.
 */
#pragma once

#include "app/GameWorld.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "level/Level.h"
#include "level/LevelController.h"
#include "level/RaceScene.h"
#include "level/UIIngame.h"
#include "packages/bike/BikeAndCharacter.h"
#include "packages/bike/IBikeInput.h"
#include "packages/terrain/TerrainLevelData.h"
#include "shell/SceneNames.h"

#include <functional>
#include <memory>
#include <string>

namespace leveltest {

using packages::terrain::SplinePoint;
using packages::terrain::TerrainLevelData;

// Serves both for outline corners, which stay unnamed, and for placed objects, whose name tells
// the level what to create.
inline SplinePoint Point(int id, float x, float y, std::string name = {}) {
    SplinePoint p;
    p.ID = id;
    p.Name = std::move(name);
    p.Position = {x, y, 0.0f};
    p.HandleType = 2;
    return p;
}

// Flat ground from x -20 to `length` with its top at y 0; the start at x 2, the finish at length - 20,
// a coin hanging at x 15 and a checkpoint at x 25.
inline TerrainLevelData FlatCourse(float length = 80.0f) {
    TerrainLevelData d;
    packages::terrain::SplineShape ground;
    ground.Points = {Point(0, -20, 0), Point(1, length, 0), Point(2, length, -20), Point(3, -20, -20)};
    d.Shapes.push_back(ground);
    d.Objects = {Point(0, 2, 0.5f, "StartPoint"), Point(1, 15, 0.9f, "Coin"), Point(2, 25, 0, "CheckPoint"),
                 Point(3, length - 20, 0, "FinishPoint")};
    // For the default length of 80 this gives (40, 2, -72): centred along the course and further
    // back the longer it is.
    d.CameraZoom = {length * 0.5f, 2, -length * 0.9f};
    d.foliagePos.resize(3);
    d.foliagePos[0].Position = {{10, 0, 1}};
    return d;
}

// Each flag is a held button: it reads as pressed on every poll until the test clears it.
struct Scripted : packages::bike::IBikeInput {
    bool throttle = false, brake = false, cw = false, ccw = false;
    bool SpeedUpPressed() override { return throttle; }
    bool BrakePressed() override { return brake; }
    bool RotateClockwisePressed() override { return cw; }
    bool RotateCounterClockwisePressed() override { return ccw; }
};

// A headless level world from the game world builder, with the persistent level controller and the
// race scene loading one course.
struct LevelWorld {
    std::unique_ptr<engine::World> built = game::BuildGameWorld(game::LevelWorldDef());
    // Bound to *built, so it must stay declared after it; members are initialised in declaration
    // order.
    engine::World& world = *built;
    game::LevelController* controller = nullptr;
    std::string garage; // the latest back-to-garage message
    int timeUpOffers = 0, failScreens = 0, skipOffers = 0, completeScreens = 0;

    explicit LevelWorld(std::function<void(game::LevelController&)> setup = {},
                        std::optional<TerrainLevelData> course = FlatCourse(), int id = 3, int mode = 0) {
        engine::Object* o = world.CreateObject("LevelController");
        controller = o->AddComponent<game::LevelController>();
        // These callbacks capture this, so a LevelWorld must stay where it was constructed.
        controller->screens.backToGarage = [this](const std::string& m) { garage = m; };
        controller->screens.showTimeUp = [this] { ++timeUpOffers; };
        controller->screens.showFail = [this] { ++failScreens; };
        controller->screens.showSkip = [this] { ++skipOffers; };
        controller->screens.showComplete = [this] { ++completeScreens; };
        game::LevelSelection s;
        s.ID = id;
        s.Mode = mode;
        s.BaseTime = 20;
        s.Theme = "FOREST";
        s.data = std::move(course);
        // Passing std::nullopt as the course leaves only a file path in the selection.
        if (!s.data)
            s.TerrainFile = "courses/none.json";
        controller->SetLevel(std::move(s));
        // Runs after the default selection is set and before the scene is requested, so setup may
        // replace the level with its own SetLevel call.
        if (setup)
            setup(*controller);
        world.LoadSceneAsync(game::scenes::Race);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Step(0.02);
    }
    // Steps until pred holds; false after maxFrames.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames = 1000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred())
                return true;
            Step();
        }
        // One last look, so a state reached by the final step still counts.
        return pred();
    }
    bool Playing() {
        return StepUntil([this] { return controller->IsPlay(); }, 300);
    }
    packages::bike::BikeAndCharacter& Bike() { return *controller->bikeAndCharacter; }
    game::Level& Course() { return *controller->level; }
    game::UIIngame* Hud() { return world.FindObjectOfType<game::UIIngame>(true); }
};

} // namespace leveltest
