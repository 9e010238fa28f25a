#pragma once

#include "data/DataManager.h"

#include <functional>
#include <string>

namespace engine {
class Scene;
class World;
} // namespace engine

namespace game {

inline constexpr const char* ShellMainScene = "0_MainScene";
inline constexpr const char* ShellGarageScene = "1_GarageScene";
inline constexpr const char* ShellRaceScene = "2_RaceScene";

struct ShellDef {
    // The data manager's settings; its catalogues must outlive the world.
    DataManagerDef data;
    // The boot controller's logDebug switch (shell and save-file debug lines).
    bool logDebug = false;
};

// What another part of the game puts into one of the shell's scenes: it runs each time that
// scene is built, after the shell's own objects, with the scene active. The level-play code adds
// the race scene's content this way ("2_RaceScene" is empty otherwise), the garage code the
// garage's. A builder added again under the same key replaces the earlier one.
using SceneContentBuilder = std::function<void(engine::Scene&)>;
void AddSceneContent(const std::string& sceneName, const std::string& key, SceneContentBuilder builder);
void RemoveSceneContent(const std::string& sceneName, const std::string& key);
void ClearSceneContent();

// "0_MainScene" with every persistent controller and the popups, the garage backdrop
// "1_GarageScene" and the race scene "2_RaceScene".
void RegisterShellScenes(engine::World& world, const ShellDef& def);
// The first scene's screen, built into the world's active scene; it loads "0_MainScene" in its place.
void BuildSplashScene(engine::World& world);

} // namespace game
