/*
 * Checks how the horizontal, vertical and grid layouts place the children of a panel.
 * LayoutFixture builds a panel with children of given sizes; a test adds one layout component,
 * sets its fields, runs LayoutAll and compares the children's canvas rectangles. Field changes
 * take effect at the next LayoutAll, so it is called again after them.
 */
#include "engine/ui/LayoutGroup.h"

#include "UITestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using uitest::UITestWorld;

namespace {

struct LayoutFixture {
    UITestWorld t;
    Object* panel;
    // In creation order, which is also the order the layouts place them in. The world owns the
    // objects.
    std::vector<RectTransform*> children;

    // A 1000 x 600 panel with its lower-left corner at (100, 100).
    explicit LayoutFixture(std::vector<Vec2> sizes) {
        // Centre and size put the panel at x 100..1100 and y 100..700, and the expected numbers
        // below count from these edges.
        panel = t.Box("Panel", {600, 400}, {1000, 600});
        for (size_t i = 0; i < sizes.size(); ++i) {
            Object* c = t.world.CreateObject("Child" + std::to_string(i), panel);
            auto* rect = c->AddComponent<RectTransform>();
            rect->sizeDelta = sizes[i];
            children.push_back(rect);
        }
    }
    UIRect At(size_t i) { return children[i]->CanvasRect(); }
};

} // namespace

TEST(LayoutGroup, HorizontalPlacesChildrenLeftToRightWithPaddingSpacingAndAlignment) {
    LayoutFixture f({{100, 50}, {200, 100}, {50, 80}});
    auto* row = f.panel->AddComponent<HorizontalLayout>();
    // Left, right, top, bottom, as the results show: children start at x 100 + 10 and hang from y
    // 700 - 30.
    row->padding = {10, 20, 30, 40};
    row->spacing = 5;
    row->childAlignment = {0.0f, 1.0f}; // top-left
    f.t.ui->LayoutAll();
    EXPECT_EQ(f.At(0), (UIRect{{110, 620}, {210, 670}}));
    // The first child ends at 210 and the spacing adds 5, so this one starts at 215. Top alignment
    // gives all three the same upper edge, 670.
    EXPECT_EQ(f.At(1), (UIRect{{215, 570}, {415, 670}}));
    EXPECT_EQ(f.At(2), (UIRect{{420, 590}, {470, 670}}));

    row->childAlignment = {0.5f, 0.5f}; // the block centred, shorter children centred in the row
    row->controlChildHeight = false;
    f.t.ui->LayoutAll();
    // Inner area x 110..1080 (970 wide), y 140..670; block 360 wide, 100 tall.
    EXPECT_EQ(f.At(1), (UIRect{{520, 355}, {720, 455}}));
    EXPECT_EQ(f.At(0).Center().y, f.At(1).Center().y);

    row->controlChildHeight = true;
    f.t.ui->LayoutAll();
    // With the height controlled, a child fills the inner height, 670 - 140 = 530, in place of its
    // own 80.
    EXPECT_FLOAT_EQ(f.At(2).Height(), 530.0f);
}

TEST(LayoutGroup, VerticalStacksTopDownSkipsHiddenAndIgnoredChildrenAndFits) {
    LayoutFixture f({{300, 100}, {300, 100}, {300, 100}, {300, 100}});
    auto* column = f.panel->AddComponent<VerticalLayout>();
    column->spacing = 10;
    column->controlChildWidth = true;
    column->padding = {0, 0, 0, 0};
    f.children[1]->GetObject().SetActive(false);
    f.children[3]->ignoreLayout = true;
    f.t.ui->LayoutAll();
    EXPECT_EQ(f.At(0), (UIRect{{100, 600}, {1100, 700}}));
    // Directly below the first child with a single gap of 10: the hidden child leaves neither a
    // hole nor extra spacing.
    EXPECT_EQ(f.At(2), (UIRect{{100, 490}, {1100, 590}}));

    // Fitting: the panel takes the height of what it holds (a scroll view's content).
    column->fitHeight = true;
    f.t.ui->LayoutAll();
    // Two counted children and one gap: 100 + 10 + 100. The hidden and the ignored child add
    // nothing.
    EXPECT_FLOAT_EQ(f.panel->GetComponent<RectTransform>()->Size().y, 210.0f);
}

TEST(LayoutGroup, GridFillsRowsFromTheTopLeft) {
    struct Case {
        // 0 lets the panel's width decide how many columns fit.
        int columns;
        int count;
        Vec2 lastCellTopLeftOffset; // from the panel's top-left, x right, y down
    };
    const Case cases[] = {
        {3, 7, {0, 2 * (100 + 10)}}, // fixed three columns: the 7th starts row 3
        {0, 7, {6 * (120 + 20), 0}}, // flexible: 1000 fits (1000 + 20) / 140 = 7 columns
        {0, 8, {0, 110}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns * 100 + c.count);
        // The children start at 1 x 1, so the size check at the end proves that the grid gave them
        // its cell size.
        LayoutFixture f(std::vector<Vec2>(static_cast<size_t>(c.count), Vec2(1, 1)));
        auto* grid = f.panel->AddComponent<GridLayout>();
        grid->cellSize = {120, 100};
        grid->cellSpacing = {20, 10};
        grid->columns = c.columns;
        f.t.ui->LayoutAll();
        UIRect last = f.At(static_cast<size_t>(c.count - 1));
        // The panel's left edge is 100 and its top 700. With three columns, the seventh cell
        // starts the third row, 2 * 110 down, so its top is at 480.
        EXPECT_FLOAT_EQ(last.min.x, 100 + c.lastCellTopLeftOffset.x);
        EXPECT_FLOAT_EQ(last.max.y, 700 - c.lastCellTopLeftOffset.y);
        EXPECT_EQ(last.Size(), Vec2(120, 100));
    }
}
