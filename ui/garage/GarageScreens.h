#pragma once

namespace engine {
class World;
}

namespace game {

// The garage: its 3D scene ("1_GarageScene") and its screens in "0_MainScene" (UIGarage over the
// drag layer UIDragGarage that turns the camera).
void RegisterGarageScreens(engine::World& world);

} // namespace game
