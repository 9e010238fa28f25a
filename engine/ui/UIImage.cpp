/*
 * Turns an image's style into batch calls. Paint finds the rectangle on screen, fades the colours,
 * then draws shadow, body and outline in that order, each over the last. Circles and radial fills
 * leave early through their own branch; the rest are boxes, cut by a clip for a partial fill.
 */
#include "engine/ui/UIImage.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void UIImage::SetFillAmount(float value) {
    // std::clamp would hand NaN straight back, so non-finite values are caught first; infinity
    // therefore gives 0, not 1.
    fillAmount = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

void UIImage::SetNativeSize(float scale) {
    Vec2 native = sprite.texture ? sprite.NativeSize() : Vec2(0.0f);
    if (native.x > 0.0f && native.y > 0.0f && std::isfinite(scale))
        GetRect().SetSize(native * scale);
}

void UIImage::Paint(UIPaintContext& context) {
    Rect r;
    if (!context.ScreenRect(GetRect(), r))
        return;
    // An empty fill drops the shadow and outline too, not just the body.
    if (fillMethod != FillMethod::None && fillAmount <= 0.0f)
        return;
    Batch2D& batch = *context.batch;
    float unit = context.UnitAt(GetRect());
    Vec4 top = context.Fade(TintedColor());
    Vec4 bottom = style.gradientBottom ? context.Fade(*style.gradientBottom * stateTint) : top;
    Fill fill = Fill::Vertical(top, bottom);
    // Capped at half the shorter side: a scaled radius of 30 on a 100 by 40 box becomes 20.
    float radius = std::min(style.radius * unit, std::min(r.w, r.h) * 0.5f);

    // The offset is y up but the screen is y down, hence the flipped sign.
    if (style.shadowBlur > 0.0f && style.shadowColor.w > 0.0f)
        batch.DrawShadow(r, style.circle ? std::min(r.w, r.h) * 0.5f : radius, style.shadowBlur * unit,
                         context.Fade(style.shadowColor),
                         Vec2(style.shadowOffset.x, -style.shadowOffset.y) * unit);

    if (style.circle || fillMethod == FillMethod::Radial) {
        Vec2 center = r.Center();
        float circleRadius = std::min(r.w, r.h) * 0.5f;
        float ring = style.ringWidth * unit;
        if (fillMethod == FillMethod::Radial)
            batch.FillRadial(center, circleRadius, fillAmount, fill, ring);
        else if (ring > 0.0f)
            batch.StrokeCircle(center, circleRadius - ring * 0.5f, ring, fill);
        else
            batch.FillCircle(center, circleRadius, fill);
        if (style.outlineWidth > 0.0f)
            batch.StrokeCircle(center, circleRadius, style.outlineWidth * unit,
                               context.Fade(style.outlineColor));
        return;
    }

    bool clipped = fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical;
    if (clipped) {
        // The clip cuts the full-size shape instead of shrinking it, so corners and gradient stay
        // put as the amount changes. A 200 wide box at 0.25 shows its left 50, or with fillReverse
        // the part from 150 to 200.
        Rect part = r;
        if (fillMethod == FillMethod::Horizontal) {
            part.w = r.w * fillAmount;
            if (fillReverse)
                part.x = r.x + r.w - part.w;
        } else {
            part.h = r.h * fillAmount;
            if (!fillReverse)
                part.y = r.y + r.h - part.h; // screen y grows downwards: fill from the bottom up
        }
        batch.PushClip(part);
    }
    if (sprite.texture)
        batch.DrawSprite(sprite, r, top, radius);
    else if ((top.w > 0.0f || bottom.w > 0.0f) && radius > 0.0f)
        batch.FillRoundedRect(r, radius, fill);
    else if (top.w > 0.0f || bottom.w > 0.0f)
        batch.FillRect(r, fill); // square corners take the cheaper path
    if (style.outlineWidth > 0.0f && style.outlineColor.w > 0.0f)
        batch.StrokeRoundedRect(r, radius, style.outlineWidth * unit, context.Fade(style.outlineColor));
    if (clipped)
        batch.PopClip();
}

} // namespace engine
