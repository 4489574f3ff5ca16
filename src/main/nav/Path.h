#pragma once

#include <cstdint>

#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Vec2f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/resdata/nav/MeshData.h"

namespace game {
namespace nav {

struct Cell;

// The route a critter follows: entry 0 is its cell, later entries lead to
// the destination; current and last stay -1 until a search fills it.
struct Path {
    static constexpr int kMaxCells = 80;

    short cells[kMaxCells] = {};
    short current = -1;
    short last = -1;
    bent::Vec3f goal;

    // The side of entry i's cell whose neighbour is entry i - 1's cell; 3
    // for none, for i = 0 and for i above last.
    twig::nav::CELL_SIDE getEntrySide(int i) const;
    // Entry 0: its cell's centre; 1 .. last: the safe entry point; above
    // last: the goal. A negative i, or an entry whose cell is gone, gives
    // the goal.
    bent::Vec3f getPoint(int i) const;
    // Moves current to the furthest entry reachable in a straight line from
    // pos; the cell of the last successful test, or null when the next
    // point is not directly reachable (or the path is not filled).
    Cell* setFurthestReachablePosn(Cell* fromCell, const bent::Vec2f& pos, float width,
                                   unsigned int attributes);
    void debugDisplay(const bent::Color4f& reachedColour, const bent::Color4f& pendingColour) const;
};

// Where to enter cell through side: the side's mid-point, pulled 10 per
// cent towards plain ground where the border is one; the centre for 3.
bent::Vec3f getSafeEntryPoint(const Cell* cell, twig::nav::CELL_SIDE side);

// Whether a jump across a gap along from -> to can be taken from here.
bool testForJump(const Cell* cell, const bent::Vec2f& from, const bent::Vec2f& to,
                 float minDistance, float jumpLength, unsigned int attributes);
// Where such a jump lands: 1 and the point in out, 0 when there is none.
int findJumpPoint(const Cell* cell, const bent::Vec2f& from, const bent::Vec2f& to,
                  bent::Vec3f* out, float jumpLength, unsigned int attributes);

}  // namespace nav
}  // namespace game
