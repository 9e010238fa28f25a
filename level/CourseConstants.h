#pragma once

// Sizes the game's templates and the course tool must agree on: the tool shapes the ground around
// them and rides its courses with them, so there is one number for each.
namespace game {

// The "Looping" template: a ring of this radius standing on its lowest point.
inline constexpr float LoopingRadius = 7.0f;

// The "DeadZone" template: a hazard this wide and this deep, centred on its position; wider
// hazards are several side by side.
inline constexpr float DeadZoneHalfWidth = 2.5f;
inline constexpr float DeadZoneHalfHeight = 0.5f;

// Half the bike's width and a margin: nothing tall may come nearer the camera than this behind the
// riding plane (course z). The game moves anything nearer back; the course tool refuses it.
inline constexpr float RiderClearance = 0.45f;

} // namespace game
