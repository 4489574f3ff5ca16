/*
 * Keeps menu items in a grid of rows that may differ in length, and tracks one selected position
 * per controller. A move works out a target from the current position and hands it to
 * setSelectedItem, which alone changes the selection and tells the items. Positions are stored as
 * row and column numbers rather than pointers, with -1 for none, so the item is looked up again
 * each time.
 */
#include "main/ui/MenuItemMatrix.h"

namespace game {

// A negative count gives empty lists, and validController then refuses every controller.
MenuItemMatrix::MenuItemMatrix(int controllers, bool wrap)
    : m_selectedRow(static_cast<size_t>(controllers > 0 ? controllers : 0), -1),
      m_selectedColumn(static_cast<size_t>(controllers > 0 ? controllers : 0), -1),
      m_wrap(wrap) {}

MenuItemMatrix::~MenuItemMatrix() {
    for (std::vector<MenuItem*>& row : m_rows) {
        for (MenuItem* item : row) {
            if (item == nullptr) continue;
            item->unload();
            delete item;
        }
    }
}

// With rows of length 3 and 2, (1, 2) extends the second row and (2, 0) opens a third, while (2,
// 1) is refused because a new row must start at column 0.
bool MenuItemMatrix::addItem(MenuItem* item, int row, int column, MenuItemDirection direction) {
    if (item == nullptr || row < 0 || column < 0 || row > rows()) return false;
    if (column > (row == rows() ? 0 : rowLength(row))) return false;
    if (getItem(row, column) != nullptr) return false;
    // The grid grows after all the checks, so a refused item leaves no empty row behind.
    if (row == rows()) m_rows.emplace_back();
    std::vector<MenuItem*>& r = m_rows[static_cast<size_t>(row)];
    if (column == static_cast<int>(r.size())) r.push_back(nullptr);
    r[static_cast<size_t>(column)] = item;
    item->load(direction, bent::Vec3f(0.0f, 0.0f, 0.0f));
    return true;
}

int MenuItemMatrix::rowLength(int row) const {
    return row >= 0 && row < rows() ? static_cast<int>(m_rows[static_cast<size_t>(row)].size()) : 0;
}

MenuItem* MenuItemMatrix::getItem(int row, int column) const {
    if (column < 0 || column >= rowLength(row)) return nullptr;
    return m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

int MenuItemMatrix::selectedRow(int controller) const {
    return validController(controller) ? m_selectedRow[static_cast<size_t>(controller)] : -1;
}

int MenuItemMatrix::selectedColumn(int controller) const {
    return validController(controller) ? m_selectedColumn[static_cast<size_t>(controller)] : -1;
}

MenuItem* MenuItemMatrix::getSelectedItem(int controller) const {
    const int r = selectedRow(controller), c = selectedColumn(controller);
    if (r == -1 || c == -1) return nullptr;
    return getItem(r, c);
}

bool MenuItemMatrix::setSelectedItem(int row, int column, int controller, bool flag1, bool flag2) {
    if (!validController(controller)) return false;
    const size_t c = static_cast<size_t>(controller);
    MenuItem* current = getSelectedItem(controller);
    if (row == -1 && column == -1) {
        if (current != nullptr) {
            // The lock is released before the item is deselected. Moves never get this far with a
            // locked item, as moveSelection refuses it first.
            if (current->isLocked()) current->unlock(controller, flag1, flag2);
            current->deselect(controller);
        }
        m_selectedRow[c] = -1;
        m_selectedColumn[c] = -1;
        return true;
    }
    MenuItem* next = getItem(row, column);
    // Checked before the old item is touched, so a refusal leaves the selection whole. An item
    // already selected is refused too, which makes a move that ends where it began answer false.
    if (next == nullptr || !next->isSelectable() || next->isSelected()) return false;
    if (current != nullptr) current->deselect(controller);
    m_selectedRow[c] = row;
    m_selectedColumn[c] = column;
    next->select(controller, flag1, flag2);
    return true;
}

// Column 4 in a row of length 2 becomes 1.
int MenuItemMatrix::clampColumn(int row, int column) const {
    const int last = rowLength(row) - 1;
    return column > last ? last : column;
}

bool MenuItemMatrix::moveSelection(MatrixDirection direction, int controller) {
    MenuItem* current = getSelectedItem(controller);
    if (current == nullptr || current->isLocked()) return false;
    int row = selectedRow(controller), column = selectedColumn(controller);
    const int last = rows() - 1;
    switch (direction) {
        case MATRIX_DOWN:
            if (row < last)
                row = row + 1;
            else if (m_wrap)
                row = 0;
            // The row stays put at the last row without wrapping, and the clamp then changes
            // nothing.
            column = clampColumn(row, column);
            break;
        case MATRIX_UP:
            if (row > 0)
                row = row - 1;
            else if (m_wrap)
                row = last;
            column = clampColumn(row, column);
            break;
        case MATRIX_LEFT:
            if (column > 0)
                column = column - 1;
            else if (m_wrap)
                column = rowLength(row) - 1;
            break;
        case MATRIX_RIGHT:
            if (column < rowLength(row) - 1)
                column = column + 1;
            else if (m_wrap)
                column = 0;
            break;
        default:
            break;
    }
    return setSelectedItem(row, column, controller, false, false);
}

// Both neighbours are worked out from the starting position, before row or column changes. A
// diagonal is taken whole or not at all: at an edge the position stays and setSelectedItem refuses
// it.
bool MenuProgressMatrix::moveSelection(MatrixDirection direction, int controller) {
    MenuItem* current = getSelectedItem(controller);
    if (current == nullptr || current->isLocked()) return false;
    int row = selectedRow(controller), column = selectedColumn(controller);
    const bool nextRow = row < rows() - 1, nextColumn = column < rowLength(row) - 1;
    switch (direction) {
        case MATRIX_RIGHT:
            if (nextColumn) ++column;
            break;
        case MATRIX_LEFT:
            if (column > 0) --column;
            break;
        case MATRIX_DOWN:
        case MATRIX_DOWN_2:
            if (nextRow) column = clampColumn(++row, column);
            break;
        case MATRIX_UP:
        case MATRIX_UP_2:
            if (row > 0) column = clampColumn(--row, column);
            break;
        case MATRIX_UP_RIGHT:
            // nextColumn speaks of the old row, so the new one may be shorter: from row 1, column
            // 2 of 4 to a row of length 2, column 3 is clamped to 1.
            if (row > 0 && nextColumn) column = clampColumn(--row, column + 1);
            break;
        case MATRIX_DOWN_LEFT:
            if (nextRow && column > 0) column = clampColumn(++row, column - 1);
            break;
        default:
            break;
    }
    return setSelectedItem(row, column, controller, false, false);
}

}  // namespace game
