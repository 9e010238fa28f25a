#pragma once

#include "level/LevelAddress.h"

#include <optional>

namespace engine {
class World;
}

namespace game {

struct LevelPlayDef {
    // The autopilot rides every run instead of the player.
    bool autopilot = false;
    // Go straight from the garage into this level once, at start-up.
    std::optional<LevelAddress> directLevel;
    // Times the direct level's run and prints one line (see BenchmarkRun), then quits.
    bool benchmark = false;
    bool headless = false;
};

// Plugs level play into the game's shell: the level controller in "0_MainScene", the course
// builder and HUD in "2_RaceScene", and the shell's start-level and clear-bike slots. The game
// world builder calls it once, before the first frame.
void InstallLevelPlay(engine::World& world, const LevelPlayDef& def = {});

} // namespace game
