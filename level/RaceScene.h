#pragma once

namespace engine {
class Scene;
class World;
} // namespace engine

namespace game {

// The race scene's contents: the "Level" course builder with its camera and the HUD; with
// startRun, also a starter that asks the level controller to begin the run once the scene is up
// (in the full game the shell starts it).
void BuildRaceScene(engine::Scene& scene, bool startRun = true);
// Registers "2_RaceScene" (when the world has none yet), the "GameItem/" templates and the
// world's applied graphics quality.
void RegisterLevelContent(engine::World& world);

struct LevelSystemsDef {
    bool physics = true;
    bool tweens = true;
    bool input = true;
    bool audio = false;
};
// The systems a level needs that a bare world lacks (physics, tweens, input, sound), added when
// missing; the physics gets the bike's layer table either way.
void AddLevelSystems(engine::World& world, const LevelSystemsDef& def = {});

} // namespace game
