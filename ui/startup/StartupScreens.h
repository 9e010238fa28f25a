#pragma once

namespace engine {
class World;
}

namespace game {

// The start-up and utility screens: the loading screen (UILoading), the language and age popups of
// the first starts, the forced-update screen, the rate popup and the more-games panel, in
// "0_MainScene". Fills the shell's start-up screen slot, the level screens' rate slot and the
// garage's more-games slot, and adds the menu autopilot's rows for these screens.
void RegisterStartupScreens(engine::World& world);
// The first scene's screen, built into the world's active scene; it loads "0_MainScene" in its place.
void BuildSplashScene(engine::World& world);

} // namespace game
