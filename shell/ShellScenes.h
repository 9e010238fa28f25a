#pragma once

#include "data/DataManager.h"
#include "shell/SceneNames.h"
#include "shell/ShellSeams.h"

namespace engine {
class Object;
class Scene;
class World;
} // namespace engine

namespace game {

struct ShellDef {
    // The data manager's settings; its catalogues must outlive the world.
    DataManagerDef data;
    // The boot controller's logDebug switch (shell and save-file debug lines).
    bool logDebug = false;
    // The boot controller's ShowLanguage and ShowAge: offer the language and age popups while the
    // player has not answered them.
    bool showLanguage = true;
    bool showAge = true;
};

// "0_MainScene" with every persistent controller and the popups, the garage backdrop
// "1_GarageScene" and the race scene "2_RaceScene"; each also runs what the other parts of the
// game added to it (Seams(world).AddSceneContent).
void RegisterShellScenes(engine::World& world, const ShellDef& def);
// A screen-filling canvas on the 1920 x 1080 reference, drawn in sortOrder.
engine::Object* MakeCanvas(engine::World& world, const std::string& name, int sortOrder);

} // namespace game
