#pragma once

#include "engine/core/Math.h"
#include "engine/render/Batch2D.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class UIFonts;

// What a widget needs while it paints: the 2D batch, the canvas-to-screen mapping, the alpha of the
// fade groups above and the fonts.
struct UIPaintContext {
    Batch2D* batch = nullptr;
    float scale = 1.0f;        // screen pixels per canvas unit
    float screenHeight = 0.0f; // pixels
    float alpha = 1.0f;
    UIFonts* fonts = nullptr;
    double realTime = 0.0;

    Vec2 ToScreen(Vec2 canvasPoint) const {
        return {canvasPoint.x * scale, screenHeight - canvasPoint.y * scale};
    }
    // The rectangle of a transform in screen pixels. False for a collapsed or empty one. The 2D batch
    // draws axis-aligned, so a rotated widget paints its unrotated box around the same centre.
    bool ScreenRect(const RectTransform& rect, Rect& out) const;
    // Screen pixels per canvas unit at this transform (its own scale included).
    float UnitAt(const RectTransform& rect) const;
    Vec4 Fade(Vec4 c) const { return {c.x, c.y, c.z, c.w * alpha}; }
};

// A widget that draws something and can be hit by pointers.
class Graphic : public UIBehaviour {
public:
    Vec4 color{1.0f};
    // Hit by pointers (an invisible hit area is a Graphic that draws nothing).
    bool raycastTarget = true;
    // Multiplied into the colour by a button or toggle to show hover, press and disabled looks.
    Vec4 stateTint{1.0f};

    virtual void Paint(UIPaintContext& context) = 0;
    virtual bool HitTest(Vec2 canvasPoint);
    Vec4 TintedColor() const { return color * stateTint; }
};

// Catches pointers without drawing (debug taps, a full-screen blocker).
class HitArea : public Graphic {
public:
    void Paint(UIPaintContext&) override {}
};

} // namespace engine
