#pragma once

namespace engine {
class World;
}

namespace game {

// The toast (UIToast) in "0_MainScene", in front of every screen.
void RegisterToast(engine::World& world);

} // namespace game
