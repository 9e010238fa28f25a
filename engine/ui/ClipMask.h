#pragma once

#include "engine/ui/UIBehaviour.h"

namespace engine {

// Clips the object's children to its rectangle, for drawing and for pointers alike.
class ClipMask : public UIBehaviour {};

} // namespace engine
