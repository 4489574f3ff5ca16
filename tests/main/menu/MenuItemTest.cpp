/*
 * Checks single menu items first, then the matrices that hold them and move a selection between
 * them. An item's state is observed through the numbered float inputs that an effect graph would
 * read, so select, lock, scroll and flyOff can be tested without a graph. The matrix tests build
 * on those item rules: a lock that stops deselect on an item also stops a move away from it. The
 * scroll and move tables build a fresh object for every row, so no row depends on the one before.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "elem/mud/effects/EffectDriver.h"
#include "main/menu/MenuItem.h"
#include "main/ui/MenuItemMatrix.h"

namespace {

using game::MenuItem;

twig::CellID cell(uint16_t id) { return twig::CellID{id}; }

// What the graph would read next.
float read(const MenuItem& item, int input) {
    mud::EffectIOArray io;
    // This counts as a read by the graph and can change the item: a pulse on input 5 is used up by
    // such calls.
    item.getEffectIOArrayInput(&io);
    return io[input];
}

TEST(MenuItem, StartsActiveAndKeepsAPathOfAtMost259Characters) {
    std::string path(300, 'p');
    MenuItem item(path.c_str(), cell(7), true, false);
    EXPECT_EQ(std::string(item.getPath()).size(), 259u);
    EXPECT_TRUE(item.isActive());
    EXPECT_EQ(item.getInput(1), 1.0f);
    EXPECT_EQ(item.getInput(8), 0.0f);
    twig::CellSet cells;
    // The set is filled beforehand to show that getEffectCells replaces its contents and does not
    // add to them. One cell is left afterwards, and none when the item's own cell is INVALID.
    cells.add(cell(1));
    cells.add(cell(2));
    item.getEffectCells(&cells);
    ASSERT_EQ(cells.size(), 1);
    EXPECT_EQ(cells[0], cell(7));
    MenuItem none(nullptr, twig::CellID::INVALID, true, false);
    none.getEffectCells(&cells);
    EXPECT_TRUE(cells.empty());
    MenuItem plain;
    EXPECT_FALSE(plain.isActive()) << "the default item is not activated";
}

TEST(MenuItem, SelectionLockAndActivityFollowTheirRules) {
    MenuItem item("", cell(0), true, false);
    item.select(2, false, false);
    EXPECT_TRUE(item.isSelected());
    // Input 0 encodes the state: 0 for unselected, 0.5 for selected, 1 for locked. Input 8 takes
    // the first argument of the last accepted select or lock, so it goes from 2 to 1 here, and the
    // refused deselect(3) leaves it at 1.
    EXPECT_EQ(item.getInput(0), 0.5f);
    EXPECT_EQ(item.getInput(8), 2.0f);
    item.lock(1, false, false);
    EXPECT_EQ(item.getInput(0), 1.0f);
    item.deselect(3);  // locked: nothing
    EXPECT_TRUE(item.isSelected());
    EXPECT_EQ(item.getInput(8), 1.0f);
    item.deactivate(0);
    // The lock outlasts deactivation. The same call succeeds once the item is active again, and it
    // goes back to selected (0.5), not to 0.
    item.unlock(3, false, false);  // inactive: nothing
    EXPECT_TRUE(item.isLocked());
    item.activate(0);
    item.unlock(3, false, false);
    EXPECT_FALSE(item.isLocked());
    EXPECT_EQ(item.getInput(0), 0.5f);
    item.deselect(0);
    EXPECT_EQ(item.getInput(0), 0.0f);

    MenuItem fixed("", cell(0), false, false);
    fixed.select(0, false, false);
    EXPECT_FALSE(fixed.isSelected());
    // An item can be locked without having been selected, and the lock then keeps select out.
    MenuItem locked("", cell(0), true, false);
    locked.lock(0, false, false);
    locked.select(0, false, false);
    EXPECT_FALSE(locked.isSelected());
}

TEST(MenuItem, ScrollMovesInsideItsRangeAndWrapsToTheOtherEnd) {
    // Directions 0 and 3 add the step, 1 and 2 subtract it, and 4 and 6 leave the value alone. The
    // sign in input 7 is written even when the move is refused: 4 + 1 without wrap stays at 4 but
    // still gives 1. With wrap, 1 - 2 = -1 falls below the minimum and lands on the maximum, 4. A
    // start outside the range, such as 9 in 0 to 4, is not pulled back in.
    struct Case {
        int from, min, max, direction;
        bool wrap;
        int step;
        bool result;
        int value;
        float scrollDirection;
    } cases[] = {
        {4, 0, 4, 0, true, 1, true, 0, 1.0f},
        {4, 0, 4, 0, false, 1, false, 4, 1.0f},
        {1, 0, 4, 1, true, 2, true, 4, -1.0f},  // to max, not modular
        {2, 0, 4, 2, false, 1, true, 1, -1.0f},
        {2, 0, 4, 3, false, 2, true, 4, 1.0f},
        {2, 0, 4, 6, false, 1, true, 2, 0.0f},  // no move, no direction
        {9, 0, 4, 4, false, 1, false, 9, 0.0f},
        // Steps near the int range: no overflow, just out of range.
        {1 << 30, INT_MIN, INT_MAX, 0, false, INT_MAX, false, 1 << 30, 1.0f},
        {-(1 << 30), INT_MIN, INT_MAX, 1, false, INT_MAX, false, -(1 << 30), -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " dir " << c.direction << " step " << c.step);
        MenuItem item("", cell(0), true, false);
        item.setTexture(c.from);
        const bool r = item.scroll(c.min, c.max, static_cast<game::MenuItemDirection>(c.direction),
                                   c.wrap, c.step);
        EXPECT_EQ(r, c.result);
        // The round trip through float gives the expected number the rounding of a float. 1 << 30
        // is a power of two and comes through exactly.
        EXPECT_EQ(item.getTexture(), static_cast<int>(static_cast<float>(c.value)));
        EXPECT_EQ(item.getInput(7), c.scrollDirection);
    }
}

TEST(MenuItem, APulseIsReadSixTimesAndFlyDirectionsFollowTheTable) {
    MenuItem item("", cell(0), true, false);
    // Setting the input starts a count of six reads, and the seventh read finds 0. The second
    // round shows that setting it again restarts the count.
    item.setInput(5, 1.0f);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(read(item, 5), 1.0f) << i;
    EXPECT_EQ(read(item, 5), 0.0f);
    item.setInput(5, 1.0f);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(read(item, 5), 1.0f) << "again " << i;
    EXPECT_EQ(read(item, 5), 0.0f);

    struct Case {
        int direction;
        float onLoad, onFlyOff;
    } cases[] = {{4, 1, 1}, {5, -1, -1}, {6, 0, 2}, {0, 7, 7}, {3, 7, 7}};
    for (const Case& c : cases) {
        MenuItem it("", cell(0), true, false);
        // 7 is a marker that neither load nor flyOff writes, so finding it afterwards means that
        // the direction left input 3 alone, as 0 and 3 do. It is set again before flyOff because
        // load may have overwritten it.
        it.setInput(3, 7.0f);
        it.load(static_cast<game::MenuItemDirection>(c.direction), bent::Vec3f(0, 0, 0));
        EXPECT_EQ(it.getInput(3), c.onLoad) << c.direction;
        it.setInput(3, 7.0f);
        it.flyOff(static_cast<game::MenuItemDirection>(c.direction));
        EXPECT_EQ(it.getInput(3), c.onFlyOff) << c.direction;
        // This holds for directions 0 and 3 too, although they leave input 3 unchanged.
        EXPECT_EQ(it.getInput(4), 1.0f);
    }
}

TEST(MenuItem, WithoutAnEffectItIsIdleAndEffectOperationsDoNothing) {
    MenuItem item("", cell(0), true, false);
    item.load(game::MENUITEM_FLY_PLUS, bent::Vec3f(1, 2, 3));
    EXPECT_FALSE(item.hasRunningEffect());
    EXPECT_TRUE(item.isIdle());
    // These three calls have no expectation of their own: the check is that they return when there
    // is no effect to act on.
    item.setAlpha(0.5f);
    item.overrideTexture("effects/textures/sparkle", "panel");
    item.unload();
    // The outputs are handed in by hand, as an effect would report them. A nonzero output 0 is
    // enough to make the item busy, even with no effect running.
    mud::EffectIOArray busy;
    busy[0] = 1.0f;
    item.onEffectOutputChanged(busy);
    EXPECT_FALSE(item.isIdle());
    EXPECT_EQ(item.getOutput(0), 1.0f);
}

// Items without effects: what the matrix does with them is all selection.
class Matrix : public ::testing::Test {
protected:
    MenuItem* item(bool selectable = true) { return new MenuItem("", cell(0), selectable, false); }
    // Rows of the given lengths.
    void fill(game::MenuItemMatrix& m, std::initializer_list<int> lengths) {
        // Rows are filled from the top and left to right because addItem refuses a position that
        // leaves a gap. A failed ASSERT here returns from fill only, and the calling test goes on.
        int r = 0;
        for (int n : lengths) {
            for (int c = 0; c < n; ++c)
                ASSERT_TRUE(m.addItem(item(), r, c, game::MENUITEM_IN_PLACE));
            ++r;
        }
    }
    // The pair is row, then column, and is (-1, -1) when the controller has nothing selected.
    static std::pair<int, int> at(const game::MenuItemMatrix& m, int controller = 0) {
        return {m.selectedRow(controller), m.selectedColumn(controller)};
    }
};

TEST_F(Matrix, ItemsGoInRowByRowAndABadPositionIsRefused) {
    game::MenuItemMatrix m(2, false);
    EXPECT_EQ(m.rows(), 0);
    EXPECT_EQ(m.columns(), 0);
    fill(m, {3, 2});
    EXPECT_EQ(m.rows(), 2);
    EXPECT_EQ(m.columns(), 3);
    // Rows 0 and 1 hold 3 and 2 items. {3, 0} would skip row 2, {0, 4} and {1, 3} would skip a
    // column, {2, 1} would start a row at its second column, and {0, 1} is already taken.
    struct Case {
        int row, column;
    } bad[] = {{3, 0}, {0, 4}, {1, 3}, {-1, 0}, {0, -1}, {2, 1}, {0, 1}};
    for (const Case& c : bad) {
        MenuItem* extra = item();
        EXPECT_FALSE(m.addItem(extra, c.row, c.column, game::MENUITEM_IN_PLACE))
            << c.row << "," << c.column;
        // A refused item still belongs to the caller. Accepted ones are left to the matrix.
        delete extra;
    }
    // Row 2, column 0 is where the next row would start, so it is the null item that is refused
    // here, not the position.
    EXPECT_FALSE(m.addItem(nullptr, 2, 0, game::MENUITEM_IN_PLACE));
    EXPECT_EQ(m.getItem(5, 5), nullptr);
    // columns() is 3, but row 1 has only two items, so a position inside rows() and columns() can
    // still be empty.
    EXPECT_EQ(m.getItem(1, 2), nullptr);
    EXPECT_EQ(m.getItem(-1, 0), nullptr);
}

TEST_F(Matrix, SelectionIsPerControllerAndRefusesWhatItCannotSelect) {
    game::MenuItemMatrix m(2, false);
    fill(m, {2, 2});
    EXPECT_EQ(m.getSelectedItem(0), nullptr);
    EXPECT_TRUE(m.setSelectedItem(0, 1, 0, false, false));
    EXPECT_TRUE(m.getItem(0, 1)->isSelected());
    // Controller 1 asks for the item controller 0 holds: two controllers cannot share one.
    EXPECT_FALSE(m.setSelectedItem(0, 1, 1, false, false)) << "already selected";
    EXPECT_TRUE(m.setSelectedItem(1, 0, 1, false, false));
    // Outside the matrix and past the controllers: false, nothing changes.
    const int bad[][3] = {{2, 0, 0}, {0, 2, 0}, {-1, 0, 0}, {0, 0, 2}, {0, 0, -1}};
    for (const auto& b : bad)
        EXPECT_FALSE(m.setSelectedItem(b[0], b[1], b[2], false, false)) << b[0] << b[1] << b[2];
    EXPECT_EQ(at(m, 0), std::make_pair(0, 1));
    EXPECT_EQ(at(m, 1), std::make_pair(1, 0));
    EXPECT_EQ(m.getSelectedItem(7), nullptr);
    // Clearing a locked selection unlocks and deselects it.
    m.getItem(0, 1)->lock(0, false, false);
    // Only the pair (-1, -1) means clear; {-1, 0} above is refused as out of range. A locked item
    // ignores deselect, so clearing has to unlock it first.
    EXPECT_TRUE(m.setSelectedItem(-1, -1, 0, false, false));
    EXPECT_FALSE(m.getItem(0, 1)->isLocked());
    EXPECT_FALSE(m.getItem(0, 1)->isSelected());
    EXPECT_EQ(at(m, 0), std::make_pair(-1, -1));
    EXPECT_TRUE(m.setSelectedItem(-1, -1, 0, false, false)) << "nothing selected";
}

TEST_F(Matrix, MovesStopOrWrapAtTheEdgesAndKeepRaggedRowsInside) {
    // Directions 0 to 3 are up, down, left and right, and 9 is no direction. The rows have 3, 1
    // and 3 items, so going down from (0, 2) finds no column 2 in row 1 and lands on its last
    // column, 0.
    struct Case {
        bool wrap;
        int fromRow, fromColumn, direction;
        bool result;
        int row, column;
    } cases[] = {
        {false, 0, 2, 3, false, 0, 2},  // right from the last column
        {true, 0, 2, 3, true, 0, 0},
        {true, 0, 0, 2, true, 0, 2},
        {false, 0, 0, 0, false, 0, 0},
        {true, 0, 0, 0, true, 2, 0},
        {true, 2, 0, 1, true, 0, 0},
        {false, 0, 2, 1, true, 1, 0},  // row 1 has one column: clamped
        {false, 1, 0, 0, true, 0, 0},
        {false, 0, 1, 9, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wrap " << c.wrap << " from " << c.fromRow << ","
                                        << c.fromColumn << " dir " << c.direction);
        game::MenuItemMatrix m(1, c.wrap);
        fill(m, {3, 1, 3});
        ASSERT_TRUE(m.setSelectedItem(c.fromRow, c.fromColumn, 0, false, false));
        EXPECT_EQ(m.moveSelection(static_cast<game::MatrixDirection>(c.direction), 0), c.result);
        EXPECT_EQ(at(m), std::make_pair(c.row, c.column));
        EXPECT_TRUE(m.getSelectedItem(0)->isSelected());
    }
}

TEST_F(Matrix, UnselectableAndLockedItemsStopAMove) {
    game::MenuItemMatrix m(1, true);
    ASSERT_TRUE(m.addItem(item(), 0, 0, game::MENUITEM_IN_PLACE));
    ASSERT_TRUE(m.addItem(item(false), 0, 1, game::MENUITEM_IN_PLACE));
    ASSERT_TRUE(m.addItem(item(), 1, 0, game::MENUITEM_IN_PLACE));
    EXPECT_FALSE(m.moveSelection(game::MATRIX_DOWN, 0)) << "nothing selected";
    ASSERT_TRUE(m.setSelectedItem(0, 0, 0, false, false));
    // The move does not look past the unselectable item, although with wrap on it could have gone
    // round.
    EXPECT_FALSE(m.moveSelection(game::MATRIX_RIGHT, 0));
    EXPECT_EQ(at(m), std::make_pair(0, 0));
    m.getItem(0, 0)->lock(0, false, false);
    EXPECT_FALSE(m.moveSelection(game::MATRIX_DOWN, 0));
    m.getItem(0, 0)->unlock(0, false, false);
    EXPECT_TRUE(m.moveSelection(game::MATRIX_DOWN, 0));
    EXPECT_FALSE(m.getItem(0, 0)->isSelected());
}

TEST_F(Matrix, TheProgressMatrixNeverWrapsAndKnowsTwoDiagonals) {
    // Direction 4 is up-right and 7 is down-left. Both the new row and the new column must exist,
    // with no clamping: from (1, 2), direction 4 fails although row 0 is there. From column 0,
    // directions 5 and 6 go straight up and down.
    struct Case {
        int fromRow, fromColumn, direction;
        bool result;
        int row, column;
    } cases[] = {
        {0, 1, 4, false, 0, 1},  // up-right from row 0
        {1, 0, 7, false, 1, 0},  // down-left from column 0
        {1, 1, 4, true, 0, 2},  {0, 1, 7, true, 1, 0},  {1, 2, 4, false, 1, 2},  // no next column
        {2, 1, 7, false, 2, 1},                                                  // no next row
        {0, 2, 3, false, 0, 2}, {1, 0, 5, true, 0, 0},  {1, 0, 6, true, 2, 0},
        {0, 0, 0, false, 0, 0}, {2, 2, 1, false, 2, 2}, {1, 1, 8, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "from " << c.fromRow << "," << c.fromColumn << " dir " << c.direction);
        game::MenuProgressMatrix m;
        fill(m, {3, 3, 3});
        ASSERT_TRUE(m.setSelectedItem(c.fromRow, c.fromColumn, 0, false, false));
        EXPECT_EQ(m.moveSelection(static_cast<game::MatrixDirection>(c.direction), 0), c.result);
        EXPECT_EQ(at(m), std::make_pair(c.row, c.column));
    }
}

}  // namespace
