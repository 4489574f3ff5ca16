/*
 * Keeps the level's triangular cells and answers queries on them: which cell a point belongs to,
 * how a move slides, what a straight line meets and which cells a route crosses. setup fills
 * s_cells; Cell pointers handed out hold only until the next setup. The straight-line queries
 * share one walk: findPathThruCell traces the line through a cell, 2 means it left by a side, and
 * the walk continues in that side's neighbour, passing along the cell just left. buildPath instead
 * searches with the shared open list in Heap.
 */
#include "main/nav/Mesh.h"

#include <cassert>
#include <cmath>

#include "elem/rancid/geometry/DebugLines.h"
#include "main/nav/Heap.h"
#include "main/nav/Path.h"

namespace game {
namespace nav {

using bent::Vec2f;
using bent::Vec3f;
using twig::nav::CELL_SIDE;

const twig::nav::MeshData* Mesh::s_data = nullptr;
Mesh::CellVector Mesh::s_cells;

namespace {

unsigned s_generation = 0;
// Guards the open list and the cells' search fields, which a second search begun inside the first
// would overwrite.
bool s_searching = false;

Vec2f flat(const Vec3f& v) { return Vec2f(v.x, v.y); }

// A missing neighbour and one the mask shuts out count alike: both make the side a wall.
bool usable(const Cell* c, unsigned mask) {
    return c != nullptr && isAllowed(c->getAttribute(), mask);
}

// A walk across a straight segment meets each cell once, so more steps
// than cells mean the neighbours loop.
int walkBound() { return Mesh::getCellCount() + 1; }

}  // namespace

void Mesh::setup(const twig::nav::MeshData* data) {
    // Counted before the early return, so an unload or a rejected block also marks older Cell
    // pointers as stale.
    ++s_generation;
    s_cells.clear();
    s_data = nullptr;
    if (data == nullptr || data->findRecordFault() != nullptr) return;
    s_data = data;
    bent::ScopedCurrentHeap heap(-2);
    // Room for every cell up front, so filling the vector does not move cells already built.
    s_cells.reserve(data->getCellCount());
    for (uint32_t i = 0; i < data->getCellCount(); ++i) s_cells.emplace_back(data->getCell(i));
}

unsigned Mesh::getGeneration() { return s_generation; }

// The search runs backwards, from destCell until startCell comes off the heap, with startPoint
// given to Heap as the goal. Each reached cell's entrySide then leads towards destCell, so the
// route is read off from startCell forwards without reversing it.
int Mesh::buildPath(Path* path, Cell* startCell, const Vec3f& startPoint, Cell* destCell,
                    const Vec3f& destPoint, unsigned int allowed, unsigned int dest) {
    if (destCell == nullptr || !isAllowed(destCell->getAttribute(), dest)) return 0;
    assert(!s_searching && "the path search is not re-entered");
    s_searching = true;
    Heap::newSession(startPoint, allowed);
    destCell->queryForPath(0.0f, -1);
    bool found = false;
    while (!Heap::s_nodes.empty()) {
        Node top;
        Heap::popTop(top);
        // Tested when popped, not when queued: a cheaper way to startCell may still turn up while
        // it waits in the heap.
        if (top.cell == startCell) {
            found = true;
            break;
        }
        top.cell->processNeighbors();
    }
    // A search that stops early leaves entries behind; they must not outlive the cells they point
    // to.
    Heap::s_nodes.clear();
    s_searching = false;
    if (!found) return 0;

    const short destIndex = static_cast<short>(indexOf(destCell));
    int n = 0;
    Cell* c = startCell;
    // The route cannot be longer than the mesh; a -1 ends it early.
    while (c != destCell && n < Path::kMaxCells && n < getCellCount()) {
        path->cells[n++] = static_cast<short>(indexOf(c));
        c = c->entrySide < 3 ? c->getNeighbor(int(c->entrySide)) : nullptr;
        if (c == nullptr) break;
    }
    // The loop stops on reaching destCell without writing it, so it is added here. With startCell
    // equal to destCell the loop does not run, and the path is that one cell with last 0. A route
    // cut at kMaxCells still gets destPoint as its goal.
    if (c == destCell && n < Path::kMaxCells) path->cells[n++] = destIndex;
    path->last = static_cast<short>(n - 1);
    path->goal = destPoint;
    path->current = 0;
    return 1;
}

Cell* Mesh::findNearestCell(const Vec3f& p, unsigned int attributes) {
    Cell* best = nullptr;
    float bestDz = 0.0f;
    const Vec2f q = flat(p);
    for (Cell& c : s_cells) {
        if (c.isVertCell() || !isAllowed(c.getAttribute(), attributes) || !c.isInCellColumn(q))
            continue;
        // Height is measured to the cell's centre, not to its plane. With p.z 5 and stacked cells
        // centred at 4 and 9 the distances are 1 and 4, so the lower cell wins; on a tie the
        // earlier cell stays.
        float dz = std::fabs(p.z - c.centre.z);
        if (best == nullptr || dz < bestDz) best = &c, bestDz = dz;
    }
    if (best != nullptr) return best;
    float bestD2 = 0.0f;
    // Reached only when no usable column holds p, for example beyond the edge of the mesh.
    for (Cell& c : s_cells) {
        if (c.isVertCell() || !isAllowed(c.getAttribute(), attributes)) continue;
        float d2 = bent::distanceSquared(p, c.centre);
        if (best == nullptr || d2 < bestD2) best = &c, bestD2 = d2;
    }
    return best;
}

// Each pass traces what is left of the move, with from advanced to the last crossing. result lags
// behind current on vert cells, so the cell returned is the last other cell entered, or the
// starting cell when there was none.
Cell* Mesh::findNextCell(Cell* cell, Vec2f from, Vec2f* to, unsigned int attributes) {
    if (cell == nullptr) return nullptr;
    Cell* result = cell;
    Cell* current = cell;
    const Cell* previous = nullptr;
    bool wall = false;
    for (int traces = 0;; ++traces) {
        if (from == *to) return result;
        if (traces >= kMaxTraces) return nullptr;
        CELL_SIDE side = twig::nav::CELL_SIDE_NONE;
        Vec2f exit = s_infinitePt;
        int r = current->findPathThruCell(from, *to, side, &exit, previous, false);
        if (r == 2) {
            from = exit;
            Cell* next = current->getNeighbor(side);
            if (usable(next, attributes)) {
                if (!next->isVertCell()) result = next;
                wall = false;
                previous = current;
                current = next;
            } else {
                // The rest of the move is bent along the closed side and traced again in the same
                // cell. A second closed side before a new cell is entered means a corner, where
                // sliding could go back and forth, so the walk ends there.
                current->projectPathOnCellWall(side, &from, to);
                if (wall) return result;
                wall = true;
            }
        } else if (r == 0) {
            // from is brought to the cell's column before the next try; kMaxTraces bounds the
            // retries.
            current->forceToCellColumn(&from);
        } else {
            return result;
        }
    }
}

Cell* Mesh::testDirectMove(Cell* start, const Vec2f& from, const Vec2f& to, float width,
                           unsigned int attributes) {
    Cell* cell = start;
    const Cell* previous = nullptr;
    // A width of 0 switches the corner tests off, since no squared length is below 0.
    const float w2 = width * width;
    for (int steps = 0; cell != nullptr; ++steps) {
        if (steps > walkBound()) return nullptr;
        CELL_SIDE side = twig::nav::CELL_SIDE_NONE;
        Vec2f p;
        int r = cell->findPathThruCell(from, to, side, &p, previous, false);
        if (r != 2) return r == 1 ? cell : nullptr;
        Cell* next = cell->getNeighbor(side);
        if (!usable(next, attributes)) return nullptr;
        const int k = side;
        // Side k runs from vertex k to vertex k + 1, so the other two sides each share one end of
        // the crossed side. If one of them is closed, that shared corner is the end of a wall, and
        // the crossing must keep width away from it. For k = 2 these are side 0 at vertex 0 and
        // side 1 at vertex 2.
        const Vec2f vNext = cell->getVertex2D((k + 1) % 3);
        const Vec2f vThis = cell->getVertex2D(k);
        if (!usable(cell->getNeighbor((k + 1) % 3), attributes) && (p - vNext).lengthSquared() < w2)
            return nullptr;
        if (!usable(cell->getNeighbor((k + 2) % 3), attributes) && (p - vThis).lengthSquared() < w2)
            return nullptr;
        previous = cell;
        cell = next;
    }
    return nullptr;
}

// Takes no attribute mask: cells closed to walking still let sight through, while a side without a
// neighbour ends the walk as blocked.
bool Mesh::testLineOfSight(Cell* start, const Vec2f& from, const Vec2f& to) {
    Cell* cell = start;
    const Cell* previous = nullptr;
    for (int steps = 0; cell != nullptr; ++steps) {
        if (steps > walkBound()) return false;
        CELL_SIDE side = twig::nav::CELL_SIDE_NONE;
        Vec2f p;
        int r = cell->findPathThruCell(from, to, side, &p, previous, false);
        if (r != 2) return r == 1;
        previous = cell;
        cell = cell->getNeighbor(side);
    }
    return false;
}

int Mesh::testCollision(Cell* start, const Vec3f& from, const Vec3f& to, unsigned int attributes,
                        bent::CollisionResult* result, COLLISION_SETTINGS settings) {
    Vec3f d = to - from;
    if (settings != COLLIDE_WALLS) d.normalize();
    Cell* cell = start;
    const Cell* previous = nullptr;
    for (int steps = 0; cell != nullptr; ++steps) {
        // A walk that does not end is taken as blocked.
        if (steps > walkBound()) return 1;
        // A cell's plane reaches beyond its triangle, so crossing the plane is not enough; the
        // contact must also be placed against the cell itself.
        if (settings != COLLIDE_WALLS &&
            testLineSegmentWithPlane(from, to, cell->centre, cell->normal) == 1) {
            Vec3f contact;
            int on = findIntersectionWithCell(from, d, cell, &contact);
            if (on >= 3 && on <= 9) {
                if (result != nullptr) {
                    result->point = contact;
                    result->normal = cell->normal;
                }
                return 1;
            }
        }
        CELL_SIDE side = twig::nav::CELL_SIDE_NONE;
        Vec2f exit;
        if (cell->findPathThruCell(flat(from), flat(to), side, &exit, previous, false) != 2)
            return 0;
        Cell* next = cell->getNeighbor(side);
        if (usable(next, attributes)) {
            previous = cell;
            cell = next;
            continue;
        }
        if (settings == COLLIDE_PLANES) return 0;
        if (result == nullptr) return 1;
        float z = from.z;
        // The height at the wall is interpolated along the longer horizontal axis, which keeps the
        // divisor away from zero. From (0, 0, 1) to (10, 2, 3) with exit.x 5, z is 1 + 5 * 2 / 10
        // = 2.
        if (std::fabs(to.x - from.x) > std::fabs(to.y - from.y))
            z = from.z + (exit.x - from.x) * (to.z - from.z) / (to.x - from.x);
        else if (to.y != from.y)
            z = from.z + (exit.y - from.y) * (to.z - from.z) / (to.y - from.y);
        result->point = Vec3f(exit.x, exit.y, z);
        // The normal is the side's direction given a quarter turn in the horizontal plane, so
        // which way it faces follows from the order of the cell's vertices.
        Vec2f e = cell->getVertex2D((side + 1) % 3) - cell->getVertex2D(side);
        Vec3f n(e.y, -e.x, 0.0f);
        n.normalize();
        result->normal = n;
        result->time = 0.0f;
        result->depth = 0.0f;
        return 1;
    }
    return 0;
}

void debugDisplayCell(const Cell* cell, const bent::Color4f& open, const bent::Color4f& wall) {
    const Vec3f v[3] = {cell->getVertex(0), cell->getVertex(1), cell->getVertex(2)};
    rancid::queueDebugLine(v[0], v[1], cell->getNeighborIndex(0) != -1 ? open : wall, 1);
    rancid::queueDebugLine(v[1], v[2], cell->getNeighborIndex(1) != -1 ? open : wall, 1);
    rancid::queueDebugLine(v[0], v[2], cell->getNeighborIndex(2) != -1 ? open : wall, 1);
}

void Mesh::debugDisplay(const Vec3f& centre, float minDistance, float maxDistance) {
    // The limits are squared to compare without roots. All three corners must lie strictly between
    // them, so a cell straddling a limit is not drawn.
    const float lo = minDistance * minDistance, hi = maxDistance * maxDistance;
    for (const Cell& c : s_cells) {
        bool within = true;
        for (int k = 0; k < 3 && within; ++k) {
            float d2 = bent::distanceSquared(c.getVertex(k), centre);
            within = d2 > lo && d2 < hi;
        }
        if (!within) continue;
        switch (c.getAttribute()) {
            case 1:
                debugDisplayCell(&c, bent::Color4f::CYAN, bent::Color4f::BLUE);
                break;
            case 2:
                debugDisplayCell(&c, bent::Color4f::ORANGE, bent::Color4f::DARKGREY);
                break;
            case 3:
                debugDisplayCell(&c, bent::Color4f::LIGHTGREY, bent::Color4f::MAGENTA);
                break;
            case 4:
                debugDisplayCell(&c, bent::Color4f(0.1f, 0.9f, 0.9f, 1),
                                 bent::Color4f(0.1f, 0.1f, 0.9f, 1));
                break;
            case 5:
                debugDisplayCell(&c, bent::Color4f(0.8f, 0.7f, 0.6f, 1),
                                 bent::Color4f(0.9f, 0.1f, 0.9f, 1));
                break;
            default:
                debugDisplayCell(&c, bent::Color4f::GREEN, bent::Color4f::RED);
                break;
        }
    }
}

}  // namespace nav
}  // namespace game
