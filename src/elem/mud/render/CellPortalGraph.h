#pragma once

#include <memory>
#include <vector>

#include "elem/bent/core/Circular.h"
#include "elem/bent/geometry/ClipFrustum.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/render/Portal.h"
#include "elem/mud/render/Renderer.h"
#include "elem/resdata/CellSet.h"

namespace twig {
class LevelResource;
}

namespace mud {

class Renderable;
class Shadow;

// The number of the frame being traversed.
extern int g_currentFrame;

// The visibility structure of a level: its cells joined by portals, and
// the special cells made at run time. Drawables register with the cells
// they touch; each frame the traversal visits the cells seen from the
// camera's cell through chains of portals, narrowing the frustum to each
// portal's outline, and lists the drawables it finds.
//
// Settled here:
// - Narrowing keeps the incoming frustum unchanged (conservative) when the
//   clipped outline would need more planes than a frustum holds or more
//   corners than a polygon holds, and when the incoming frustum has fewer
//   than two planes (special cells).
// - A fade portal whose far distance is not beyond its near distance fades
//   nothing: alpha 1 beyond near (levels are checked so this does not
//   occur).
// - Registering more drawables than the pool holds registers nothing
//   further; the graph counts the refusals (droppedRegistrations).
// - A drawable whose extents changed is refitted in every cell it is
//   registered with when the first of them is updated.
class CellPortalGraph {
public:
    CellPortalGraph();
    CellPortalGraph(const CellPortalGraph&) = delete;
    CellPortalGraph& operator=(const CellPortalGraph&) = delete;
    ~CellPortalGraph();

    // Builds the pool of poolSize cell entries, the portals and the cells.
    void initializeGraph(const twig::LevelResource* level, int poolSize);
    // Each cell's lights by the indices of its record; indices naming no
    // light are skipped.
    void initializeLights(const twig::LevelResource* level);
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

    // The frame's visibility pass from the start cell.
    void traverseGraph(int frame, const bent::Vec3f& eye, const bent::ClipFrustum& frustum,
                       Cell* start, RenderLists& lists);
    // Lists a portal once per frame in the transparent list.
    void renderPortal(Portal* portal);

    // Sutherland-Hodgman against one plane, with a tolerance of 0.001. False
    // when the output would exceed the polygon's corners (out is then
    // unusable).
    static bool clipPolygonToPlane(const bent::Plane4f& plane, const ClipPolygon& in,
                                   ClipPolygon* out);
    // Whether the portal is visible through in; out is the frustum
    // narrowed to its outline. side true looks into the back cell.
    bool clipPortalToFrustum(Portal* portal, const bent::ClipFrustum& in, bool side,
                             bent::ClipFrustum* out) const;

    // The shadows whose cells ran their update this frame, in visiting
    // order.
    static ShadowList s_dynamicShadows;

    bent::Vec3f eye;
    RenderLists* lists = nullptr;
    int frame = -1;
    int portalCount = 0;
    int cellCount = 0;
    std::unique_ptr<Portal[]> portals;
    std::unique_ptr<Cell[]> cells;
    std::vector<Cell*> specialCells;

    // Free cell entries, and the array that holds all of them.
    bent::Circular freeEntries;
    std::unique_ptr<CellEntry[]> entryPool;
    int entryPoolSize = 0;
    // Registrations refused because the pool was empty.
    int droppedRegistrations = 0;

private:
    void traversePortalRecursive(Cell* cell, Portal* portal, const bent::ClipFrustum& frustum);
    void clipTraversePortal(Cell* cell, Portal* portal, const bent::ClipFrustum& frustum,
                            bool side);
    void visit(Cell* cell, const bent::ClipFrustum& frustum);
    void renderCellMeshes(Cell* cell, const bent::ClipFrustum& frustum);
};

// Checks levels ("levl") as their file loads; see registerLoadChecks.
void installLevelLoadHook();

}  // namespace mud
