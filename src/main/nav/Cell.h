#pragma once

#include <cstdint>

#include "elem/bent/math/Vec2f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/resdata/nav/MeshData.h"

namespace game {
namespace nav {

// Whole-kind values of a cell's attribute.
enum : uint32_t { KIND_GROUND = 0, KIND_VERT = 2 };

// A cell is usable under a mask when bit (kind & 63) is set; kinds of 32
// and more are usable under none.
inline bool isAllowed(uint32_t attribute, unsigned mask) {
    uint32_t bit = attribute & 63u;
    return bit < 32u && (mask & (1u << bit)) != 0;
}

// The runtime cell of one record of the level's mesh, at the record's index
// in Mesh::s_cells. Vertices are read through the record and Mesh::s_data.
// The last six fields belong to the path search: they hold only while
// session equals the running search's number.
struct Cell {
    explicit Cell(const twig::nav::CellData* record);

    const twig::nav::CellData* record;
    bent::Vec3f centre;
    // (v0 - v2) x (v1 - v2), normalised; down for clockwise cells, zero for
    // a degenerate one.
    bent::Vec3f normal;
    // Entry k: between the mid-points of the two sides other than side k.
    float midPointDistances[3];
    uint16_t session;
    unsigned open : 4;
    unsigned entrySide : 4;
    float costSoFar;
    float estimate;
    // Where the cell's entry stands in the open list, while it is open.
    uint32_t heapSlot;

    bent::Vec3f getVertex(int k) const;
    bent::Vec2f getVertex2D(int k) const;
    int16_t getNeighborIndex(int side) const { return record->getNeighbor(side); }
    uint32_t getAttribute() const { return record->getAttribute(); }
    bool isVertCell() const { return getAttribute() == KIND_VERT; }
    // The neighbour across side, null for none.
    Cell* getNeighbor(int side) const;
    // The side's mid-point; the centre for 3.
    bent::Vec3f getMidPoint(twig::nav::CELL_SIDE side) const;

    // Path search (Heap holds its state).
    int queryForPath(float cost, short from);
    void processNeighbors();
    float getMidPointDistance(twig::nav::CELL_SIDE a, twig::nav::CELL_SIDE b) const;
    float computeHeuristicToGoal() const;
    // The side whose neighbour is that cell: 0, 1, or 2 otherwise.
    twig::nav::CELL_SIDE getSide(short neighbour) const;

    // Geometry, in 2-D over the cell's projection. A point is on a side
    // when its side value lies within 0.01 of 0.
    bool isInCellColumn(const bent::Vec2f& p) const;
    // 2: leaves through side (exit given); 1: to lies in the cell; 0:
    // neither. The side shared with cameFrom is not tested; with strict, a
    // point on a side is not inside it. exit may be null.
    int findPathThruCell(const bent::Vec2f& from, const bent::Vec2f& to, twig::nav::CELL_SIDE& side,
                         bent::Vec2f* exit, const Cell* cameFrom, bool strict) const;
    // A vert cell: 2 or 0, never 1.
    int findPathThruVertCell(const bent::Vec2f& from, const bent::Vec2f& to,
                             twig::nav::CELL_SIDE& side, bent::Vec2f* exit,
                             const Cell* cameFrom) const;
    // Pulls p 95 per cent of the way from the centre to the border when it
    // lies outside; the trace's result.
    int forceToCellColumn(bent::Vec2f* p) const;
    // Turns a move into the wall at side into a slide along it, ending 0.05
    // inside.
    void projectPathOnCellWall(twig::nav::CELL_SIDE side, bent::Vec2f* from, bent::Vec2f* to) const;
    // p onto the line through the side's vertices.
    void forceToWall(twig::nav::CELL_SIDE side, bent::Vec3f* p) const;
};

// No exit point found yet.
extern const bent::Vec2f s_infinitePt;

// 2 the segments cross; 3 only u in [0, 1]; 4 only t in [0, 1]; 1 neither;
// parallel: 0 on one line, 5 apart (out not written). out may be null.
int findIntersection(const bent::Vec2f& a, const bent::Vec2f& b, const bent::Vec2f& c,
                     const bent::Vec2f& d, bent::Vec2f* out);
// The height of the cell's plane above p; the centre's height where the
// plane is steeper than any walkable one (so never inf or NaN).
float getHeightOnCellPlane(const Cell* cell, const bent::Vec2f& p);
float getCellDistanceSquared(Cell* cell, const bent::Vec3f& p);
// 0 the segment lies in the plane, 1 it crosses (or runs within da*db < 1
// of it), 2 otherwise.
int testLineSegmentWithPlane(const bent::Vec3f& a, const bent::Vec3f& b,
                             const bent::Vec3f& planePoint, const bent::Vec3f& normal);
// 0 line parallel to the plane; 1 degenerate cell; 2 outside the triangle;
// 3 inside; 4, 5, 6 at vertex 0, 1, 2; 7, 8, 9 on side 0, 1, 2.
int findIntersectionWithCell(const bent::Vec3f& origin, const bent::Vec3f& direction, Cell* cell,
                             bent::Vec3f* out);

}  // namespace nav
}  // namespace game
