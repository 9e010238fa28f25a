#pragma once

#include "engine/ui/Graphic.h"

#include <optional>

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial };

// The procedural look of an image: a rounded box with a vertical gradient, outline and soft shadow.
struct ShapeStyle {
    float radius = 0.0f;
    std::optional<Vec4> gradientBottom; // bottom colour; the image colour is the top
    float outlineWidth = 0.0f;
    Vec4 outlineColor{0.0f};
    float shadowBlur = 0.0f;
    Vec2 shadowOffset{0.0f, -6.0f}; // canvas units, y up
    Vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.45f};
    // A circle (or ring when ringWidth > 0) inscribed in the rectangle instead of a box.
    bool circle = false;
    float ringWidth = 0.0f;
};

// A picture or a plain coloured shape, tinted, optionally filled part-way (bars, radial timers).
class UIImage : public Graphic {
public:
    Sprite sprite;
    ShapeStyle style;
    FillMethod fillMethod = FillMethod::None;
    // Horizontal fills from the right, vertical ones from the top. Radial fills run clockwise from
    // twelve o'clock either way.
    bool fillReverse = false;

    // Fill share, clamped to 0..1 (NaN counts as 0).
    void SetFillAmount(float value);
    float FillAmount() const { return fillAmount; }
    // Sizes the rectangle to the sprite's own pixel size times scale.
    void SetNativeSize(float scale = 1.0f);

    void Paint(UIPaintContext& context) override;

private:
    float fillAmount = 1.0f;
};

} // namespace engine
