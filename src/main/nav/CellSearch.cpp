/*
 * Scans the mesh's cells in index order, a slice per call, keeping the best match so far. After
 * start, searchSomeCells is called until isFinished; next is the cursor, with -1 for idle.
 */
#include "main/nav/CellSearch.h"

#include <cmath>

#include "main/nav/Cell.h"
#include "main/nav/Mesh.h"

namespace game {
namespace nav {

CellSearch::CellSearch()
    : next(-1), found(nullptr), best(0), attributes(0), generation(Mesh::getGeneration()) {}

CellSearch::CellSearch(const bent::Vec3f& p, unsigned int a, float maxDistance) : CellSearch() {
    start(p, a, maxDistance);
}

void CellSearch::start(const bent::Vec3f& p, unsigned int a, float maxDistance) {
    next = 0;
    found = nullptr;
    best = maxDistance;
    point = p;
    attributes = a;
    generation = Mesh::getGeneration();
}

void CellSearch::forgetOlderMesh() {
    if (generation == Mesh::getGeneration()) return;
    // The found pointer refers into the older set-up's cells, so it is dropped before it can be
    // used.
    next = -1;
    found = nullptr;
    generation = Mesh::getGeneration();
}

void CellSearch::searchSomeCells(unsigned int count) {
    forgetOlderMesh();
    if (next < 0) return;
    const int cells = Mesh::getCellCount();
    // Summed in 64 bits so that a huge count cannot overflow.
    long long end = static_cast<long long>(next) + count;
    const int stop = end < cells ? static_cast<int>(end) : cells;
    const bent::Vec2f p(point.x, point.y);
    for (; next < stop; ++next) {
        Cell& c = Mesh::s_cells[size_t(next)];
        if (c.isVertCell() || !isAllowed(c.getAttribute(), attributes) || !c.isInCellColumn(p))
            continue;
        float dz = std::fabs(point.z - c.centre.z);
        // Height is measured to the cell's centre, not to its plane at the point. On a tie the
        // lower index stays.
        if (dz < best) {
            best = dz;
            found = &c;
        }
    }
}

bool CellSearch::isFinished() const {
    return generation == Mesh::getGeneration() && next >= Mesh::getCellCount();
}

}  // namespace nav
}  // namespace game
