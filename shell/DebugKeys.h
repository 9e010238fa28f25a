#pragma once

namespace game {

// Player-facing debug shortcuts (hide the UI, the hidden settings taps) exist only in debug builds,
// or in a release build started with CRESTLINE_DEBUG_KEYS=1.
bool DebugKeysAllowed();

} // namespace game
