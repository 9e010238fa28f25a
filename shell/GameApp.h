#pragma once

#include "app/AppOptions.h"

namespace game {

// The whole game start-up: the world with its video, sound, input, physics, tweens, web and UI,
// the scenes, and the loop. Returns the process exit code.
//   --headless: no window and no sound device; fixed 1/60 s frames as fast as they run.
//   --offscreen: rendered without a window, also on fixed 1/60 s frames (there is no display
//     to keep time with), so screenshots come out the same on every run.
//   otherwise: a window, frames on real time with vsync.
int RunGame(const AppOptions& options);

// The line printed when there is no display and neither --headless nor --offscreen was asked for.
const char* NoDisplayHelp();

} // namespace game
