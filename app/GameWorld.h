#pragma once

#include "analytics/AnalyticsSetup.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Math.h"
#include "engine/platform/Reachability.h"
#include "level/LevelPlay.h"
#include "shell/ShellScenes.h"
#include "ui/level/LevelScreens.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {
class Video;
class World;
} // namespace engine

namespace game {

// Everything that makes up one game world, with the game's own choices as defaults. The game, the
// tests, the benchmarks and the tools all build their worlds from one of these (BuildGameWorld).
struct GameWorldDef {
    // Drawn into this video (a window or offscreen); null: nothing is drawn (headless).
    engine::Video* video = nullptr;
    // The UI's and the input's screen size when nothing is drawn.
    engine::Vec2 screen{1920.0f, 1080.0f};
    // Silent unless asked otherwise: tests and tools make no sound.
    engine::AudioDeviceDef audio = [] {
        engine::AudioDeviceDef silent;
        silent.kind = engine::AudioDeviceDef::Kind::Silent;
        return silent;
    }();

    // The systems, in the order the game steps them: input, web, physics (with the bike's layer
    // table), tweens, audio, UI, rendering (only with a video).
    bool input = true;
    bool web = true;
    bool physics = true;
    bool tweens = true;
    bool sound = true;
    bool ui = true;

    // The whole game: the shell's scenes with level play and the level screens plugged in. Off: a
    // level world, "0_MainScene" first with nothing in it, the race scene and the "GameItem/"
    // templates registered; the caller adds its own level controller.
    bool shell = true;
    // The splash screen in the first scene, which loads "0_MainScene" in its place (the game).
    // Off: the caller loads "0_MainScene" itself.
    bool splash = true;
    // The data manager's and the boot controller's settings. Without catalogues the world loads
    // the shipped ones and keeps them.
    ShellDef shellDef;
    // Level play plugged into the shell (off: the shell alone, its race scene holding only its
    // camera), and the level screens.
    bool levelPlay = true;
    LevelPlayDef play;
    bool levelScreens = true;
    LevelScreensDef screens;
    // Remote settings, analytics and attribution (with the shell).
    AnalyticsDef analytics;

    // The graphics quality of this run only (0..3, the command line's --quality; -1: the stored one),
    // and whether the first start on a machine measures which level holds 60 fps.
    int sessionQuality = -1;
    bool autoChooseQuality = false;

    // Knobs for tests and tools, put back when the world goes: the network the game sees and the
    // app version it reports.
    std::optional<engine::NetworkReachability> network;
    std::string appVersion;
};

// The definition of a level world (shell off), for the level tools, tests and benchmarks.
inline GameWorldDef LevelWorldDef() {
    GameWorldDef def;
    def.shell = false;
    return def;
}

// Builds the world: resets the game's statics (ResetGameStatics, again once the world is gone),
// adds the systems and the world's services (sdk::Services, the shell's and the level screens'
// slots) and registers the scenes. The world's first frame has not run yet.
std::unique_ptr<engine::World> BuildGameWorld(const GameWorldDef& def = {});

} // namespace game
