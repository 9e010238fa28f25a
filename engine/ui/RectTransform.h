#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/UIRect.h"

#include <optional>

namespace engine {

class Canvas;

// Places a UI object inside its parent's rectangle. Anchors are fractions of the parent rectangle;
// anchoredPosition is the pivot's offset from the anchor point; sizeDelta is the size beyond the
// anchor span. Units are canvas units, y up. Rotation (about z) and scale come from the object's
// local transform; a scale of zero on an axis collapses the widget and makes it unhittable.
class RectTransform : public Behaviour {
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f};
    // Left alone by a layout group on the parent (badges, overlays).
    bool ignoreLayout = false;

    // Anchors, pivot and position in one go: a fixed-size box at an anchor point of the parent.
    void Place(Vec2 anchor, Vec2 size, Vec2 position = Vec2(0.0f), std::optional<Vec2> pivotAt = {});
    // Stretches over the parent with the given margins (left, bottom, right, top).
    void Stretch(Vec4 margins = Vec4(0.0f));
    void SetSize(Vec2 size);

    // Results of the last layout pass.
    // The rectangle in this object's own space (origin at the pivot).
    const UIRect& LocalRect() const { return localRect; }
    Vec2 Size() const { return localRect.Size(); }
    // Local space to canvas space.
    const glm::mat3& CanvasMatrix() const { return canvasFromLocal; }
    // The axis-aligned bounds of the rectangle in canvas space.
    UIRect CanvasRect() const;
    // A canvas point in local space; empty when the transform collapses (zero scale).
    std::optional<Vec2> CanvasToLocal(Vec2 canvasPoint) const;
    Vec2 LocalToCanvas(Vec2 localPoint) const { return Vec2(canvasFromLocal * Vec3(localPoint, 1.0f)); }
    bool ContainsCanvasPoint(Vec2 canvasPoint) const;
    // The canvas-space scale along x and y (0 when collapsed).
    Vec2 CanvasScale() const;

    RectTransform* ParentRect() const;

    // Layout pass: computes this rectangle inside the parent's local rectangle.
    void Compute(const UIRect& parentRect, const glm::mat3& parentMatrix);
    // For the canvas root.
    void SetComputed(const UIRect& rect, const glm::mat3& matrix) {
        localRect = rect;
        canvasFromLocal = matrix;
    }

private:
    UIRect localRect{Vec2(-50.0f), Vec2(50.0f)};
    glm::mat3 canvasFromLocal{1.0f};
};

} // namespace engine
