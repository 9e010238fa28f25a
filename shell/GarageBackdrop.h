#pragma once

namespace engine {
class World;
}

namespace game {

// The garage scene's backdrop: the camera, the showroom and the turning stand with a stylised
// bike until the garage shows the player's own.
void BuildGarageBackdrop(engine::World& world);

} // namespace game
