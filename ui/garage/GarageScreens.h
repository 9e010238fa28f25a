#pragma once

namespace engine {
class World;
}

namespace game {

// The garage screen (UIGarage): the gold, the settings button, the course and DRIVE, in "0_MainScene".
void RegisterGarageScreens(engine::World& world);

} // namespace game
