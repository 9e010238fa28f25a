/*
 * Lays out, hit-tests and paints one canvas's tree with three separate recursive walks over the
 * same children. Layout comes first: it sets the scale, the size and the rectangles that the other
 * two walks read. All three stop at inactive objects and at nested enabled canvases. Painting goes
 * parent first and siblings in order, while hit testing goes the opposite way, so the first hit is
 * the graphic drawn on top. Fade and clip state travel down in the paint context and are undone on
 * the way back up.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Canvas::OnEnable() {
    if (auto* ui = GetWorld().GetSystem<UISystem>())
        ui->Register(this);
}

void Canvas::OnDisable() {
    if (auto* ui = GetWorld().GetSystem<UISystem>()) {
        ui->Unregister(this);
        ui->ReleaseSubtree(GetObject()); // nothing on a canvas that is not drawn keeps a pointer
    }
}

float Canvas::ScaleFactor(Vec2 screen, Vec2 reference, float match) {
    // The negated comparisons also catch NaN, which would pass a plain "<= 0" test. The fallback
    // of 1 keeps later divisions by the scale valid.
    if (!(screen.x > 0.0f) || !(screen.y > 0.0f) || !(reference.x > 0.0f) || !(reference.y > 0.0f))
        return 1.0f;
    match = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.0f;
    // Blend in log space so a match of 0.5 treats doubling one side like halving the other.
    float logWidth = std::log2(screen.x / reference.x);
    float logHeight = std::log2(screen.y / reference.y);
    // For a 3840x1080 screen and a 1920x1080 reference the logs are 1 and 0; a match of 0.5 gives
    // 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void Canvas::ApplyAspectRule(Vec2 screen) {
    if (screen.y > 0.0f && screen.x / screen.y < 16.0f / 9.0f)
        matchWidthOrHeight = 0.0f;
}

void Canvas::UpdateLayout(Vec2 screen) {
    screenSize = screen;
    scale = ScaleFactor(screen, referenceResolution, matchWidthOrHeight);
    size = screen / scale;
    Object& self = GetObject();
    RectTransform* rect = self.GetComponent<RectTransform>();
    if (!rect)
        rect = self.AddComponent<RectTransform>();
    // Zero anchors and pivot put the canvas origin in a corner, so canvas points run from (0, 0)
    // to size, the range ScreenToCanvas maps the screen to.
    rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(0.0f);
    rect->sizeDelta = size;
    rect->anchoredPosition = Vec2(0.0f);
    rect->SetComputed({Vec2(0.0f), size}, glm::mat3(1.0f));
    for (size_t i = 0; i < self.ChildCount(); ++i)
        LayoutNode(*self.Child(i), rect);
}

namespace {

// A canvas inside another one is a tree of its own: laid out, hit and drawn in its own sort order.
bool OwnCanvas(const Object& object) {
    auto* canvas = object.GetComponent<Canvas>();
    return canvas && canvas->Enabled();
}

} // namespace

void Canvas::LayoutNode(Object& object, RectTransform* parentRect) {
    if (!object.ActiveSelf() || OwnCanvas(object))
        return;
    RectTransform* rect = object.GetComponent<RectTransform>();
    LayoutGroup* group = object.GetComponent<LayoutGroup>();
    if (group && !group->Enabled())
        group = nullptr;
    if (rect) {
        // The order matters: the group settles its own size before Compute uses it, and Arrange
        // then works from the computed rectangle, before the children are laid out below.
        if (group)
            group->FitOwnSize(*rect);
        rect->Compute(parentRect->LocalRect(), parentRect->CanvasMatrix());
        if (group)
            group->Arrange(*rect);
    }
    // An object without a RectTransform is transparent to layout: its children are placed against
    // the nearest rectangle above.
    RectTransform* next = rect ? rect : parentRect;
    for (size_t i = 0; i < object.ChildCount(); ++i)
        LayoutNode(*object.Child(i), next);
}

Graphic* Canvas::Raycast(Vec2 point) {
    Object& self = GetObject();
    for (size_t i = self.ChildCount(); i-- > 0;)
        if (Graphic* hit = RaycastNode(*self.Child(i), point))
            return hit;
    return nullptr;
}

Graphic* Canvas::RaycastNode(Object& object, Vec2 point) {
    if (!object.ActiveInHierarchy() || OwnCanvas(object))
        return nullptr;
    // One group that lets pointers through rules out the whole subtree, whatever the groups
    // further down say.
    for (auto* group : object.GetComponents<FadeGroup>())
        if (group->Enabled() && !group->blocksPointers)
            return nullptr;
    // A point outside the mask skips only the children. The object's own graphics are still
    // tested, just as PaintNode draws them unclipped.
    bool insideMask = true;
    if (auto* mask = object.GetComponent<ClipMask>(); mask && mask->Enabled()) {
        auto* rect = object.GetComponent<RectTransform>();
        insideMask = rect && rect->ContainsCanvasPoint(point);
    }
    if (insideMask)
        for (size_t i = object.ChildCount(); i-- > 0;)
            if (Graphic* hit = RaycastNode(*object.Child(i), point))
                return hit;
    // Own graphics come after the children, and last component first, because painting runs the
    // other way round.
    auto graphics = object.GetComponents<Graphic>();
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
        if ((*it)->Enabled() && (*it)->raycastTarget && (*it)->HitTest(point))
            return *it;
    return nullptr;
}

void Canvas::Paint(UIPaintContext& context) {
    Object& self = GetObject();
    float alpha = context.alpha;
    for (auto* group : self.GetComponents<FadeGroup>())
        if (group->Enabled())
            context.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    for (size_t i = 0; i < self.ChildCount(); ++i)
        PaintNode(*self.Child(i), context);
    context.alpha = alpha;
}

void Canvas::PaintNode(Object& object, UIPaintContext& context) {
    if (!object.ActiveSelf() || OwnCanvas(object))
        return;
    float alpha = context.alpha;
    ClipMask* mask = nullptr;
    const auto& behaviours = object.Behaviours();
    // Alpha and mask are gathered before anything is painted, so a fade group also applies to
    // graphics that precede it in the component list.
    for (auto& b : behaviours) {
        if (b->IsDestroyed() || !b->Enabled())
            continue;
        if (auto* group = dynamic_cast<FadeGroup*>(b.get()))
            context.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        else if (auto* m = dynamic_cast<ClipMask*>(b.get()))
            mask = m;
    }
    // At zero alpha the whole subtree can be skipped, since alpha only multiplies on the way down.
    if (context.alpha > 0.0f) {
        for (auto& b : behaviours)
            if (!b->IsDestroyed() && b->Enabled())
                if (auto* graphic = dynamic_cast<Graphic*>(b.get()))
                    graphic->Paint(context);
        Rect clip;
        // A collapsed mask shows nothing of its children.
        if (!mask || context.ScreenRect(mask->GetRect(), clip)) {
            if (mask)
                context.batch->PushClip(clip);
            for (size_t i = 0; i < object.ChildCount(); ++i)
                PaintNode(*object.Child(i), context);
            if (mask)
                context.batch->PopClip();
        }
    }
    // Gives the next sibling the parent's alpha again, without this object's fade.
    context.alpha = alpha;
}

} // namespace engine
