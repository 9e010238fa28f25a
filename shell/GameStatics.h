#pragma once

namespace game {

// The statics the game keeps by design: each persistent controller's Instance (released by the
// controller itself when its object goes), the popup manager's popup list, the main-thread
// dispatcher's queue, the scene loader's loaded flag, the save files' debug switch and the social
// network stand-in. Puts them all back as at start-up, in one call; the game world builder calls it
// when a world is built and again once it is gone, so every world starts clean.
void ResetGameStatics();

} // namespace game
