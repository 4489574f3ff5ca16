#include "elem/mud/render/CellPortalGraph.h"

#include <cstdint>

#include "elem/mud/render/Renderable.h"
#include "elem/mud/resource/ResourceLoadHook.h"
#include "elem/resdata/LevelResource.h"
#include "elem/resdata/ResourceTypeInfo.h"

namespace {

// A level is checked once, as its file loads, against the size of its
// resource record; the graph built from it then trusts its counts, names
// and records. The hook lives here so that every program that builds the
// graph links it.
class LevelLoadHook : public mud::ResourceLoadHookBase {
public:
    LevelLoadHook() : ResourceLoadHookBase(twig::makeTag('l', 'e', 'v', 'l')) {}

    void onLoad(void* data, int size) override {
        twig::LevelResource::validate(data, size < 0 ? 0 : static_cast<size_t>(size));
    }
};

LevelLoadHook s_levelLoadHook;

}  // namespace

namespace mud {

CellPortalGraph::~CellPortalGraph() {
    for (int i = 0; i < entryPoolSize; ++i) {
        CellEntry& e = entryPool[i];
        if (e.leaf.getTree() != nullptr) e.leaf.getTree()->removeLeaf(&e.leaf);
        e.node.removeNode();
    }
    for (Cell* c : specialCells) delete c;
}

void CellPortalGraph::initializeGraph(const twig::LevelResource* level, int poolSize) {
    entryPoolSize = poolSize > 0 ? poolSize : 0;
    entryPool.reset(new CellEntry[entryPoolSize]);
    for (int i = 0; i < entryPoolSize; ++i) freeEntries.insertPrev(&entryPool[i].node);

    cellCount = static_cast<int>(level->getCellCount());
    portalCount = static_cast<int>(level->getPortalCount());
    cells.reset(new Cell[cellCount]);
    portals.reset(new Portal[portalCount]);
    for (int i = 0; i < portalCount; ++i)
        portals[i].init(level->getPortal(i), i, cells.get(), cellCount);
    for (int i = 0; i < cellCount; ++i) cells[i].init(this, level->getCell(i));
}

twig::CellID CellPortalGraph::createSpecialCell() {
    Cell* c = new Cell();
    c->graph = this;
    specialCells.push_back(c);
    return twig::CellID{static_cast<uint16_t>(cellCount + specialCells.size() - 1)};
}

Cell* CellPortalGraph::getCell(int id) const {
    if (id < 0 || id == twig::CellID::INVALID.id) return nullptr;
    if (id < cellCount) return &cells[id];
    size_t special = static_cast<size_t>(id - cellCount);
    return special < specialCells.size() ? specialCells[special] : nullptr;
}

twig::CellID CellPortalGraph::getCellID(const Cell* cell) const {
    if (cell == nullptr) return twig::CellID::INVALID;
    // Addresses compared as integers: the cell may belong to no array here.
    uintptr_t p = reinterpret_cast<uintptr_t>(cell);
    uintptr_t first = reinterpret_cast<uintptr_t>(cells.get());
    if (cellCount > 0 && p >= first && p < first + sizeof(Cell) * cellCount &&
        (p - first) % sizeof(Cell) == 0)
        return twig::CellID{static_cast<uint16_t>((p - first) / sizeof(Cell))};
    for (size_t i = 0; i < specialCells.size(); ++i)
        if (specialCells[i] == cell) return twig::CellID{static_cast<uint16_t>(cellCount + i)};
    return twig::CellID::INVALID;
}

void CellPortalGraph::registerRenderable(Renderable* r, twig::CellID id) {
    if (Cell* c = getCell(id)) c->addRenderable(r);
}

void CellPortalGraph::unregisterRenderable(Renderable* r, twig::CellID id) {
    if (Cell* c = getCell(id)) c->removeRenderable(r);
}

}  // namespace mud
