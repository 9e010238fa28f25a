#pragma once

namespace engine {
class World;
}

namespace game {

// The start-up screens: the loading screen (UILoading) over the garage, in "0_MainScene".
void RegisterStartupScreens(engine::World& world);
// The first scene's screen, built into the world's active scene; it loads "0_MainScene" in its place.
void BuildSplashScene(engine::World& world);

} // namespace game
