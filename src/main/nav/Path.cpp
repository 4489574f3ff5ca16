/*
 * Turns a stored route of cell indices into points, moves its progress mark forward, and tests
 * straight lines across the mesh for jumps. current counts along cells up to last, and last + 1
 * stands for the goal itself. Progress is made by asking Mesh for direct moves to cells further
 * on. The jump tests step a Walk from cell to cell and note where usable ground ends and begins
 * again.
 */
#include "main/nav/Path.h"

#include "elem/rancid/geometry/DebugLines.h"
#include "main/nav/Cell.h"
#include "main/nav/Mesh.h"

namespace game {
namespace nav {

using bent::Vec2f;
using bent::Vec3f;
using twig::nav::CELL_SIDE;

namespace {

Vec2f flat(const Vec3f& v) { return Vec2f(v.x, v.y); }

bool isPlain(const Cell* c) { return c->getAttribute() == KIND_GROUND; }

}  // namespace

// Shifts the crossing a tenth of the way into the ground cell when only one side of it is ground,
// and leaves it at the midpoint otherwise. With the midpoint at x 4 and the ground cell's centre
// at x 14, the point is at x 5.
Vec3f getSafeEntryPoint(const Cell* cell, CELL_SIDE side) {
    if (side < 0 || side > 2) return cell->centre;
    Vec3f m = cell->getMidPoint(side);
    const Cell* n = cell->getNeighbor(side);
    if (n != nullptr && !isPlain(n)) n = nullptr;
    if (!isPlain(cell) && n != nullptr) return m + (n->centre - m) * 0.1f;
    if (isPlain(cell) && n == nullptr) return m + (cell->centre - m) * 0.1f;
    return m;
}

// Finds the side of cell i that borders cell i - 1; the first cell has no predecessor and so no
// entry side.
CELL_SIDE Path::getEntrySide(int i) const {
    if (i <= 0 || i > last) return twig::nav::CELL_SIDE_NONE;
    const Cell* c = Mesh::getCell(cells[i]);
    if (c == nullptr) return twig::nav::CELL_SIDE_NONE;
    for (int k = 0; k < 3; ++k)
        if (c->getNeighborIndex(k) == cells[i - 1]) return CELL_SIDE(k);
    return twig::nav::CELL_SIDE_NONE;
}

Vec3f Path::getPoint(int i) const {
    if (i < 0 || i > last) return goal;
    const Cell* c = Mesh::getCell(cells[i]);
    if (c == nullptr) return goal;
    return getSafeEntryPoint(c, i == 0 ? twig::nav::CELL_SIDE_NONE : getEntrySide(i));
}

// Tries cells further along the route from the same pos, and stops at the first ground cell after
// a stretch of other cells. For ground, ground, other, other, ground with current 0, current
// becomes 1, then 2, stays 2 over the second other cell, then 4, and that cell is returned. A null
// result can still leave current advanced.
Cell* Path::setFurthestReachablePosn(Cell* fromCell, const Vec2f& pos, float width,
                                     unsigned int attributes) {
    if (last < 0 || current < 0) return nullptr;
    int i = current;
    bool passedOther = false;
    while (i < last) {
        const Cell* candidate = Mesh::getCell(cells[i + 1]);
        if (candidate == nullptr) return nullptr;
        CELL_SIDE side = getEntrySide(i + 1);
        Vec2f target = flat(side == twig::nav::CELL_SIDE_NONE ? candidate->centre
                                                              : candidate->getMidPoint(side));
        Cell* reached = Mesh::testDirectMove(fromCell, pos, target, width, attributes);
        if (reached == nullptr) return nullptr;
        ++i;
        if (isPlain(candidate)) {
            current = short(i);
            if (passedOther) return reached;
        } else if (!passedOther) {
            current = short(i);
            passedOther = true;
        }
    }
    Cell* reached = Mesh::testDirectMove(fromCell, pos, flat(goal), width, attributes);
    if (reached == nullptr) return nullptr;
    current = short(last + 1);
    return reached;
}

void Path::debugDisplay(const bent::Color4f& reachedColour,
                        const bent::Color4f& pendingColour) const {
    for (int i = 1; i <= last; ++i)
        rancid::queueDebugLine(getPoint(i - 1), getPoint(i),
                               i <= current ? reachedColour : pendingColour, 1);
}

// Jump tests.

namespace {

// One step of a walk along from -> to: the trace through the cell; false
// when it does not leave the cell or the side left has no neighbour.
struct Walk {
    const Cell* cell;
    const Cell* previous = nullptr;
    Vec2f from, to;
    Vec2f exit;
    int steps = 0;

    Walk(const Cell* c, const Vec2f& f, const Vec2f& t) : cell(c), from(f), to(t) {}

    // 1 moved into the next cell, 0 the trace ended in this cell, -1 the
    // side left has no neighbour (or the walk ran too long).
    int step() {
        if (++steps > Mesh::getCellCount() + 1) return -1;
        CELL_SIDE side = twig::nav::CELL_SIDE_NONE;
        if (cell->findPathThruCell(from, to, side, &exit, previous, false) != 2) return 0;
        const Cell* next = cell->getNeighbor(side);
        if (next == nullptr) return -1;
        // Must be read before cell is overwritten: it is the side of the next cell that faces the
        // one being left.
        enterSide = next->getSide(short(Mesh::indexOf(cell)));
        previous = cell;
        cell = next;
        return 1;
    }
    CELL_SIDE enterSide = twig::nav::CELL_SIDE_NONE;
};

bool walkable(const Cell* c, unsigned mask) { return isAllowed(c->getAttribute(), mask); }

// A vert cell entered through a side higher than its centre.
bool isDrop(const Cell* c, CELL_SIDE entered) {
    return c->isVertCell() && c->getMidPoint(entered).z > c->centre.z;
}

float length2D(const Vec2f& v) { return v.length(); }

}  // namespace

// Follows the line to the edge where ground ends and says whether from is close enough to that
// edge to jump. A vert cell that is not a drop allows half of jumpLength; a gap takes its width
// off first. With jumpLength 6 and a gap of 2, allowed is 2, and minDistance applies when it is
// larger.
bool testForJump(const Cell* cell, const Vec2f& from, const Vec2f& to, float minDistance,
                 float jumpLength, unsigned int attributes) {
    if (cell == nullptr) return false;
    if (cell->getAttribute() == 1) return true;
    Walk w(cell, from, to);
    auto onGround = [&](const Cell* c) {
        // w is captured by reference, so enterSide belongs to the step just made.
        return c->isVertCell() ? isDrop(c, w.enterSide) : walkable(c, attributes);
    };
    do {
        if (w.step() != 1) return false;
    } while (onGround(w.cell));
    const Vec2f a = w.exit;
    float allowed;
    if (!w.cell->isVertCell() && walkable(w.cell, attributes)) return false;
    if (w.cell->isVertCell()) {
        allowed = jumpLength * 0.5f;
    } else {
        do {
            if (w.step() != 1) return false;
        } while (!onGround(w.cell));
        allowed = (jumpLength - length2D(w.exit - a)) * 0.5f;
    }
    float most = minDistance > allowed ? minDistance : allowed;
    return length2D(a - from) <= most;
}

// Crosses the first unusable stretch and aims at the middle of the usable ground behind it,
// looking at most twice jumpLength past the landing edge. With that edge at x 10 and jumpLength 3,
// the look ends at x 16 and the point is x 13; if the ground stops at x 12, it is x 11.
int findJumpPoint(const Cell* cell, const Vec2f& from, const Vec2f& to, Vec3f* out,
                  float jumpLength, unsigned int attributes) {
    if (cell == nullptr) return 0;
    Walk w(cell, from, to);
    do {
        if (w.step() != 1) return 0;
    } while (walkable(w.cell, attributes));
    do {
        if (w.step() != 1) return 0;
    } while (!walkable(w.cell, attributes));
    const Cell* landing = w.cell;
    const Vec2f b = w.exit;
    const Vec3f land(b.x, b.y, getHeightOnCellPlane(landing, b));
    Vec2f d = to - from;
    d.normalize();
    Walk on(landing, from, b + d * (2.0f * jumpLength));
    // from lies outside the landing cell, so the trace is told which cell the line came from.
    on.previous = w.previous;
    Vec2f end = on.to;
    const Cell* lastWalkable = landing;
    for (;;) {
        int r = on.step();
        if (r == 0) break;
        if (r < 0 || !walkable(on.cell, attributes)) {
            end = on.exit;
            break;
        }
        // end lies on this cell's border, so its height is taken from this plane and not from the
        // unusable cell beyond.
        lastWalkable = on.cell;
    }
    const Vec3f e(end.x, end.y, getHeightOnCellPlane(lastWalkable, end));
    *out = (land + e) * 0.5f;
    return 1;
}

}  // namespace nav
}  // namespace game
