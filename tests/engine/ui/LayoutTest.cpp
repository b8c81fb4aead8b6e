/*
 * Checks where grid groups put their children and how fitters size an element from its content.
 * Most tests build a panel with cells through Grid, set the group's properties, let a layout pass
 * run and read the result back through Offset, which measures from the panel's own corner. The
 * pass comes from a scene step, from UiLayout::Run on a whole scene, or from RebuildImmediate on
 * one panel. Setters alone move nothing the tests look at, so a pass has to come between a change
 * and its check.
 */
#include "UiFixture.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

namespace ik::test {
namespace {

using Corner = GridLayoutGroup::Corner;
using Axis = GridLayoutGroup::Axis;
using Constraint = GridLayoutGroup::Constraint;
using Fit = ContentSizeFitter::FitMode;

// Holds the two halves of a grid test, building the panel and measuring its cells. As Offset is
// relative to the panel, its results stay comparable when a fitter resizes the panel about its
// central pivot.
class LayoutTest : public UiTest {
protected:
    /// A 400 x 300 panel at the centre of the screen (upper-left corner at 200, 450) with `count` children.
    GridLayoutGroup& Grid(int count) {
        // Equal anchors make the size delta the actual size, 400 x 300.
        RectTransform& panel = Element("Grid", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300}});
        // The children get default rectangles, so the cell size they end up with has to come from
        // the group.
        for (int i = 0; i < count; ++i) Element("Cell" + std::to_string(i), &panel.transform(), {});
        return panel.gameObject().AddComponent<GridLayoutGroup>();
    }
    /// A child's upper-left corner measured from the panel's upper-left corner, y downwards.
    static Vector2 Offset(const GridLayoutGroup& grid, int child) {
        const RectTransform* panel = grid.GetComponent<RectTransform>();
        const auto cell =
            grid.transform().GetChild(child)->gameObject().GetComponent<RectTransform>()->GetWorldCorners();
        const auto box = panel->GetWorldCorners();
        // Corner 1 is the upper left. World y points up, so the subtraction is reversed for y to
        // give a positive distance downwards.
        return {cell[1].x - box[1].x, box[1].y - cell[1].y};
    }
};

TEST_F(LayoutTest, GridsPlaceCellsByConstraintCornerAxisAndAlignment) {
    // Columns are 110 apart and rows 55. Filling rows first, child 4 is in column 1 of row 1, at
    // (5 + 110, 7 + 55) = (115, 62). Filling columns first, five cells in three columns need two
    // rows, so child 2 already starts column 1 and child 4 column 2.
    struct Case {
        const char* name;
        Constraint constraint;
        int constraintCount;
        // The corner decides which cell child 0 takes, not where the block sits: from the upper
        // right it is in the last column, at 5 + 220 = 225, while the block stays at the upper
        // left.
        Corner corner;
        Axis axis;
        // Alignment moves the whole block within the padded area. Centred, it starts at 5 + (395 -
        // 320) / 2 = 42.5 and 7 + (293 - 105) / 2 = 101; at the lower right it takes all the spare
        // room, 5 + 75 = 80 and 7 + 188 = 195.
        TextAnchor alignment;
        std::vector<Vector2> offsets;  // of children 0..4
    };
    // Cells are 100 x 50 with 10 x 5 spacing and a padding of 5 left and 7 top.
    const Case cases[] = {
        {"three columns, rows first",
         Constraint::FixedColumnCount,
         3,
         Corner::UpperLeft,
         Axis::Horizontal,
         TextAnchor::UpperLeft,
         {{5, 7}, {115, 7}, {225, 7}, {5, 62}, {115, 62}}},
        {"three columns, columns first",
         Constraint::FixedColumnCount,
         3,
         Corner::UpperLeft,
         Axis::Vertical,
         TextAnchor::UpperLeft,
         {{5, 7}, {5, 62}, {115, 7}, {115, 62}, {225, 7}}},
        {"from the upper-right corner",
         Constraint::FixedColumnCount,
         3,
         Corner::UpperRight,
         Axis::Horizontal,
         TextAnchor::UpperLeft,
         {{225, 7}, {115, 7}, {5, 7}, {225, 62}, {115, 62}}},
        {"from the lower-left corner",
         Constraint::FixedColumnCount,
         3,
         Corner::LowerLeft,
         Axis::Horizontal,
         TextAnchor::UpperLeft,
         {{5, 62}, {115, 62}, {225, 62}, {5, 7}, {115, 7}}},
        {"two rows",
         Constraint::FixedRowCount,
         2,
         Corner::UpperLeft,
         Axis::Horizontal,
         TextAnchor::UpperLeft,
         {{5, 7}, {115, 7}, {225, 7}, {5, 62}, {115, 62}}},
        {"flexible: as many columns as fit",
         Constraint::Flexible,
         0,
         Corner::UpperLeft,
         Axis::Horizontal,
         TextAnchor::UpperLeft,
         {{5, 7}, {115, 7}, {225, 7}, {5, 62}, {115, 62}}},
        // The block of 3 x 2 cells is 320 x 105 inside a padded area of 395 x 293.
        {"centred block",
         Constraint::FixedColumnCount,
         3,
         Corner::UpperLeft,
         Axis::Horizontal,
         TextAnchor::MiddleCenter,
         {{42.5f, 101}, {152.5f, 101}, {262.5f, 101}, {42.5f, 156}, {152.5f, 156}}},
        {"lower-right block",
         Constraint::FixedColumnCount,
         3,
         Corner::UpperLeft,
         Axis::Horizontal,
         TextAnchor::LowerRight,
         {{80, 195}, {190, 195}, {300, 195}, {80, 250}, {190, 250}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridLayoutGroup& grid = Grid(5);
        grid.SetCellSize({100, 50});
        grid.SetSpacing({10, 5});
        // The order is left, right, top, bottom. Left and top are nonzero and differ, so a mix-up
        // between them would show in the offsets.
        grid.SetPadding({5, 0, 7, 0});
        grid.SetConstraint(c.constraint);
        // The flexible case passes 0 here, but its column count comes from the width: (395 + 10) /
        // 110 rounds down to 3.
        grid.SetConstraintCount(c.constraintCount);
        grid.SetStartCorner(c.corner);
        grid.SetStartAxis(c.axis);
        grid.SetChildAlignment(c.alignment);
        scene.Step(1.0f / 60.0f);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(Near(Offset(grid, i), c.offsets[static_cast<std::size_t>(i)]));
            EXPECT_TRUE(
                Near(grid.transform().GetChild(i)->gameObject().GetComponent<RectTransform>()->size(), {100, 50}));
        }
        // Removes the panel at once, so the next case starts with a fresh group on an otherwise
        // unchanged canvas.
        scene.DestroyImmediate(&grid.gameObject());
    }
}

// The setter keeps the count at one or more, but a scene file sets the field directly.
TEST_F(LayoutTest, ALoadedGridWithNoFixedCountLaysOutOneLineOfCells) {
    struct Case {
        const char* constraint;
        int count;
        Vector2 secondOffset;  // of child 1; child 0 is at the corner
    };
    // A count below one is laid out as one. A single column puts the second cell one row pitch
    // down, 50 + 5 = 55; a single row puts it one column pitch across, 100 + 10 = 110.
    const Case cases[] = {
        {"FixedColumnCount", 0, {0, 55}},
        {"FixedColumnCount", -3, {0, 55}},
        {"FixedRowCount", 0, {110, 0}},
        {"FixedRowCount", -3, {110, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.constraint) + " " + std::to_string(c.count));
        // A canvas holds a 400 x 300 grid with children A and B. Padding, corner and alignment are
        // not given, so their defaults must put A exactly at the grid's upper-left corner.
        const Json file = {{"objects",
                            {{{"name", "Canvas"},
                              {"components", {{{"type", "Canvas"}}}},
                              {"children",
                               {{{"name", "Grid"},
                                 {"components",
                                  {{{"type", "RectTransform"}, {"sizeDelta", {400, 300}}},
                                   {{"type", "GridLayoutGroup"},
                                    {"cellSize", {100, 50}},
                                    {"spacing", {10, 5}},
                                    {"constraint", c.constraint},
                                    {"constraintCount", c.count}}}},
                                 {"children",
                                  {{{"name", "A"}, {"components", {{{"type", "RectTransform"}}}}},
                                   {{"name", "B"}, {"components", {{{"type", "RectTransform"}}}}}}}}}}}}}};
        // Each case loads into its own scene, apart from the fixture's, so the path lookup below
        // cannot find a grid from another case.
        Scene loadedScene("loaded");
        const LoadResult loaded = SceneLoader::LoadScene(file, "grid.scene.json", loadedScene);
        ASSERT_TRUE(loaded.ok()) << loaded.errors[0];
        GameObject* gridObject = loadedScene.Find("Canvas/Grid");
        ASSERT_NE(gridObject, nullptr);
        const GridLayoutGroup* grid = gridObject->GetComponent<GridLayoutGroup>();
        ASSERT_NE(grid, nullptr);
        // Without this check the test could pass on a count that had been corrected while loading,
        // and the layout's own handling of such counts would go untested.
        ASSERT_EQ(grid->constraintCount(), c.count) << "the file's count reaches the field as written";
        UiLayout::Run(loadedScene);
        EXPECT_TRUE(Near(Offset(*grid, 0), {0, 0}));
        EXPECT_TRUE(Near(Offset(*grid, 1), c.secondOffset));
    }
}

TEST_F(LayoutTest, InactiveChildrenTakeNoCell) {
    GridLayoutGroup& grid = Grid(3);
    grid.SetCellSize({100, 50});
    grid.transform().GetChild(0)->gameObject().SetActive(false);
    UiLayout::RebuildImmediate(*grid.GetComponent<RectTransform>());
    // GetChild still counts the inactive child, so the cells to look at are 1 and 2; they move up
    // into the first and second places.
    EXPECT_TRUE(Near(Offset(grid, 1), {0, 0}));
    EXPECT_TRUE(Near(Offset(grid, 2), {100, 0}));
}

TEST_F(LayoutTest, FittersTakeTheSizeTheirContentAsksFor) {
    GridLayoutGroup& grid = Grid(5);
    grid.SetCellSize({100, 50});
    grid.SetSpacing({10, 10});
    grid.SetPadding({5, 5, 5, 5});
    grid.SetConstraint(Constraint::FixedColumnCount);
    grid.SetConstraintCount(2);
    // Two columns for five cells make three rows: 5 + 100 + 10 + 100 + 5 = 220 across and 5 + 3 *
    // 50 + 2 * 10 + 5 = 180 down. The group can tell this before any frame has run.
    EXPECT_TRUE(Near(grid.preferredSize(), {220, 180}));
    auto& fitter = grid.gameObject().AddComponent<ContentSizeFitter>();
    fitter.SetHorizontalFit(Fit::PreferredSize);
    fitter.SetVerticalFit(Fit::PreferredSize);
    scene.Step(1.0f / 60.0f);
    RectTransform& panel = *grid.GetComponent<RectTransform>();
    EXPECT_TRUE(Near(panel.size(), {220, 180}));
    // Child 4 is alone in the third row, at 5 + 2 * (50 + 10) = 125. The fitter has to set the
    // size before the grid places its cells, or they would be laid out in the old 400 x 300
    // rectangle.
    EXPECT_TRUE(Near(Offset(grid, 4), {5, 125})) << "the grid lays out inside the fitted size in the same frame";

    Element("Cell5", &grid.transform(), {});
    scene.Step(1.0f / 60.0f);
    EXPECT_TRUE(Near(panel.size(), {220, 180})) << "a sixth cell still fits three rows";
    Element("Cell6", &grid.transform(), {});
    scene.Step(1.0f / 60.0f);
    // The seventh cell opens a fourth row, which adds 50 + 10 to the height.
    EXPECT_TRUE(Near(panel.size(), {220, 240}));

    // The smallest width is one cell and its padding, 5 + 100 + 5 = 110. At that width seven cells
    // would need more than 240 in height, but the vertical fit is off, so the last fitted height
    // stays.
    grid.SetConstraint(Constraint::Flexible);
    fitter.SetHorizontalFit(Fit::MinSize);
    fitter.SetVerticalFit(Fit::Unconstrained);
    scene.Step(1.0f / 60.0f);
    EXPECT_NEAR(panel.size().x, 110.0f, 1e-3f) << "a flexible grid needs one cell across at least";
    EXPECT_NEAR(panel.size().y, 240.0f, 1e-3f) << "an unconstrained axis keeps its size";
}

TEST_F(LayoutTest, TextAndImageFittersUseTheirNaturalSizes) {
    RectTransform& label = Element("Label", nullptr, {});
    Text& text = label.gameObject().AddComponent<Text>();
    text.SetText("abcd\nxy");
    text.SetFontSize(20);
    auto& fitter = label.gameObject().AddComponent<ContentSizeFitter>();
    fitter.SetHorizontalFit(Fit::PreferredSize);
    fitter.SetVerticalFit(Fit::PreferredSize);
    scene.Step(1.0f / 60.0f);
    // The width follows the longest line, 4 * 10, not the total number of characters. Each line is
    // 24 high, 1.2 times the font size.
    EXPECT_TRUE(Near(label.size(), {40, 48})) << "four characters of half the font size, two lines";

    // This measurer counts the whole string as one line, line break included, so 7 * 20 = 140 wide
    // and 20 high. The text itself does not change, yet the next frame has to take up the new
    // size.
    Text::SetMeasurer(
        [](std::string_view s, float size) { return Vector2(static_cast<float>(s.size()) * size, size); });
    scene.Step(1.0f / 60.0f);
    EXPECT_TRUE(Near(label.size(), {140, 20})) << "an installed measurer decides";
    // The measurer is set on the class, not on this text, so leaving it installed would change
    // text sizes in later tests too.
    Text::SetMeasurer({});

    Image& icon = ImageElement("Icon", nullptr, {});
    // A shape sprite has its own size too, and the fitter takes that over the element's default
    // rectangle.
    icon.SetSprite(Sprite::CreateShape(SpriteShape::Circle, {64, 32}));
    auto& iconFitter = icon.gameObject().AddComponent<ContentSizeFitter>();
    iconFitter.SetHorizontalFit(Fit::PreferredSize);
    iconFitter.SetVerticalFit(Fit::PreferredSize);
    scene.Step(1.0f / 60.0f);
    EXPECT_TRUE(Near(icon.rectTransform().size(), {64, 32}));
}

}  // namespace
}  // namespace ik::test
