#include "app/GameWorld.h"

#include "ads/AdsSetup.h"
#include "data/Catalogues.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Settings.h"
#include "engine/platform/WebSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Video.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Strings.h"
#include "engine/ui/UISystem.h"
#include "level/GameSetting.h"
#include "level/RaceScene.h"
#include "models/ModelThumbnails.h"
#include "sdk/Services.h"
#include "shell/DebugKeys.h"
#include "shell/GameStatics.h"
#include "shell/SceneNames.h"
#include "shell/ShellSeams.h"
#include "ui/common/DebugPanel.h"
#include "ui/common/ToastScreen.h"
#include "ui/garage/GarageScreens.h"
#include "ui/level/LevelSelectScreens.h"
#include "ui/rewards/RewardScreens.h"
#include "ui/startup/StartupScreens.h"
#include "ui/startup/UILanguage.h"

namespace game {

namespace {

// Held by the world: the shipped catalogues when the definition brought none, and the clean-up
// that puts the statics and the test knobs back once every object is gone (systems go last).
class WorldKeep : public engine::System {
public:
    explicit WorldKeep(bool restoreNetwork, bool restoreVersion)
        : restoreNetwork(restoreNetwork), restoreVersion(restoreVersion) {}
    ~WorldKeep() override {
        ResetGameStatics();
        if (restoreNetwork)
            engine::Reachability::SetOverride(std::nullopt);
        if (restoreVersion)
            engine::AppInfo::ResetToBuild();
    }
    Catalogues catalogues;

private:
    bool restoreNetwork, restoreVersion;
};

} // namespace

std::unique_ptr<engine::World> BuildGameWorld(const GameWorldDef& def) {
    ResetGameStatics();
    if (def.network)
        engine::Reachability::SetOverride(def.network);
    if (!def.appVersion.empty())
        engine::AppInfo::SetVersion(def.appVersion);

    auto world = std::make_unique<engine::World>(def.shell ? scenes::Splash : scenes::Main);
    auto* keep = world->AddSystem<WorldKeep>(def.network.has_value(), !def.appVersion.empty());
    world->AddSystem<sdk::Services>();
    // The player's texts in every language (the shell applies the chosen one).
    engine::Strings::Of(*world).Load(engine::Resources::ContentRoot() / "strings");

    engine::InputSystem* input = def.input ? world->AddSystem<engine::InputSystem>() : nullptr;
    if (def.web)
        world->AddSystem<engine::WebSystem>();
    if (def.physics)
        world->AddSystem<engine::PhysicsSystem>();
    if (def.tweens)
        world->AddSystem<engine::TweenSystem>();
    if (def.sound)
        world->AddSystem<engine::AudioSystem>(def.audio);
    engine::UISystem* ui = nullptr;
    if (def.ui) {
        engine::UISystemDef uiDef;
        uiDef.root = engine::Resources::ContentRoot().parent_path().string();
        ui = world->AddSystem<engine::UISystem>(uiDef);
    }
    engine::Vec2 window = def.screen, drawable = def.screen;
    if (def.video) {
        auto* render = world->AddSystem<engine::RenderSystem>(*def.video);
        if (ui)
            ui->AttachTo(*render);
        engine::PixelSize size = def.video->WindowSize(), pixels = def.video->DrawableSize();
        window = engine::Vec2(size.width, size.height);
        drawable = engine::Vec2(pixels.width, pixels.height);
    }
    if (ui)
        ui->SetScreenSize(window, drawable);
    if (input)
        input->Get().SetScreenSize(window);
    // The bike's layer table on the physics.
    AddLevelSystems(*world, {.physics = def.physics, .tweens = false, .input = false, .audio = false});

    auto chooseQuality = [&def](engine::World& w) {
        GameSetting::SetSessionQuality(w, def.sessionQuality);
        GameSetting::SetAutoChooseQuality(w, def.autoChooseQuality);
    };
    if (!def.shell) {
        RegisterLevelContent(*world);
        chooseQuality(*world);
        return world;
    }

    ShellDef shell = def.shellDef;
    // The debug switch opens free gold and unlock-all: authored data may turn it on only where
    // the debug tools exist.
    shell.data.debugMode = shell.data.debugMode && DebugKeysAllowed();
    if (!shell.data.catalogues) {
        ContentResult<Catalogues> loaded =
            LoadCatalogues((engine::Resources::ContentRoot() / "catalogues").string());
        for (const std::string& error : loaded.errors)
            engine::Log::Error("[GameWorld] " + error);
        keep->catalogues = loaded.value.value_or(Catalogues{});
        shell.data.catalogues = &keep->catalogues;
    }
    // The language the player chose on an earlier start.
    {
        engine::Settings& stored = shell.data.settings ? *shell.data.settings : engine::Settings::Shared();
        ApplyStoredLanguage(*world, stored.GetString(UILanguage::LanguageSetting));
    }
    RegisterShellScenes(*world, shell);
    // Every bike, rider, helmet and wheel pictured once when the garage is first built, behind the
    // loading screen (later starts load the pictures from the disk cache).
    Seams(*world).AddSceneContent(scenes::Garage, "thumbnails", [](engine::Scene& scene) {
        if (ModelThumbnails& thumbnails = ModelThumbnails::Of(scene.GetWorld()); !thumbnails.Built())
            thumbnails.BuildAll();
    });
    InstallAnalyticsServices(*world);
    Seams(*world).AddSceneContent(
        scenes::Main, "analytics",
        [analytics = def.analytics](engine::Scene& scene) { BuildAnalyticsObjects(scene, analytics); });
    // The screens, each subsystem's through the screen kit; later ones draw on top.
    RegisterGarageScreens(*world);
    RegisterRewardScreens(*world, *shell.data.catalogues, {.autopilot = def.screens.autopilot});
    RegisterStartupScreens(*world);
    RegisterToast(*world);
    RegisterLevelContent(*world);
    chooseQuality(*world);
    if (def.levelPlay) {
        InstallLevelPlay(*world, def.play);
    }
    if (def.levelScreens) {
        RegisterLevelScreens(*world, def.screens);
        RegisterLevelSelectScreens(*world);
    }
    RegisterDebugPanel(*world);
    AdsDef ads = def.ads;
    if (!ads.settings)
        ads.settings = shell.data.settings;
    RegisterAds(*world, ads);
    if (def.splash)
        BuildSplashScene(*world);
    return world;
}

} // namespace game
