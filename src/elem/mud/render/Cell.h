#pragma once

#include <cstdint>
#include <vector>

#include "elem/bent/core/Circular.h"
#include "elem/bent/geometry/BooTree.h"
#include "elem/bent/geometry/ClipFrustum.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/render/LightingSystem.h"

namespace rancid {
class Light;
}

namespace twig {
class CellData;
}

namespace mud {

class Cell;
class CellPortalGraph;
class Portal;
class Renderable;
class Shadow;

// Shadow lists that keep their storage on the system heap.
using ShadowList = std::vector<Shadow*, bent::heap_allocator<Shadow*, -2>>;

// Ties a drawable to one cell: a leaf of the cell's drawable tree, a node
// of the cell's ring and a node of the drawable's own ring of entries (so
// the drawable finds all its cells). The graph keeps a pool of them.
struct CellEntry {
    struct Leaf : bent::BooLeaf {
        CellEntry* entry = nullptr;
    };
    struct Node : bent::Circular {
        CellEntry* entry = nullptr;
    };
    struct OwnerNode : bent::Circular {
        CellEntry* entry = nullptr;
    };

    CellEntry() {
        leaf.entry = this;
        node.entry = this;
        ownerNode.entry = this;
    }
    CellEntry(const CellEntry&) = delete;
    CellEntry& operator=(const CellEntry&) = delete;

    Leaf leaf;
    Node node;
    OwnerNode ownerNode;
    Renderable* renderable = nullptr;
    Cell* cell = nullptr;
};

// One convex room of the level's cell-portal graph, with the drawables
// registered in it, the portals through which it can be left, its
// anti-portals, shadows and lights.
class Cell {
public:
    Cell() = default;
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;

    void init(CellPortalGraph* owner, const twig::CellData* record);

    // Takes an entry from the graph's pool. False, registering nothing,
    // when the pool is empty (the graph counts it) or the drawable is
    // already registered here.
    bool addRenderable(Renderable* r);
    // Nothing when the drawable is not registered here.
    void removeRenderable(Renderable* r);
    // Takes the shadow out of the cell and off every drawable it falls on.
    void removeShadow(Shadow* s);

    // Once per frame for a visited cell: its anti-portal frustums from the
    // graph's eye, the drawables whose extents changed, its shadows (each
    // dynamic shadow joins the frame's dynamic list once per frame).
    void updateFrame(int frame);
    // Attaches the frame's dynamic shadows to the drawables of this cell
    // they fall on.
    void renderDynamicShadowsInto(ShadowList& shadows);
    // Whether the box lies wholly in front of one anti-portal frustum of
    // this frame.
    bool checkAntiPortals(const bent::BoundingBox& box) const;

    // The cell in which a segment that starts in this cell ends, following
    // the portals it crosses.
    Cell* getNextCell(const bent::Vec3f& from, const bent::Vec3f& to);

    // Entries, newest first.
    bent::Circular entries;
    int renderableCount = 0;
    // Where the traversal's walk of the ring is; removal moves it on.
    bent::Circular* cursor = nullptr;
    CellPortalGraph* graph = nullptr;
    std::vector<Portal*> portals;
    std::vector<Portal*> antiPortals;
    std::vector<bent::ClipFrustum> antiPortalFrustums;
    std::vector<Shadow*> shadows;
    bent::BooTreeBase renderables;
    std::vector<rancid::Light*> lights;
    LightingSystem lightingSystem;
    int traversing = 0;
    uint32_t flag = 0;
    float value = 0.0f;
    int lastUpdateFrame = -1;
    char name[80] = {};
};

}  // namespace mud
