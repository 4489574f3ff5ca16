#pragma once

#include <vector>

#include "elem/bent/geometry/CollisionResult.h"
#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Vec2f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/bent/memory/Heap.h"
#include "elem/resdata/nav/MeshData.h"
#include "main/nav/Cell.h"

namespace game {
namespace nav {

struct Path;

// The current level's navigation mesh: process-wide state, no instances.
// Cells are built from the level's block and refer into it, so the level
// unload drops them (setup of null) before its resource goes.
class Mesh {
public:
    // What testCollision looks for: plane crossings and walls, crossings
    // only (a wall is no collision), walls only.
    enum COLLISION_SETTINGS { COLLIDE_ALL = 0, COLLIDE_PLANES = 1, COLLIDE_WALLS = 2 };

    using CellVector = std::vector<Cell, bent::heap_allocator<Cell, -2>>;

    static const twig::nav::MeshData* s_data;
    static CellVector s_cells;

    // Replaces the mesh with the block's cells; null, or a block whose
    // records fail their check, gives an empty mesh. The storage is kept
    // from level to level.
    static void setup(const twig::nav::MeshData* data);
    // Null for anything but 0 .. count - 1.
    // Inline: the path search asks for every neighbour it opens.
    static Cell* getCell(short index) {
        if (index < 0 || index >= getCellCount()) return nullptr;
        return &s_cells[size_t(index)];
    }
    static int getCellCount() { return static_cast<int>(s_cells.size()); }
    // The cell's index, or -1 when it is not one of the mesh's cells.
    static int indexOf(const Cell* cell) {
        if (cell == nullptr || s_cells.empty()) return -1;
        const Cell* first = s_cells.data();
        if (cell < first || cell >= first + s_cells.size()) return -1;
        return static_cast<int>(cell - first);
    }
    // Counts set-ups, so that a search started on an older mesh knows it.
    static unsigned getGeneration();

    // A route from startCell to destCell over cells usable under allowed,
    // destCell usable under dest; 1 and the path filled, or 0 and the path
    // unchanged.
    static int buildPath(Path* path, Cell* startCell, const bent::Vec3f& startPoint, Cell* destCell,
                         const bent::Vec3f& destPoint, unsigned int allowedAttributes,
                         unsigned int destAttributes);

    // The usable cell whose column holds p at the nearest height, else the
    // usable cell with the nearest centre; never a vert cell.
    static Cell* findNearestCell(const bent::Vec3f& p, unsigned int attributes);
    // Carries from -> *to through the mesh, sliding along walls; *to ends
    // as the move's real end. Null when the walk does not settle.
    static Cell* findNextCell(Cell* cell, bent::Vec2f from, bent::Vec2f* to,
                              unsigned int attributes);
    // The cell holding to when the straight move is free with clearance
    // width; null otherwise.
    static Cell* testDirectMove(Cell* start, const bent::Vec2f& from, const bent::Vec2f& to,
                                float width, unsigned int attributes);
    static bool testLineOfSight(Cell* start, const bent::Vec2f& from, const bent::Vec2f& to);
    // 1 when the segment meets a cell plane or a wall (by settings), the
    // contact in result when one is given; 0 otherwise.
    static int testCollision(Cell* start, const bent::Vec3f& from, const bent::Vec3f& to,
                             unsigned int attributes, bent::CollisionResult* result,
                             COLLISION_SETTINGS settings);

    static void debugDisplay(const bent::Vec3f& centre, float minDistance, float maxDistance);

    // Walks across cells end after this many steps, so a mesh whose
    // neighbours loop cannot hold a query for ever.
    static constexpr int kMaxTraces = 99;
};

void debugDisplayCell(const Cell* cell, const bent::Color4f& openColour,
                      const bent::Color4f& wallColour);

}  // namespace nav
}  // namespace game
