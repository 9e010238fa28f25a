/*
 * Scrolls by changing the content's anchoredPosition, with OverflowOffset as the shared measure of
 * how far it is from a valid place. Drag and wheel events move the content directly. Advance runs
 * once per frame: it samples the velocity during a drag, applies spring or inertia otherwise, and
 * then reports a changed normalized position. The focus functions turn an item's place into a
 * normalized position and ease towards it through SetNormalizedPosition.
 */
#include "engine/ui/ScrollView.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Pulling past an end moves the content less and less, never more than the viewport's size.
float RubberDelta(float overStretch, float viewSize) {
    // An empty viewport would divide by zero below. For a view of 200, a pull of 100 shows as
    // about 43; the sign of the pull is kept.
    if (viewSize <= 0.0f)
        return 0.0f;
    return (1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretch < 0.0f ? -1.0f : 1.0f);
}

} // namespace

RectTransform& ScrollView::View() {
    return viewport ? *viewport : GetRect();
}

UIRect ScrollView::ViewBounds() {
    return View().LocalRect();
}

// The result is in the space of the content's parent, so comparing it with ViewBounds relies on
// the content being a direct child of the viewport. It reads the position that Compute stored on
// the object, which is why MoveContent recomputes. Without content it equals the view, so nothing
// counts as hidden.
UIRect ScrollView::ContentBounds() {
    if (!content)
        return ViewBounds();
    const Object& object = content->GetObject();
    Vec2 position(object.LocalPosition()), scale(object.LocalScale());
    const UIRect& r = content->LocalRect();
    Vec2 a = position + r.min * scale, b = position + r.max * scale;
    // A negative scale swaps the corners, so they are sorted again.
    return {glm::min(a, b), glm::max(a, b)};
}

Vec2 ScrollView::ContentSize() {
    return ContentBounds().Size();
}
Vec2 ScrollView::ViewportSize() {
    return ViewBounds().Size();
}

// Tests a trial shift without moving anything. With a view of 0 to 100, content that would land at
// 20 to 320 gives -20, and content at -250 to 50 gives 50. An axis that does not scroll gives 0.
Vec2 ScrollView::OverflowOffset(Vec2 delta) {
    UIRect c = ContentBounds(), v = ViewBounds();
    c.min += delta;
    c.max += delta;
    Vec2 offset(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical))
            continue;
        if (c.max[axis] - c.min[axis] <= v.max[axis] - v.min[axis])
            // Content that fits rests at the start: the left end, or the top of a vertical list.
            offset[axis] = axis == 0 ? v.min[axis] - c.min[axis] : v.max[axis] - c.max[axis];
        else if (c.min[axis] > v.min[axis])
            offset[axis] = v.min[axis] - c.min[axis];
        else if (c.max[axis] < v.max[axis])
            offset[axis] = v.max[axis] - c.max[axis];
    }
    return offset;
}

void ScrollView::MoveContent(Vec2 delta) {
    // A NaN or infinity added to anchoredPosition would stay there for good, so such a step is
    // dropped whole.
    if (!content || (delta.x == 0.0f && delta.y == 0.0f) || !std::isfinite(delta.x) ||
        !std::isfinite(delta.y))
        return;
    content->anchoredPosition += delta;
    // Recompute at once so the next read in this frame sees the new place.
    if (auto* parent = content->ParentRect())
        content->Compute(parent->LocalRect(), parent->CanvasMatrix());
}

// Pointer positions are in canvas units and the content moves in view units: at a canvas scale of
// 2, a 50 unit drag is 25 here. A collapsed axis gives no movement instead of a division by zero.
Vec2 ScrollView::ViewLocalDelta(Vec2 canvasDelta) {
    Vec2 s = View().CanvasScale();
    return {s.x > 1e-6f ? canvasDelta.x / s.x : 0.0f, s.y > 1e-6f ? canvasDelta.y / s.y : 0.0f};
}

Vec2 ScrollView::NormalizedPosition() {
    UIRect c = ContentBounds(), v = ViewBounds();
    Vec2 result(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = (c.max[axis] - c.min[axis]) - (v.max[axis] - v.min[axis]);
        // With a view of 0 to 100 and content from -50 to 250, 200 units are hidden and the result
        // is 50 / 200 = 0.25. While the content is pulled past an end the value leaves the range 0
        // to 1.
        if (hidden > 0.0f)
            result[axis] = (v.min[axis] - c.min[axis]) / hidden;
    }
    return result;
}

void ScrollView::SetNormalizedPosition(Vec2 value) {
    UIRect c = ContentBounds(), v = ViewBounds();
    Vec2 delta(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = (c.max[axis] - c.min[axis]) - (v.max[axis] - v.min[axis]);
        // Solves NormalizedPosition for the content's lower edge: 0.25 with 200 hidden puts it 50
        // below the view's. The value is not clamped, and a non-finite one leaves its axis in
        // place.
        if (hidden > 0.0f && std::isfinite(value[axis]))
            delta[axis] = (v.min[axis] - value[axis] * hidden) - c.min[axis];
    }
    MoveContent(delta);
    // Leftover inertia would carry the content away from the place just set.
    velocity = Vec2(0.0f);
}

void ScrollView::OnBeginDrag(const PointerEventData& e) {
    if (!content || dragging)
        return;
    dragging = true;
    dragPointer = e.pointerId;
    velocity = Vec2(0.0f);
    // From the press, so the content keeps up with the finger over the drag threshold too.
    dragStartPointer = e.pressPosition;
    dragStartContent = content->anchoredPosition;
    // The first velocity sample in Advance then covers this drag only, not movement from before
    // it.
    previousPosition = content->anchoredPosition;
}

void ScrollView::OnDrag(const PointerEventData& e) {
    if (!dragging || !content || e.pointerId != dragPointer)
        return;
    // Measured from the start of the drag, not from the last event, so the elastic resistance
    // below is applied once to the full pull and does not build up.
    Vec2 target = dragStartContent + ViewLocalDelta(e.position - dragStartPointer) * AxisMask();
    Vec2 offset = OverflowOffset(target - content->anchoredPosition);
    if (movement == ScrollMovement::Elastic) {
        Vec2 view = ViewportSize();
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0.0f)
                target[axis] = target[axis] + offset[axis] - RubberDelta(offset[axis], view[axis]);
    } else if (movement == ScrollMovement::Clamped) {
        target += offset;
    }
    MoveContent(target - content->anchoredPosition);
}

void ScrollView::OnEndDrag(const PointerEventData& e) {
    // The velocity is kept, and Advance carries it on as inertia.
    if (e.pointerId == dragPointer)
        dragging = false;
}

void ScrollView::OnWheel(const PointerEventData& e) {
    if (!content)
        return;
    // With y up, a positive wheel value moves the content down and shows what lies above. The
    // wheel drives the horizontal axis only when vertical scrolling is off.
    Vec2 step = vertical ? Vec2(0.0f, -e.wheel.y) : Vec2(e.wheel.y, 0.0f);
    Vec2 delta = step * wheelSensitivity * AxisMask();
    // Elastic content stops at the ends here too: a wheel step has no stretched state to be
    // released from.
    if (movement == ScrollMovement::Clamped || movement == ScrollMovement::Elastic)
        delta += OverflowOffset(delta);
    MoveContent(delta);
}

void ScrollView::OnDisable() {
    UIBehaviour::OnDisable();
    // A drag left open would make OnBeginDrag refuse the next one.
    dragging = false;
    velocity = Vec2(0.0f);
}

void ScrollView::LateUpdate() {
    Advance(GetWorld().Time().UnscaledDeltaTime());
}

void ScrollView::Advance(float dt) {
    // Written so that a NaN step is refused along with zero, which would divide by zero in the
    // velocity sample.
    if (!content || !(dt > 0.0f))
        return;
    Vec2 position = content->anchoredPosition;
    if (!dragging) {
        Vec2 offset = OverflowOffset(Vec2(0.0f));
        for (int axis = 0; axis < 2; ++axis) {
            if (movement == ScrollMovement::Elastic && offset[axis] != 0.0f) {
                float speed = velocity[axis];
                position[axis] =
                    SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, dt);
                velocity[axis] = std::fabs(speed) < 1.0f ? 0.0f : speed;
            } else if (inertia) {
                // The power makes the decay independent of the frame rate: two half steps slow the
                // content as much as one full step.
                velocity[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity[axis]) < 1.0f)
                    velocity[axis] = 0.0f;
                position[axis] += velocity[axis] * dt;
            } else {
                velocity[axis] = 0.0f;
            }
        }
        if (movement == ScrollMovement::Clamped) {
            // Measured again at the new position, because this frame's inertia may have passed the
            // end. An axis that hit the end loses its speed.
            Vec2 clamp = OverflowOffset(position - content->anchoredPosition);
            position += clamp;
            for (int axis = 0; axis < 2; ++axis)
                if (clamp[axis] != 0.0f)
                    velocity[axis] = 0.0f;
        }
        // The mask keeps a velocity set from outside from moving an axis that does not scroll.
        MoveContent((position - content->anchoredPosition) * AxisMask());
    } else if (inertia) {
        Vec2 frameVelocity = (content->anchoredPosition - previousPosition) / dt;
        // Blending evens out jumpy pointer input: a frame of 0.02 s takes 20% of the new sample.
        // The cap at 1 keeps a long frame from overshooting it.
        velocity = glm::mix(velocity, frameVelocity, std::min(dt * 10.0f, 1.0f));
    }
    previousPosition = content->anchoredPosition;
    Vec2 normalized = NormalizedPosition();
    // Changes from the wheel, a drag or SetNormalizedPosition are also reported here, at the next
    // Advance and not at the call.
    if (normalized != lastNotified) {
        lastNotified = normalized;
        onValueChanged.Raise(normalized);
    }
}

namespace ScrollViewFocus {

// Puts the point at the view's middle: point 500 in content of 1000 with a view of 200 gives (500
// - 100) / 800 = 0.5. Points near an end clamp to 0 or 1, and an axis that fits or does not scroll
// keeps its current value.
Vec2 CalculateFocusedScrollPosition(ScrollView& view, Vec2 point) {
    Vec2 result = view.NormalizedPosition();
    if (!view.content)
        return result;
    Vec2 s = view.content->Size();
    Vec2 k(view.content->GetObject().LocalScale());
    RectTransform* parent = view.content->ParentRect();
    Vec2 v = parent ? parent->Size() : view.ViewportSize();
    bool scrolls[2] = {view.horizontal, view.vertical};
    for (int axis = 0; axis < 2; ++axis) {
        float extent = s[axis] * k[axis];
        if (scrolls[axis] && extent > v[axis])
            result[axis] =
                std::clamp((point[axis] * k[axis] - v[axis] * 0.5f) / (extent - v[axis]), 0.0f, 1.0f);
    }
    return result;
}

Vec2 CalculateFocusedScrollPosition(ScrollView& view, RectTransform& item) {
    if (!view.content)
        return view.NormalizedPosition();
    Vec2 center = item.LocalToCanvas(item.LocalRect().Center());
    auto local = view.content->CanvasToLocal(center);
    if (!local)
        return view.NormalizedPosition();
    // Local coordinates start at the pivot, while the overload above counts from the lower left.
    // With size 1000 and pivot 0.5, local -200 becomes 300.
    return CalculateFocusedScrollPosition(view, *local + view.content->Size() * view.content->pivot);
}

// The view is held by reference across frames, so it must outlive the routine. Each step sets the
// position outright, which overrides a drag and clears the velocity.
Routine LerpToScrollPosition(ScrollView& view, Vec2 target, float speed) {
    Vec2 start = view.NormalizedPosition();
    // A speed of zero would never arrive: go there at once.
    if (!(speed > 0.0f) || !std::isfinite(speed)) {
        view.SetNormalizedPosition(target);
        co_return;
    }
    float t = 0.0f;
    while (t < 1.0f) {
        float eased = 1.0f - (1.0f - t) * (1.0f - t);
        view.SetNormalizedPosition(start + (target - start) * eased);
        co_await NextFrame();
        t += speed * view.GetWorld().Time().UnscaledDeltaTime();
    }
    // The last step can take t past 1 and end the loop, so the exact target is set here.
    view.SetNormalizedPosition(target);
}

Routine FocusOnItemSmooth(ScrollView& view, RectTransform& item, float speed) {
    // The target is worked out once at the start; if the item moves later, it is not followed.
    co_await LerpToScrollPosition(view, CalculateFocusedScrollPosition(view, item), speed);
}

} // namespace ScrollViewFocus

} // namespace engine
