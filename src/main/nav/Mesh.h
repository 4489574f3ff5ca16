#pragma once

namespace game {
namespace nav {

struct Cell;

// The level's navigation mesh: its table of cells. A critter's navigation
// cell is named by its index in that table. None while no level has one.
class Mesh {
public:
    static Mesh* getCurrent();
    static void setCurrent(Mesh* mesh);

    Mesh(Cell* cells, int cellCount) : m_cells(cells), m_cellCount(cellCount) {}

    int getCellCount() const { return m_cellCount; }
    // The cell's index, or -1 when it is not one of this mesh's cells.
    int indexOf(const Cell* cell) const;

private:
    Cell* m_cells;
    int m_cellCount;
};

}  // namespace nav
}  // namespace game
