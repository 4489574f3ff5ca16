#pragma once

#include <cstdint>
#include <vector>

#include "elem/bent/core/Circular.h"
#include "elem/bent/geometry/BooTree.h"
#include "elem/bent/math/Vec3f.h"

namespace twig {
class CellData;
}

namespace mud {

class CellPortalGraph;
class Portal;
class Renderable;

// Ties a drawable to one cell: a leaf of the cell's drawable tree and a node
// of its ring. The graph keeps a pool of them.
struct CellEntry {
    struct Node : bent::Circular {
        CellEntry* entry = nullptr;
    };

    CellEntry() { node.entry = this; }
    CellEntry(const CellEntry&) = delete;
    CellEntry& operator=(const CellEntry&) = delete;

    bent::BooLeaf leaf;
    Node node;
    Renderable* renderable = nullptr;
};

// One convex room of the level's cell-portal graph, with the drawables
// registered in it and the portals through which it can be left.
class Cell {
public:
    Cell() = default;
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;

    void init(CellPortalGraph* owner, const twig::CellData* record);

    // Takes an entry from the graph's pool; with the pool empty the
    // drawable is not registered.
    void addRenderable(Renderable* r);
    // Nothing when the drawable is not registered here.
    void removeRenderable(Renderable* r);

    // The cell in which a segment that starts in this cell ends, following
    // the portals it crosses.
    Cell* getNextCell(const bent::Vec3f& from, const bent::Vec3f& to);

    // Entries, newest first.
    bent::Circular entries;
    int renderableCount = 0;
    CellPortalGraph* graph = nullptr;
    std::vector<Portal*> portals;
    std::vector<Portal*> antiPortals;
    bent::BooTreeBase renderables;
    uint32_t flag = 0;
    float value = 0.0f;
    int lastUpdateFrame = -1;
    char name[80] = {};
};

}  // namespace mud
