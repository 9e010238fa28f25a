#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class Graphic;
class Object;
class RectTransform;
struct UIPaintContext;

// The root of a UI tree. Lays its children out in canvas units: the reference resolution scaled to
// the screen, matching the screen's width (0), height (1) or a blend in between. Children draw in
// hierarchy order (later siblings on top); canvases draw in ascending sortOrder.
class Canvas : public Behaviour {
public:
    Vec2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 1.0f;
    int sortOrder = 0;

    void OnEnable() override;
    void OnDisable() override;

    // Screen pixels per canvas unit.
    static float ScaleFactor(Vec2 screenSize, Vec2 reference, float match);
    // Narrower than 16:9 (portrait phones, 4:3 tablets): lay out by width so nothing is cut off.
    void ApplyAspectRule(Vec2 screenSize);

    // Lays the tree out for a screen of this many pixels.
    void UpdateLayout(Vec2 screenSize);
    float Scale() const { return scale; }
    // Size in canvas units after the last layout.
    Vec2 Size() const { return size; }
    Vec2 ScreenToCanvas(Vec2 screen) const { return {screen.x / scale, (screenSize.y - screen.y) / scale}; }
    Vec2 CanvasToScreen(Vec2 canvas) const { return {canvas.x * scale, screenSize.y - canvas.y * scale}; }

    // The topmost pointer target under a canvas point, or null.
    Graphic* Raycast(Vec2 canvasPoint);
    void Paint(UIPaintContext& context);

private:
    void LayoutNode(Object& object, RectTransform* parentRect);
    Graphic* RaycastNode(Object& object, Vec2 point);
    void PaintNode(Object& object, UIPaintContext& context);

    float scale = 1.0f;
    Vec2 size{1920.0f, 1080.0f};
    Vec2 screenSize{1920.0f, 1080.0f};
};

} // namespace engine
