#pragma once

#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {
class RectTransform;
class ScrollView;
} // namespace engine

namespace game::ScrollViewFocus {

// The normalized position that puts the item in the middle of the view. An item that is not
// under the view's content has no place in it: the current position is kept.
engine::Vec2 CalculateFocusedScrollPosition(engine::ScrollView& view, engine::RectTransform& item);
// Scrolls there on real time: 1 / speed seconds, eased 1 - (1 - t)^2.
engine::Routine FocusOnItemSmooth(engine::ScrollView& view, engine::RectTransform& item, float speed);
bool IsUnderContent(const engine::ScrollView& view, const engine::RectTransform& item);

} // namespace game::ScrollViewFocus
