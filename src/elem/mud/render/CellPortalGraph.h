#pragma once

#include <memory>
#include <vector>

#include "elem/bent/core/Circular.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/render/Portal.h"
#include "elem/resdata/CellSet.h"

namespace twig {
class LevelResource;
}

namespace mud {

class Renderable;

// The visibility structure of a level: its cells joined by portals, and
// the special cells made at run time. Drawables register with the cells
// they touch.
class CellPortalGraph {
public:
    CellPortalGraph() = default;
    CellPortalGraph(const CellPortalGraph&) = delete;
    CellPortalGraph& operator=(const CellPortalGraph&) = delete;
    ~CellPortalGraph();

    // Builds the pool of poolSize cell entries, the portals and the cells.
    void initializeGraph(const twig::LevelResource* level, int poolSize);
    // A new empty cell, numbered after the level's cells.
    twig::CellID createSpecialCell();

    // Null for 0xFFFF and for an ID that names no cell.
    Cell* getCell(int id) const;
    Cell* getCell(twig::CellID id) const { return getCell(static_cast<int>(id.id)); }
    // 0xFFFF for null or a cell of no graph of this one.
    twig::CellID getCellID(const Cell* cell) const;

    // Both ignore 0xFFFF.
    void registerRenderable(Renderable* r, twig::CellID id);
    void unregisterRenderable(Renderable* r, twig::CellID id);

    int portalCount = 0;
    int cellCount = 0;
    std::unique_ptr<Portal[]> portals;
    std::unique_ptr<Cell[]> cells;
    std::vector<Cell*> specialCells;

    // Free cell entries, and the array that holds all of them.
    bent::Circular freeEntries;
    std::unique_ptr<CellEntry[]> entryPool;
    int entryPoolSize = 0;
};

}  // namespace mud
