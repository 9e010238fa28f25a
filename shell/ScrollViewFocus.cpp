/*
 * Guards the engine's scroll focusing against items outside the view's content, which keep the
 * current position.
 */
#include "shell/ScrollViewFocus.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"

namespace game::ScrollViewFocus {

using namespace engine;

bool IsUnderContent(const ScrollView& view, const RectTransform& item) {
    if (!view.content)
        return false;
    const Object* content = &view.content->GetObject();
    // The walk starts at the parent, so the content does not count as lying under itself.
    for (const Object* o = item.GetObject().Parent(); o; o = o->Parent())
        if (o == content)
            return true;
    return false;
}

Vec2 CalculateFocusedScrollPosition(ScrollView& view, RectTransform& item) {
    if (!IsUnderContent(view, item))
        return view.NormalizedPosition();
    return engine::ScrollViewFocus::CalculateFocusedScrollPosition(view, item);
}

Routine FocusOnItemSmooth(ScrollView& view, RectTransform& item, float speed) {
    // The target is fixed before scrolling starts; layout changes during the scroll are not
    // followed.
    Vec2 target = CalculateFocusedScrollPosition(view, item);
    Routine r = engine::ScrollViewFocus::LerpToScrollPosition(view, target, speed);
    co_await r;
}

} // namespace game::ScrollViewFocus
