/*
 * Places children in a row, a column or a grid. Children() gathers the cells, and the subclass's
 * Measure() sets their sizes, adds one offset for each and returns the size of the whole block.
 * Arrange() then writes the result into the children, while FitOwnSize() uses only the block's
 * size to resize the layout itself.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// With both anchors at one point sizeDelta is the size itself; with spread anchors it is only a
// difference from the parent's span, so the resolved size is used.
Vec2 OwnSizeOf(const RectTransform& rect) {
    return rect.anchorMin == rect.anchorMax ? rect.sizeDelta : rect.Size();
}

} // namespace

std::vector<LayoutGroup::Cell> LayoutGroup::Children(RectTransform& self) const {
    std::vector<Cell> cells;
    Object& object = self.GetObject();
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        Object* child = object.Child(i);
        if (!child->ActiveSelf())
            continue;
        auto* rect = child->GetComponent<RectTransform>();
        if (rect && !rect->ignoreLayout)
            cells.push_back({rect, glm::max(OwnSizeOf(*rect), Vec2(0.0f))});
    }
    return cells;
}

void LayoutGroup::FitOwnSize(RectTransform& self) {
    if (!fitWidth && !fitHeight)
        return;
    auto cells = Children(self);
    std::vector<Vec2> offsets;
    Vec2 pad(padding.left + padding.right, padding.top + padding.bottom);
    Vec2 inner = glm::max(self.Size() - pad, Vec2(0.0f));
    Vec2 content = Measure(cells, inner, offsets) + pad;
    Vec2 parentSize(0.0f);
    if (auto* parent = self.ParentRect())
        parentSize = parent->Size();
    // sizeDelta comes on top of the span between the anchors: content 300 wide, with anchors 0 to
    // 0.5 in a parent 400 wide, needs 300 - 200 = 100. Without a parent rect the span is 0.
    Vec2 span = (self.anchorMax - self.anchorMin) * parentSize;
    if (fitWidth)
        self.sizeDelta.x = content.x - span.x;
    if (fitHeight)
        self.sizeDelta.y = content.y - span.y;
}

void LayoutGroup::Arrange(RectTransform& self) {
    auto cells = Children(self);
    if (cells.empty())
        return;
    std::vector<Vec2> offsets;
    Vec2 pad(padding.left + padding.right, padding.top + padding.bottom);
    Vec2 inner = glm::max(self.Size() - pad, Vec2(0.0f));
    Vec2 content = Measure(cells, inner, offsets);
    // A y alignment of 1 means the top, hence the 1 - y below. Content larger than the inner area
    // makes the difference negative, so it spills over according to the alignment.
    Vec2 align = glm::clamp(childAlignment, Vec2(0.0f), Vec2(1.0f));
    // Offset of the content block from the padded area's top-left (x right, y down).
    Vec2 start(padding.left + (inner.x - content.x) * align.x,
               padding.top + (inner.y - content.y) * (1.0f - align.y));
    for (size_t i = 0; i < cells.size(); ++i) {
        RectTransform& rect = *cells[i].rect;
        Vec2 size = cells[i].size;
        Vec2 topLeft = start + offsets[i];
        // Replaces the child's own anchors with the parent's top-left corner, which makes
        // sizeDelta its true size.
        rect.anchorMin = rect.anchorMax = Vec2(0.0f, 1.0f);
        rect.sizeDelta = size;
        // Moves from the cell's corner to the pivot and flips y to point up: corner (10, 20), size
        // (100, 40) and a centred pivot give (60, -40).
        rect.anchoredPosition =
            Vec2(topLeft.x + rect.pivot.x * size.x, -(topLeft.y + (1.0f - rect.pivot.y) * size.y));
    }
}

Vec2 HorizontalLayout::Measure(std::vector<Cell>& cells, Vec2 inner, std::vector<Vec2>& offsets) const {
    float x = 0.0f, height = 0.0f;
    for (auto& cell : cells) {
        if (controlChildHeight)
            cell.size.y = inner.y;
        height = std::max(height, cell.size.y);
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        offsets.push_back({x, 0.0f});
        // No spacing follows the last cell: three cells of 50 with spacing 10 measure 170.
        x += cells[i].size.x + (i + 1 < cells.size() ? spacing : 0.0f);
    }
    // Children shorter than the row sit at the row's vertical alignment.
    for (size_t i = 0; i < cells.size(); ++i)
        offsets[i].y = (height - cells[i].size.y) * (1.0f - std::clamp(childAlignment.y, 0.0f, 1.0f));
    return {x, height};
}

Vec2 VerticalLayout::Measure(std::vector<Cell>& cells, Vec2 inner, std::vector<Vec2>& offsets) const {
    float y = 0.0f, width = 0.0f;
    for (auto& cell : cells) {
        if (controlChildWidth)
            cell.size.x = inner.x;
        width = std::max(width, cell.size.x);
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        offsets.push_back({(width - cells[i].size.x) * std::clamp(childAlignment.x, 0.0f, 1.0f), y});
        y += cells[i].size.y + (i + 1 < cells.size() ? spacing : 0.0f);
    }
    return {width, y};
}

Vec2 GridLayout::Measure(std::vector<Cell>& cells, Vec2 inner, std::vector<Vec2>& offsets) const {
    Vec2 cell = glm::max(cellSize, Vec2(0.0f));
    int perRow = columns;
    // Without a fixed column count, as many as fit are used. The extra spacing makes up for the
    // last cell having none after it: (320 + 10) / (100 + 10) = 3.
    if (perRow <= 0) {
        float step = cell.x + cellSpacing.x;
        perRow = step > 0.0f ? static_cast<int>(std::floor((inner.x + cellSpacing.x) / step)) : 1;
    }
    // At least one column, even when no cell fits; the divisions below rely on it.
    perRow = std::max(perRow, 1);
    int count = static_cast<int>(cells.size());
    // Rounds up: 7 cells at 3 per row make 3 rows.
    int rows = (count + perRow - 1) / perRow;
    int usedColumns = std::min(count, perRow);
    for (int i = 0; i < count; ++i) {
        cells[i].size = cell;
        offsets.push_back({(i % perRow) * (cell.x + cellSpacing.x), (i / perRow) * (cell.y + cellSpacing.y)});
    }
    return {usedColumns * cell.x + std::max(usedColumns - 1, 0) * cellSpacing.x,
            rows * cell.y + std::max(rows - 1, 0) * cellSpacing.y};
}

} // namespace engine
