#pragma once

// A headless game: the real scenes and controllers of the shell, the real catalogues, saves in a
// temporary folder, silent sound, a manual clock stepped one 1/60 s frame at a time.

#include "data/Catalogues.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/World.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UISystem.h"
#include "shell/RouteController.h"
#include "shell/ShellScenes.h"
#include "shell/ShellSeams.h"
#include "shell/SocialSdk.h"
#include "shell/UIGarage.h"
#include "shell/UILoading.h"
#include "shell/UIManager.h"
#include "tests/platform/TempFolder.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace shelltest {

inline const game::Catalogues& GameCatalogues() {
    static const game::Catalogues catalogues = [] {
        auto loaded = game::LoadCatalogues(std::string(CRESTLINE_CONTENT_DIR) + "/catalogues");
        EXPECT_TRUE(loaded.Ok());
        return loaded.value.value_or(game::Catalogues{});
    }();
    return catalogues;
}

struct ShellWorldDef {
    engine::NetworkReachability network = engine::NetworkReachability::ViaLAN;
    engine::AudioDeviceDef::Kind audio = engine::AudioDeviceDef::Kind::Silent;
    const char* appVersion = "1.0.0";
    // Rendered into this video when given (offscreen screenshots); headless otherwise.
    engine::Video* video = nullptr;
    // The boot controller's debug-log switch, as --verbose sets it.
    bool logDebug = false;
};

class ShellTestWorld {
public:
    static constexpr double Frame = 1.0 / 60.0;

    explicit ShellTestWorld(const ShellWorldDef& def = {}) : settings(folder / "settings.json") {
        game::ResetSeams();
        game::SocialSdk::Reset();
        engine::MainThreadDispatcher::Clear();
        engine::AppInfo::SetVersion(def.appVersion);
        engine::Reachability::SetOverride(def.network);
        world = std::make_unique<engine::World>("Splash");
        world->AddSystem<engine::TweenSystem>();
        engine::AudioDeviceDef audio;
        audio.kind = def.audio;
        world->AddSystem<engine::AudioSystem>(audio);
        ui = world->AddSystem<engine::UISystem>();
        ui->SetScreenSize({1920.0f, 1080.0f});
        if (def.video) {
            render = world->AddSystem<engine::RenderSystem>(*def.video);
            render->SetKeepFrame(true); // screenshot tests read the frame after it was shown
            ui->AttachTo(*render);
            engine::PixelSize size = def.video->WindowSize();
            ui->SetScreenSize(engine::Vec2(size.width, size.height));
        }

        game::ShellDef shell;
        shell.data.catalogues = &GameCatalogues();
        shell.data.saveFolder = folder.Path();
        shell.data.saveName = "test";
        shell.data.settings = &settings;
        shell.data.clock = [] { return game::DateTime::FromUtc(2026, 12, 23, 9, 0, 0); };
        shell.data.seed = 7;
        shell.logDebug = def.logDebug;
        game::RegisterShellScenes(*world, shell);
        loadedSub = world->SceneLoaded.Subscribe([this](const std::string& name) { loads.push_back(name); });
    }
    ~ShellTestWorld() {
        world.reset();
        engine::MainThreadDispatcher::Clear();
        engine::Reachability::SetOverride(std::nullopt);
        engine::AppInfo::ResetToBuild();
        game::ResetSeams();
    }

    // Builds "0_MainScene" as the only scene, as the splash does; its objects exist afterwards but
    // their first frame has not run yet. Main-scene time 0 is the next frame.
    void LoadMainScene() {
        ASSERT_NE(world->LoadSceneAsync(game::ShellMainScene, engine::LoadSceneMode::Single), nullptr);
        while (!route()) {
            Step();
            ASSERT_LT(world->Time().FrameCount(), 10);
        }
        mainStart = world->Time().TimeSinceStart();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world->Step(Frame);
            maxScenes = std::max(maxScenes, world->SceneCount());
        }
    }
    // Game seconds since the main scene's first frame.
    double Since() const { return world->Time().TimeSinceStart() - mainStart; }
    // Steps until the condition holds; false when it did not within limit seconds of game time.
    bool RunUntil(const std::function<bool()>& condition, double limit) {
        const double end = world->Time().TimeSinceStart() + limit;
        while (!condition()) {
            if (world->Time().TimeSinceStart() > end)
                return false;
            Step();
        }
        return true;
    }
    void RunFor(double seconds) {
        const double end = world->Time().TimeSinceStart() + seconds - Frame * 0.5;
        while (world->Time().TimeSinceStart() < end)
            Step();
    }

    game::RouteController* route() const { return game::RouteController::Instance(); }
    game::UIGarage* garage() const { return game::UIManager::GetUI<game::UIGarage>(); }
    game::UILoading* loading() const { return game::UIManager::GetUI<game::UILoading>(); }
    bool GarageShown() const { return garage() && garage()->IsShow(); }
    int LoadsOf(const std::string& name) const {
        return static_cast<int>(std::count(loads.begin(), loads.end(), name));
    }

    test::TempFolder folder;
    engine::Settings settings;
    std::unique_ptr<engine::World> world;
    engine::UISystem* ui = nullptr;
    engine::RenderSystem* render = nullptr;
    std::vector<std::string> loads;
    engine::Subscription loadedSub;
    double mainStart = 0.0;
    int maxScenes = 0;
};

} // namespace shelltest
