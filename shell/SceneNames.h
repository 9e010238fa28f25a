#pragma once

// The game's scenes, named once.
namespace game::scenes {
// The first scene: the splash screen, which loads the main scene in its place.
inline constexpr const char* Splash = "Splash";
// Every persistent controller and the popups; index 0 once the splash is gone.
inline constexpr const char* Main = "0_MainScene";
// The garage backdrop and the race, one of them loaded beside the main scene at a time.
inline constexpr const char* Garage = "1_GarageScene";
inline constexpr const char* Race = "2_RaceScene";
} // namespace game::scenes
