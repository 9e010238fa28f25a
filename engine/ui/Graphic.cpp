/*
 * Maps a widget's canvas rectangle to screen pixels for painting, and answers pointer hits from
 * that same rectangle.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool UIPaintContext::ScreenRect(const RectTransform& rect, Rect& out) const {
    const glm::mat3& m = rect.CanvasMatrix();
    float sx = glm::length(Vec2(m[0])), sy = glm::length(Vec2(m[1]));
    // Written as a negated test so that NaN fails it too; infinity is caught by isfinite.
    if (!(sx > 1e-6f) || !(sy > 1e-6f) || !std::isfinite(sx) || !std::isfinite(sy))
        return false;
    const UIRect& local = rect.LocalRect();
    Vec2 center = ToScreen(rect.LocalToCanvas(local.Center()));
    Vec2 size = local.Size() * Vec2(sx, sy) * scale;
    out = {center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
    return size.x > 0.0f && size.y > 0.0f;
}

float UIPaintContext::UnitAt(const RectTransform& rect) const {
    Vec2 s = rect.CanvasScale();
    // The smaller axis wins: a canvas scale of (1, 0.5) at scale 2 gives 1 pixel per unit.
    return scale * std::min(s.x, s.y);
}

bool Graphic::HitTest(Vec2 canvasPoint) {
    return GetRect().ContainsCanvasPoint(canvasPoint);
}

} // namespace engine
