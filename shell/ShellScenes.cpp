/*
 * Registers builders for the main, garage and race scenes, which run when the world creates each
 * scene. A builder first makes the shell's own objects, if that scene has some, and then runs the
 * content other parts registered through Seams. The main scene holds the controllers and the popup
 * canvas, while the other two are mostly filled by that added content.
 */
#include "shell/ShellScenes.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "shell/AudioController.h"
#include "shell/ButtonClick.h"
#include "shell/CanvasScale.h"
#include "shell/HideUI.h"
#include "shell/RouteController.h"
#include "shell/SceneHelper.h"
#include "shell/UIInit.h"
#include "shell/UILoading.h"
#include "shell/UILoadingSplash.h"
#include "shell/UIManager.h"
#include "shell/UIToast.h"
#include "shell/VersionInfo.h"

#include <utility>

namespace game {

using namespace engine;

Object* MakeCanvas(World& world, const std::string& name, int sortOrder) {
    Object* canvasObject = world.CreateObject(name);
    canvasObject->AddComponent<RectTransform>();
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->referenceResolution = {1920.0f, 1080.0f};
    canvas->matchWidthOrHeight = 1.0f;
    canvas->sortOrder = sortOrder;
    canvasObject->AddComponent<CanvasScale>();
    return canvasObject;
}

namespace {

void BuildMainScene(World& world, const ShellDef& def) {
    world.CreateObject("DataManager")->AddComponent<DataManager>(def.data);
    world.CreateObject("SceneHelper")->AddComponent<SceneHelper>();
    world.CreateObject("AudioController")->AddComponent<AudioController>();
    world.CreateObject("AudioListener")->AddComponent<AudioListenerTarget>();
    auto* route = world.CreateObject("RouteController")->AddComponent<RouteController>();
    // Set straight after creation because the controller's Start copies logDebug to the save-file
    // helper and begins the boot routine.
    route->logDebug = def.logDebug;
    route->ShowLanguage = def.showLanguage;
    route->ShowAge = def.showAge;

    Object* canvas = MakeCanvas(world, "Canvas", 10);
    canvas->AddComponent<HideUI>();
    // The popup container: every subsystem's screens are built into it (AddScreens), later
    // siblings drawing on top.
    Object* managerObject = world.CreateObject("UIManager", canvas);
    managerObject->AddComponent<RectTransform>()->Stretch();
    Object* popups = world.CreateObject("Popups", managerObject);
    popups->AddComponent<RectTransform>()->Stretch();
    managerObject->AddComponent<UIManager>();
    world.CreateObject("UIInit", canvas)->AddComponent<UIInit>();
}

// The race scene's camera, which the course takes over.
void BuildRaceCamera(World& world) {
    Object* cameraObject = world.CreateObject("Race Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->view.clearColor = {0.38f, 0.6f, 0.85f, 1.0f};
}

} // namespace

void RegisterShellScenes(World& world, const ShellDef& def) {
    World* w = &world;
    Seams(world); // the slots and the content registry are there before the first frame
    // The definition is captured by value, so the caller's copy may go once registration returns.
    // The world is held by pointer and must outlive the builders.
    world.RegisterScene(scenes::Main, [w, def](Scene& scene) {
        BuildMainScene(*w, def);
        // Runs after the shell's objects exist, so added content can find the controllers and put
        // its screens into the popup container.
        Seams(*w).RunSceneContent(scenes::Main, scene);
    });
    world.RegisterScene(scenes::Garage, [w](Scene& scene) {
        Seams(*w).RunSceneContent(scenes::Garage, scene);
    });
    world.RegisterScene(scenes::Race, [w](Scene& scene) {
        // Created before the race content, which expects to find a camera to take over.
        BuildRaceCamera(*w);
        Seams(*w).RunSceneContent(scenes::Race, scene);
    });
}

} // namespace game
