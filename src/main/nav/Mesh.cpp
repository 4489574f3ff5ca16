#include "main/nav/Mesh.h"

namespace game {
namespace nav {

// The cell record is the navigation system's; only addresses matter here.
struct Cell {
    char opaque;
};

namespace {
Mesh* s_current = nullptr;
}  // namespace

Mesh* Mesh::getCurrent() { return s_current; }
void Mesh::setCurrent(Mesh* mesh) { s_current = mesh; }

int Mesh::indexOf(const Cell* cell) const {
    if (cell == nullptr || m_cells == nullptr || cell < m_cells || cell >= m_cells + m_cellCount) {
        return -1;
    }
    return static_cast<int>(cell - m_cells);
}

}  // namespace nav
}  // namespace game
