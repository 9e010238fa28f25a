#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {

class RectTransform;

struct LayoutPadding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// Arranges the active children of its object each layout pass. Children keep their own sizes unless
// the group controls them; with fit set the group's own rectangle grows or shrinks to its content
// (a scroll view's content, a list).
class LayoutGroup : public Behaviour {
public:
    LayoutPadding padding;
    float spacing = 0.0f;
    // Where the block of children sits inside the padded area: x 0 left .. 1 right, y 0 bottom .. 1 top.
    Vec2 childAlignment{0.0f, 1.0f};
    bool fitWidth = false;
    bool fitHeight = false;

    // Called by the canvas: before this object's rectangle is computed, then after.
    void FitOwnSize(RectTransform& self);
    void Arrange(RectTransform& self);

protected:
    struct Cell {
        RectTransform* rect;
        Vec2 size;
    };
    std::vector<Cell> Children(RectTransform& self) const;
    // Content size and each child's top-left offset (x right, y down) from the content's top-left.
    virtual Vec2 Measure(std::vector<Cell>& cells, Vec2 inner, std::vector<Vec2>& offsets) const = 0;
};

// Children side by side, left to right.
class HorizontalLayout : public LayoutGroup {
public:
    bool controlChildHeight = false; // children take the padded height

protected:
    Vec2 Measure(std::vector<Cell>& cells, Vec2 inner, std::vector<Vec2>& offsets) const override;
};

// Children one under the other, top to bottom.
class VerticalLayout : public LayoutGroup {
public:
    bool controlChildWidth = false; // children take the padded width

protected:
    Vec2 Measure(std::vector<Cell>& cells, Vec2 inner, std::vector<Vec2>& offsets) const override;
};

// Equal cells, row by row from the top-left. columns 0 fits as many as the width allows.
class GridLayout : public LayoutGroup {
public:
    Vec2 cellSize{100.0f};
    Vec2 cellSpacing{0.0f};
    int columns = 0;

protected:
    Vec2 Measure(std::vector<Cell>& cells, Vec2 inner, std::vector<Vec2>& offsets) const override;
};

} // namespace engine
