#pragma once

namespace engine {
class World;
}

namespace game {

// Puts the hidden admin panel (DebugManager) beside the garage screen, in debug builds or when the
// debug keys are switched on; in any other build it does not exist at all. Its level jump starts
// the chosen classic level. The game world builder calls it after the garage's screens.
void RegisterDebugPanel(engine::World& world);

} // namespace game
