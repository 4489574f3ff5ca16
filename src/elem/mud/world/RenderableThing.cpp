#include "elem/mud/world/RenderableThing.h"

#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/world/Sim.h"

namespace mud {

namespace {

CellPortalGraph* cellPortalGraph() {
    if (g_sim == nullptr || g_sim->renderer == nullptr) return nullptr;
    return g_sim->renderer->cellPortalGraph;
}

}  // namespace

RenderableThing::~RenderableThing() {
    // Whether or not a level graph is still loaded: on a level unload the
    // graph goes before the things, and a drawable left in a cell would be
    // drawn after its thing is gone.
    CellPortalGraph* graph = cellPortalGraph();
    if (currentCell != nullptr && graph != nullptr &&
        graph->getCellID(currentCell) != twig::CellID::INVALID) {
        Cell* old = currentCell;
        currentCell = nullptr;
        onCellChanged(old, nullptr);
    }
}

void RenderableThing::onCellChanged(Cell* old, Cell* now) {
    CellPortalGraph* graph = cellPortalGraph();
    if (graph == nullptr) return;
    if (old != nullptr) graph->unregisterRenderable(this, graph->getCellID(old));
    if (now != nullptr) graph->registerRenderable(this, graph->getCellID(now));
}

}  // namespace mud
