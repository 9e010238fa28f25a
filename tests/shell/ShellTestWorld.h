#pragma once

// A headless game: the game world as the game builds it (every system, the real scenes and
// controllers, level play and the level screens), the real catalogues, saves in a temporary
// folder, silent sound, a manual clock stepped one 1/60 s frame at a time.

#include "app/GameWorld.h"
#include "data/Catalogues.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UISystem.h"
#include "shell/RouteController.h"
#include "shell/ShellScenes.h"
#include "ui/garage/UIGarage.h"
#include "shell/UILoading.h"
#include "shell/UIManager.h"
#include "tests/engine/platform/TempFolder.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace shelltest {

inline const game::Catalogues& GameCatalogues() {
    static const game::Catalogues catalogues = [] {
        auto loaded = game::LoadCatalogues(engine::Resources::ContentRoot() / "catalogues");
        EXPECT_TRUE(loaded.Ok());
        return loaded.value.value_or(game::Catalogues{});
    }();
    return catalogues;
}

struct ShellWorldDef {
    // The garage's welcome popup (a reward screen over the garage a second after it shows).
    bool garageWelcome = false;
    engine::NetworkReachability network = engine::NetworkReachability::ViaLAN;
    engine::AudioDeviceDef::Kind audio = engine::AudioDeviceDef::Kind::Silent;
    const char* appVersion = "1.0.0";
    // Rendered into this video when given (offscreen screenshots); headless otherwise.
    engine::Video* video = nullptr;
    // The boot controller's debug-log switch, as --verbose sets it.
    bool logDebug = false;
    // The language and age popups of a player who has not answered them (off: the boot goes
    // straight on to the garage, as for a player who has).
    bool startupPopups = false;
    // Other catalogues than the shipped ones (they must outlive the world).
    const game::Catalogues* catalogues = nullptr;
    // The splash screen in the first scene, as the game starts (off: the test loads the main scene).
    bool splash = false;
    // Level play and the level screens plugged in as the game does (off: the shell alone, whose
    // race scene then holds only its camera).
    bool level = true;
    game::LevelPlayDef play;
    game::LevelScreensDef screens;
    // The data manager's UTC clock; empty: fixed at 2026-12-23 09:00.
    std::function<game::DateTime()> clock;
    // Remote settings, analytics and attribution (no remote side unless the test gives one).
    game::AnalyticsDef analytics;
    // Advertising (off: the offline services).
    game::AdsDef ads;
};

// The game world as the game builds it (BuildGameWorld), with saves in a temporary folder, a fixed
// clock and seed, and the network and app version the test asks for.
inline game::GameWorldDef TestWorldDef(const ShellWorldDef& def, test::TempFolder& folder,
                                       engine::Settings& settings) {
    game::GameWorldDef world;
    world.video = def.video;
    world.audio.kind = def.audio;
    world.splash = def.splash;
    world.network = def.network;
    world.appVersion = def.appVersion;
    world.shellDef.data.catalogues = def.catalogues ? def.catalogues : &GameCatalogues();
    world.shellDef.data.saveFolder = folder.Path();
    world.shellDef.data.saveName = "test";
    world.shellDef.data.settings = &settings;
    world.shellDef.data.clock =
        def.clock ? def.clock : [] { return game::DateTime::FromUtc(2026, 12, 23, 9, 0, 0); };
    world.shellDef.data.seed = 7;
    world.shellDef.logDebug = def.logDebug;
    world.shellDef.showLanguage = def.startupPopups;
    world.shellDef.showAge = def.startupPopups;
    world.play = def.play;
    world.screens = def.screens;
    world.levelPlay = def.level;
    world.levelScreens = def.level;
    world.analytics = def.analytics;
    world.ads = def.ads;
    return world;
}

class ShellTestWorld {
public:
    static constexpr double Frame = 1.0 / 60.0;

    explicit ShellTestWorld(const ShellWorldDef& def = {}) : settings(folder / "settings.json") {
        world = game::BuildGameWorld(TestWorldDef(def, folder, settings));
        game::Seams(*world).garageWelcome = def.garageWelcome;
        ui = world->GetSystem<engine::UISystem>();
        render = world->GetSystem<engine::RenderSystem>();
        if (render)
            render->SetKeepFrame(true); // screenshot tests read the frame after it was shown
        loadedSub = world->SceneLoaded.Subscribe([this](const std::string& name) { loads.push_back(name); });
    }
    ~ShellTestWorld() { world.reset(); }

    // Builds "0_MainScene" as the only scene, as the splash does; its objects exist afterwards but
    // their first frame has not run yet. Main-scene time 0 is the next frame.
    void LoadMainScene() {
        ASSERT_NE(world->LoadSceneAsync(game::scenes::Main, engine::LoadSceneMode::Single), nullptr);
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
