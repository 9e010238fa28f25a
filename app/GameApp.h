#pragma once

#include "app/AppOptions.h"
#include "level/LevelPlay.h"

union SDL_Event;

namespace engine {
class Input;
class RenderSystem;
} // namespace engine

namespace game {

// The whole game start-up: the video, the game world (BuildGameWorld) with level play as play
// asks and the level screens, and the loop. Returns the process exit code.
//   --headless: no window and no sound device; fixed 1/60 s frames as fast as they run.
//   --offscreen: rendered without a window, also on fixed 1/60 s frames (there is no display
//     to keep time with), so screenshots come out the same on every run.
//   otherwise: a window, frames on real time with vsync.
int RunGame(const AppOptions& options, const LevelPlayDef& play = {});

// A window event the display did not take: F3 and the debug overlay's own widgets first, then
// the game's input.
void DispatchInputEvent(const SDL_Event& event, engine::RenderSystem& render, engine::Input& input);

// Whether a window can open here (an X or Wayland display is set). The executable asks this for
// runs that need one (NeedsDisplay) and prints NoDisplayHelp when there is none.
bool HaveDisplay();
// The lines printed when there is no display and neither --headless nor --offscreen was asked for.
const char* NoDisplayHelp();

} // namespace game
