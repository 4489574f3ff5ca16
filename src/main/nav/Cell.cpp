/*
 * Holds the per-triangle work of navigation: the cost steps of a best-first path search, and the
 * geometry that traces, clamps and slides moves over a triangle. In the search, processNeighbors
 * closes a cell and offers its cost to the neighbours through queryForPath, which files them in
 * Heap's open list. That search state is shared through Heap's statics, so Heap::newSession must
 * come before the first query. Most of the geometry rests on sideValue and findIntersection, with
 * findPathThruCell as the common trace.
 */
#include "main/nav/Cell.h"

#include <cfloat>
#include <cmath>

#include "main/nav/Heap.h"
#include "main/nav/Mesh.h"

namespace game {
namespace nav {

using bent::Vec2f;
using bent::Vec3f;
using twig::nav::CELL_SIDE;

const Vec2f s_infinitePt(FLT_MAX, FLT_MAX);

namespace {

// Compared with a cross product, not a distance: the value grows with the side's length, so on a
// side 10 long 0.01 means 0.001 units off the line.
constexpr float kOnSide = 0.01f;
// Below this the plane is as good as vertical: its heights are not asked.
constexpr float kFlatNormalZ = 1e-4f;

Vec2f flat(const Vec3f& v) { return Vec2f(v.x, v.y); }

// Positive on the inner side of a->a+e.
float sideValue(const Vec2f& p, const Vec2f& a, const Vec2f& e) {
    return (p.x - a.x) * e.y - (p.y - a.y) * e.x;
}

float maxf(float a, float b) { return a > b ? a : b; }

}  // namespace

// newSession never hands out session 0, so a new cell counts as unvisited in each search it
// starts. Mesh::s_data must already be set, because the vertices are read here.
Cell::Cell(const twig::nav::CellData* r)
    : record(r),
      midPointDistances{0, 0, 0},
      session(0),
      open(0),
      entrySide(3),
      costSoFar(0),
      estimate(0),
      heapSlot(0) {
    Vec3f v0 = getVertex(0), v1 = getVertex(1), v2 = getVertex(2);
    centre = (v0 + v1 + v2) * (1.0f / 3.0f);
    normal = bent::cross(v0 - v2, v1 - v2);
    normal.normalize();
    // m[k] is the mid-point of side k, which runs from vertex k to vertex k + 1, wrapping at 2.
    Vec3f m[3] = {(v0 + v1) * 0.5f, (v1 + v2) * 0.5f, (v2 + v0) * 0.5f};
    midPointDistances[0] = bent::distance(m[1], m[2]);
    midPointDistances[1] = bent::distance(m[0], m[2]);
    midPointDistances[2] = bent::distance(m[0], m[1]);
}

Vec3f Cell::getVertex(int k) const { return Mesh::s_data->getVertex(record->getVertexIndex(k)); }

Vec2f Cell::getVertex2D(int k) const { return flat(getVertex(k)); }

Cell* Cell::getNeighbor(int side) const { return Mesh::getCell(getNeighborIndex(side)); }

Vec3f Cell::getMidPoint(CELL_SIDE side) const {
    if (side < 0 || side > 2) return centre;
    return (getVertex(side) + getVertex((side + 1) % 3)) * 0.5f;
}

// Path search.

int Cell::queryForPath(float cost, short from) {
    // Already reached in this search: a closed cell is never reopened, and an open one changes
    // only for a strictly lower cost, so a tie keeps the earlier entry side.
    if (session == Heap::s_seshID) {
        if (open == 0) return 0;
        if (!(cost + estimate < costSoFar + estimate)) return 0;
        costSoFar = cost;
        entrySide = getSide(from);
        // Heap::adjust only moves an entry up, which is enough because the cost has just fallen.
        Heap::adjust(this);
        return 1;
    }
    session = Heap::s_seshID;
    // -1 marks the start cell: no entry side (3), no cost, and not open, so no neighbour can lead
    // the path back into it.
    if (from == -1) {
        open = 0;
        entrySide = 3;
        costSoFar = 0;
        estimate = 0;
    } else {
        open = 1;
        estimate = computeHeuristicToGoal();
        costSoFar = cost;
        entrySide = getSide(from);
    }
    // Heap::add works out the entry's total from costSoFar and estimate, so both must be set
    // before this.
    Heap::add(this);
    return 1;
}

void Cell::processNeighbors() {
    if (session != Heap::s_seshID) return;
    // Closed before the neighbours are asked, so a later offer to this cell is turned down.
    open = 0;
    const short self = static_cast<short>(Mesh::indexOf(this));
    for (int k = 0; k < 3; ++k) {
        Cell* n = Mesh::getCell(getNeighborIndex(k));
        if (n == nullptr || !isAllowed(n->getAttribute(), Heap::s_allowedAttributes)) continue;
        float step = costSoFar;
        // The step runs from the mid-point of the entry side to that of side k. The start cell has
        // no entry side, so its neighbours are offered cost 0.
        if (entrySide != 3 && entrySide != unsigned(k))
            step += getMidPointDistance(CELL_SIDE(entrySide), CELL_SIDE(k));
        n->queryForPath(step, self);
    }
}

float Cell::getMidPointDistance(CELL_SIDE a, CELL_SIDE b) const {
    if (a == b || a > 2 || b > 2) return 0.0f;
    // The three side numbers add up to 3, so this is the index of the remaining side: sides 0 and
    // 2 give entry 1, the distance between m[0] and m[2].
    return midPointDistances[3 - a - b];
}

float Cell::computeHeuristicToGoal() const {
    const Vec3f& g = Heap::s_goal;
    // The largest single-axis difference never exceeds the straight distance: offsets of 3, 4 and
    // 0 give 4, where the distance is 5.
    return maxf(std::fabs(g.x - centre.x),
                maxf(std::fabs(g.y - centre.y), std::fabs(g.z - centre.z)));
}

CELL_SIDE Cell::getSide(short neighbour) const {
    if (getNeighborIndex(0) == neighbour) return twig::nav::CELL_SIDE_0;
    if (getNeighborIndex(1) == neighbour) return twig::nav::CELL_SIDE_1;
    return twig::nav::CELL_SIDE_2;
}

// Geometry.

bool Cell::isInCellColumn(const Vec2f& p) const {
    for (int k = 0; k < 3; ++k) {
        Vec2f a = getVertex2D(k);
        if (sideValue(p, a, getVertex2D((k + 1) % 3) - a) < -kOnSide) return false;
    }
    return true;
}

int Cell::findPathThruVertCell(const Vec2f& from, const Vec2f& to, CELL_SIDE& side, Vec2f* exit,
                               const Cell* cameFrom) const {
    // Takes the first side whose own span is cut by the line through both points. Result 3 counts
    // too, so the crossing may lie before from or beyond to.
    for (int k = 0; k < 3; ++k) {
        if (cameFrom != nullptr && getNeighbor(k) == cameFrom) continue;
        int r = findIntersection(from, to, getVertex2D(k), getVertex2D((k + 1) % 3), exit);
        if (r == 2 || r == 3) {
            side = CELL_SIDE(k);
            return 2;
        }
    }
    return 0;
}

int Cell::findPathThruCell(const Vec2f& from, const Vec2f& to, CELL_SIDE& side, Vec2f* exit,
                           const Cell* cameFrom, bool strict) const {
    if (isVertCell()) return findPathThruVertCell(from, to, side, exit, cameFrom);
    Vec2f v[3] = {getVertex2D(0), getVertex2D(1), getVertex2D(2)};
    int inside = 0;
    int fallback = -1;
    Vec2f kept;
    for (int k = 0; k < 3; ++k) {
        if (cameFrom != nullptr && getNeighbor(k) == cameFrom) {
            // The side just entered by counts as passed, so the trace cannot turn straight back
            // through it.
            ++inside;
            continue;
        }
        const Vec2f& a = v[k];
        const Vec2f e = v[(k + 1) % 3] - a;
        float st = sideValue(to, a, e);
        if (st > kOnSide || (!strict && st >= -kOnSide)) {
            ++inside;
            continue;
        }
        // A path that starts beyond this side cannot leave through it. The side is not counted as
        // inside either, so the result can no longer be 1.
        if (sideValue(from, a, e) < -kOnSide) continue;
        Vec2f crossing;
        int r = findIntersection(from, to, a, v[(k + 1) % 3], &crossing);
        if (exit != nullptr) *exit = crossing;
        if (r == 2 || r == 3) {
            side = CELL_SIDE(k);
            return 2;
        }
        // The move crosses the side's line but misses the side itself, as can happen by rounding
        // near a corner. It is kept in case no better exit turns up.
        if (r == 4) {
            fallback = k;
            kept = crossing;
            side = CELL_SIDE(k);
        }
    }
    if (inside == 3) return 1;
    // The other two sides hold the target, so the missed side is the only one left to leave by.
    if (inside == 2 && fallback >= 0) {
        if (exit != nullptr) *exit = kept;
        side = CELL_SIDE(fallback);
        return 2;
    }
    return 0;
}

int Cell::forceToCellColumn(Vec2f* p) const {
    Vec2f exit = s_infinitePt;
    CELL_SIDE side = twig::nav::CELL_SIDE_NONE;
    const Vec2f c = flat(centre);
    // Strict, so a target lying on a side is also traced to an exit and pulled inward. If exit
    // stays untouched and the result is 1, p is left as it is.
    int r = findPathThruCell(c, *p, side, &exit, nullptr, true);
    if (exit.x != s_infinitePt.x || exit.y != s_infinitePt.y)
        *p = c + (exit - c) * 0.95f;
    else if (r == 0)
        *p = c;
    return r;
}

void Cell::projectPathOnCellWall(CELL_SIDE side, Vec2f* from, Vec2f* to) const {
    Vec2f u = getVertex2D((side + 1) % 3) - getVertex2D(side);
    u.normalize();
    *to = *from + u * bent::dot(*to - *from, u);
    // Done after the slide is worked out, since that needs the original from. The final offset
    // (u.y, -u.x) points to the side's inner half, where sideValue is positive.
    forceToCellColumn(from);
    *to += Vec2f(u.y, -u.x) * 0.05f;
}

void Cell::forceToWall(CELL_SIDE side, Vec3f* p) const {
    Vec3f a = getVertex(side);
    Vec3f e = getVertex((side + 1) % 3) - a;
    float l2 = e.lengthSquared();
    // A side of no length would divide by zero, so its vertex stands in. Otherwise the result is
    // not limited to the side and can lie past either vertex.
    if (l2 == 0.0f) {
        *p = a;
        return;
    }
    *p = a + e * (bent::dot(*p - a, e) / l2);
}

int findIntersection(const Vec2f& a, const Vec2f& b, const Vec2f& c, const Vec2f& d, Vec2f* out) {
    Vec2f r = b - a, s = d - c;
    float den = r.x * s.y - r.y * s.x;
    float tn = (a.y - c.y) * s.x - (a.x - c.x) * s.y;
    if (den == 0.0f) return tn == 0.0f ? 0 : 5;
    // t runs along a to b and u along c to d. For (0,0) to (2,0) against (1,-1) to (1,1), den is
    // 4, t and u are both 0.5, out is (1,0) and the result is 2.
    float t = tn / den;
    float u = ((a.y - c.y) * r.x - (a.x - c.x) * r.y) / den;
    if (out != nullptr) *out = a + r * t;
    bool tIn = t >= 0.0f && t <= 1.0f, uIn = u >= 0.0f && u <= 1.0f;
    if (tIn && uIn) return 2;
    if (uIn) return 3;
    if (tIn) return 4;
    return 1;
}

float getHeightOnCellPlane(const Cell* cell, const Vec2f& p) {
    const Vec3f& c = cell->centre;
    const Vec3f& n = cell->normal;
    if (std::fabs(n.z) < kFlatNormalZ) return c.z;
    // Solves the plane equation for z. The sign of the normal cancels, so cells wound either way
    // give the same height.
    return c.z + ((c.x - p.x) * n.x + (c.y - p.y) * n.y) / n.z;
}

float getCellDistanceSquared(Cell* cell, const Vec3f& p) {
    if (cell->isVertCell()) return bent::distanceSquared(p, cell->centre);
    Vec2f exit = s_infinitePt;
    CELL_SIDE side = twig::nav::CELL_SIDE_NONE;
    // Traced from the centre, so for an outside point the distance is taken to where that ray
    // leaves the cell, which need not be the nearest border point. Inside, only the height
    // difference counts.
    int r = cell->findPathThruCell(flat(cell->centre), flat(p), side, &exit, nullptr, false);
    if (r == 2 && (exit.x != s_infinitePt.x || exit.y != s_infinitePt.y)) {
        Vec3f q(exit.x, exit.y, getHeightOnCellPlane(cell, exit));
        return bent::distanceSquared(p, q);
    }
    float dz = p.z - getHeightOnCellPlane(cell, flat(p));
    return dz * dz;
}

int testLineSegmentWithPlane(const Vec3f& a, const Vec3f& b, const Vec3f& planePoint,
                             const Vec3f& normal) {
    float da = bent::dot(a - planePoint, normal);
    float db = bent::dot(b - planePoint, normal);
    if (da == 0.0f && db == 0.0f) return 0;
    return da * db < 1.0f ? 1 : 2;
}

int findIntersectionWithCell(const Vec3f& origin, const Vec3f& direction, Cell* cell, Vec3f* out) {
    float den = bent::dot(direction, cell->normal);
    if (den == 0.0f) return 0;
    // t is not limited, so the hit may lie behind origin or beyond origin + direction. out is
    // written from here on, whatever the result.
    float t = bent::dot(cell->centre - origin, cell->normal) / den;
    *out = origin + direction * t;
    Vec3f v0 = cell->getVertex(0);
    Vec3f e1 = cell->getVertex(1) - v0, e2 = cell->getVertex(2) - v0, w = *out - v0;
    float aa = bent::dot(e1, e1), ab = bent::dot(e1, e2), bb = bent::dot(e2, e2);
    float det = aa * bb - ab * ab;
    if (det == 0.0f) return 1;
    float we1 = bent::dot(w, e1), we2 = bent::dot(w, e2);
    // u and v are the hit's weights toward vertices 1 and 2: vertex 0 is (0, 0), vertex 1 is (1,
    // 0) and vertex 2 is (0, 1).
    float u = (we1 * bb - we2 * ab) / det;
    float v = (we2 * aa - we1 * ab) / det;
    constexpr float kOut = 0.001f, kLo = 0.0005f, kHi = 0.9995f;
    if (u < -kOut || u > 1.0f + kOut || v < -kOut || v > 1.0f + kOut || u + v > 1.0f + kOut)
        return 2;
    bool uIn = u >= kLo && u <= kHi, vIn = v >= kLo && v <= kHi;
    if (uIn && vIn) return 3;
    if (u < kLo) return v < kLo ? 4 : (v > kHi ? 6 : 9);
    if (v < kLo) return u > kHi ? 5 : 7;
    if (u + v > kHi) return 8;
    return 2;
}

}  // namespace nav
}  // namespace game
