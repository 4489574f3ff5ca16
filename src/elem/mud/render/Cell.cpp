#include "elem/mud/render/Cell.h"

#include "elem/bent/data/FString.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/Portal.h"
#include "elem/mud/render/Renderable.h"
#include "elem/resdata/LevelResource.h"

namespace mud {

void Cell::init(CellPortalGraph* owner, const twig::CellData* record) {
    graph = owner;
    flag = record->getFlags() & 1;
    value = record->getValue();
    const char* n = record->getName();
    bent::strlcpy(name, n != nullptr ? n : "", sizeof name);
}

void Cell::addRenderable(Renderable* r) {
    bent::Circular& free = graph->freeEntries;
    if (free.alone()) return;
    CellEntry* e = static_cast<CellEntry::Node*>(free.next)->entry;
    e->renderable = r;
    entries.insertNext(&e->node);
    e->leaf.setBooBounds(r->getRenderExtents());
    renderables.addLeaf(&e->leaf);
    ++renderableCount;
}

void Cell::removeRenderable(Renderable* r) {
    for (bent::Circular* n = entries.next; n != &entries; n = n->next) {
        CellEntry* e = static_cast<CellEntry::Node*>(n)->entry;
        if (e->renderable != r) continue;
        renderables.removeLeaf(&e->leaf);
        e->renderable = nullptr;
        graph->freeEntries.insertNext(&e->node);
        --renderableCount;
        return;
    }
}

Cell* Cell::getNextCell(const bent::Vec3f& from, const bent::Vec3f& to) {
    Cell* current = this;
    float t = -1.0f;
    for (bool moved = true; moved;) {
        moved = false;
        for (Portal* p : current->portals) {
            Cell* next = nullptr;
            // Each crossing lies farther along than the last: the walk ends.
            if (p->checkLineCross(from, to, &next, nullptr, &t) && next != current) {
                current = next;
                moved = true;
                break;
            }
        }
    }
    return current;
}

}  // namespace mud
