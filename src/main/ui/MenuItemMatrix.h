#pragma once

#include <vector>

#include "main/menu/MenuItem.h"

namespace game {

// Matrix moves: 0 up (previous row), 1 down (next row), 2 left (previous
// column), 3 right (next column); the progress matrix also takes 4 (up and
// right), 5 (as up), 6 (as down) and 7 (down and left).
enum MatrixDirection : int {
    MATRIX_UP = 0,
    MATRIX_DOWN = 1,
    MATRIX_LEFT = 2,
    MATRIX_RIGHT = 3,
    MATRIX_UP_RIGHT = 4,
    MATRIX_UP_2 = 5,
    MATRIX_DOWN_2 = 6,
    MATRIX_DOWN_LEFT = 7,
};

// Menu items in rows and columns, owned by the matrix, with one selected
// item per controller. Moving the selection deselects the old item and
// selects the new one through the items' own operations.
//
// Settled here:
// - addItem refuses an item at a position past the next free one (a row
//   beyond the row count, a column beyond its row's length) or at a
//   negative one, and a position that already holds an item (the matrix
//   owns its items, so a replaced one would be lost): it answers false and
//   the caller keeps the item;
// - setSelectedItem answers false, changing nothing, for a controller
//   outside the matrix's count and for a position that holds no item;
// - rows may be of different lengths: a row move keeps the column, clamped
//   to the new row's last column.
class MenuItemMatrix {
public:
    MenuItemMatrix(int controllers, bool wrap);
    MenuItemMatrix(const MenuItemMatrix&) = delete;
    MenuItemMatrix& operator=(const MenuItemMatrix&) = delete;
    // Unloads and deletes every item, row by row.
    virtual ~MenuItemMatrix();

    virtual bool moveSelection(MatrixDirection direction, int controller);

    // Takes the item and loads it at the origin; items go in row by row,
    // column by column.
    bool addItem(MenuItem* item, int row, int column, MenuItemDirection direction);
    // (-1, -1) clears the controller's selection (unlocking a locked item
    // first with the two flags), and answers true.
    bool setSelectedItem(int row, int column, int controller, bool flag1, bool flag2);
    MenuItem* getSelectedItem(int controller) const;
    MenuItem* getItem(int row, int column) const;
    int rows() const { return static_cast<int>(m_rows.size()); }
    // The first row's length (0 without rows).
    int columns() const { return m_rows.empty() ? 0 : static_cast<int>(m_rows[0].size()); }
    int rowLength(int row) const;
    int selectedRow(int controller) const;
    int selectedColumn(int controller) const;

protected:
    bool validController(int controller) const {
        return controller >= 0 && controller < static_cast<int>(m_selectedRow.size());
    }
    // Keeps a column inside a row (the row must exist and hold an item).
    int clampColumn(int row, int column) const;

    std::vector<int> m_selectedRow;
    std::vector<int> m_selectedColumn;
    std::vector<std::vector<MenuItem*>> m_rows;
    bool m_wrap;
};

// A one-controller matrix that never wraps and also knows the two
// diagonals 4 and 7.
class MenuProgressMatrix : public MenuItemMatrix {
public:
    MenuProgressMatrix() : MenuItemMatrix(1, false) {}
    ~MenuProgressMatrix() override = default;

    bool moveSelection(MatrixDirection direction, int controller) override;
};

}  // namespace game
