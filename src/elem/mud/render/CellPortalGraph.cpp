/*
 * Builds a level's cells and portals from its resource, hands out cell IDs, and lists what can be
 * seen in each frame. traverseGraph stores the frame, eye and output lists that the rest of the
 * pass reads, then visit and the portal methods call each other depth first, with a frustum that
 * narrows from portal to portal. Marks on cells and portals stop the recursion from looping, while
 * frame stamps keep a drawable reached by several chains from being listed twice. initializeGraph
 * must run before lights are assigned, drawables registered or special cells created, since these
 * rely on its cells, pool and count.
 */
#include "elem/mud/render/CellPortalGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/geometry/Intersect.h"
#include "elem/mud/render/Renderable.h"
#include "elem/mud/resource/ResourceLoadHook.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/lighting/Light.h"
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

    // A negative size becomes 0; cast directly to size_t it would turn into a huge length and
    // defeat the bounds checks.
    void onLoad(void* data, int size) override {
        twig::LevelResource::validate(data, size < 0 ? 0 : static_cast<size_t>(size));
    }
};

bent::DebugOption s_showPortals("render/portals", 0, 0, 2);
bent::DebugOption s_useSingleShadow("render/shadows/single shadow", 0, 0, 2);

constexpr float kClipTolerance = 0.001f;
constexpr float kInPortal = 0.1f;
constexpr float kNearPortal = 1.0f;
// A full fade takes 30 steps, counted in passes over the drawable and not in seconds.
constexpr float kFadeStep = 1.0f / 30.0f;

float distanceToTriangle(const bent::Vec3f& x, const bent::Vec3f& a, const bent::Vec3f& b,
                         const bent::Vec3f& c) {
    // min2PointTriangle gives a squared distance, hence the root.
    return std::sqrt(bent::min2PointTriangle(x, a, b, c, nullptr));
}

// A deleted light leaves every cell of the graph.
void dropLight(rancid::Light* light, void* context) {
    mud::CellPortalGraph* g = static_cast<mud::CellPortalGraph*>(context);
    auto drop = [light](mud::Cell& c) {
        c.lights.erase(std::remove(c.lights.begin(), c.lights.end(), light), c.lights.end());
        c.lightingSystem.removeLight(light);
    };
    for (int i = 0; i < g->cellCount; ++i) drop(g->cells[i]);
    for (mud::Cell* c : g->specialCells) drop(*c);
}

}  // namespace

namespace mud {

int g_currentFrame = 0;
// Shared by all graphs: a traversal of one clears what another gathered.
ShadowList CellPortalGraph::s_dynamicShadows;

CellPortalGraph::CellPortalGraph() { rancid::addLightDeletionHook(dropLight, this); }

// Drawables can outlive the graph, and their rings link straight into the entry pool. Each entry
// therefore leaves its tree and both rings before the pool is freed.
CellPortalGraph::~CellPortalGraph() {
    rancid::removeLightDeletionHook(dropLight, this);
    for (int i = 0; i < entryPoolSize; ++i) {
        CellEntry& e = entryPool[i];
        if (e.leaf.getTree() != nullptr) e.leaf.getTree()->removeLeaf(&e.leaf);
        e.node.removeNode();
        e.ownerNode.removeNode();
    }
    // Deleted after the loop, because an entry's leaf may still sit in a special cell's tree.
    for (Cell* c : specialCells) delete c;
}

void CellPortalGraph::initializeGraph(const twig::LevelResource* level, int poolSize) {
    entryPoolSize = poolSize > 0 ? poolSize : 0;
    entryPool.reset(new CellEntry[entryPoolSize]);
    // Appended in array order, so the first registration takes entry 0. A pool of size 0 leaves
    // the ring empty and every registration is refused.
    for (int i = 0; i < entryPoolSize; ++i) freeEntries.insertPrev(&entryPool[i].node);

    cellCount = static_cast<int>(level->getCellCount());
    portalCount = static_cast<int>(level->getPortalCount());
    // Both arrays exist before the portals are set up, because each portal is given the cell array
    // to find its two cells in.
    cells.reset(new Cell[cellCount]);
    portals.reset(new Portal[portalCount]);
    for (int i = 0; i < portalCount; ++i)
        portals[i].init(level->getPortal(i), i, cells.get(), cellCount);
    for (int i = 0; i < cellCount; ++i) cells[i].init(this, level->getCell(i));
}

void CellPortalGraph::initializeLights(const twig::LevelResource* level) {
    for (int i = 0; i < cellCount; ++i) {
        const twig::CellData* rec = level->getCell(static_cast<unsigned>(i));
        Cell& c = cells[i];
        for (int k = 0, n = rec->getLightCount(); k < n; ++k) {
            // Lights must exist by now: an index that names none at this moment is skipped and not
            // looked up again here.
            rancid::Light* l = rancid::getLightByIndex(rec->getLightIndex(k));
            if (l == nullptr) continue;
            c.lightingSystem.addLight(l);
            if (std::find(c.lights.begin(), c.lights.end(), l) == c.lights.end())
                c.lights.push_back(l);
        }
    }
}

// The graph owns the new cell. IDs go on from the level's cells: with 40 of them the first special
// cell is 40 and the next 41. It has no record, so its name, flag and value keep their defaults.
twig::CellID CellPortalGraph::createSpecialCell() {
    Cell* c = new Cell();
    c->graph = this;
    specialCells.push_back(c);
    return twig::CellID{static_cast<uint16_t>(cellCount + specialCells.size() - 1)};
}

Cell* CellPortalGraph::getCell(int id) const {
    // The invalid ID is turned away first, or it would be taken for a very high special cell
    // index.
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
    // The remainder test rejects an address that lies inside the array but not at the start of a
    // cell.
    if (cellCount > 0 && p >= first && p < first + sizeof(Cell) * cellCount &&
        (p - first) % sizeof(Cell) == 0)
        return twig::CellID{static_cast<uint16_t>((p - first) / sizeof(Cell))};
    for (size_t i = 0; i < specialCells.size(); ++i)
        if (specialCells[i] == cell) return twig::CellID{static_cast<uint16_t>(cellCount + i)};
    return twig::CellID::INVALID;
}

// The result of addRenderable is dropped: an empty pool shows in droppedRegistrations, a duplicate
// registration nowhere.
void CellPortalGraph::registerRenderable(Renderable* r, twig::CellID id) {
    if (Cell* c = getCell(id)) c->addRenderable(r);
}

void CellPortalGraph::unregisterRenderable(Renderable* r, twig::CellID id) {
    if (Cell* c = getCell(id)) c->removeRenderable(r);
}

void CellPortalGraph::traverseGraph(int f, const bent::Vec3f& e, const bent::ClipFrustum& frustum,
                                    Cell* start, RenderLists& l) {
    frame = f;
    g_currentFrame = f;
    eye = e;
    l.clear();
    // Still points at the caller's lists after the pass, so they must live as long as renderPortal
    // may be called.
    lists = &l;
    const bent::ClipFrustum copy = frustum;
    s_dynamicShadows.clear();
    if (start == nullptr || start->traversing) return;
    visit(start, copy);
}

// The order matters. updateFrame comes first so that extents, anti-portals and shadows are
// current. The cells behind the portals follow, so their dynamic shadows are already gathered when
// this cell attaches them; the start cell, finishing last, sees those of the whole pass. Meshes
// come after that. The traversing mark blocks a way back into this cell, and clearing it lets
// another chain visit the cell with a different frustum.
void CellPortalGraph::visit(Cell* cell, const bent::ClipFrustum& frustum) {
    cell->updateFrame(frame);
    cell->traversing = 1;
    for (Portal* p : cell->portals) traversePortalRecursive(cell, p, frustum);
    cell->renderDynamicShadowsInto(s_dynamicShadows);
    renderCellMeshes(cell, frustum);
    cell->traversing = 0;
}

void CellPortalGraph::traversePortalRecursive(Cell* cell, Portal* portal,
                                              const bent::ClipFrustum& frustum) {
    if (portal->flags & (Portal::kOnPath | Portal::kClosed)) return;
    portal->flags |= Portal::kOnPath;
    float d = portal->polygon.plane.distance(eye);
    // This close the sign of d is unreliable, so both sides are tried. One of them is the current
    // cell, which its traversing mark keeps from being visited again.
    if (std::fabs(d) < kInPortal) {
        clipTraversePortal(cell, portal, frustum, true);
        clipTraversePortal(cell, portal, frustum, false);
    } else if (cell == portal->frontCell) {
        // The portal is followed from the side the eye is on: with d = 2 it leads from the front
        // cell to the back cell, not the other way.
        if (d >= 0.0f) clipTraversePortal(cell, portal, frustum, true);
    } else if (d <= 0.0f) {
        clipTraversePortal(cell, portal, frustum, false);
    }
    // Cleared on the way out, so that another chain of cells can use the portal in the same frame.
    portal->flags &= ~Portal::kOnPath;
}

void CellPortalGraph::clipTraversePortal(Cell*, Portal* portal, const bent::ClipFrustum& frustum,
                                         bool side) {
    bent::ClipFrustum narrowed;
    if (!clipPortalToFrustum(portal, frustum, side, &narrowed)) return;
    const bent::Vec3f* v = portal->polygon.vertices;
    portal->eyeDistance = distanceToTriangle(eye, v[0], v[1], v[2]);
    uint32_t fade = portal->flags & (side ? Portal::kFadeFrontToBack : Portal::kFadeBackToFront);
    // With a far distance of 20, a fade portal at 15 has its cell visited and is listed as well,
    // while at 25 it is just listed. A portal that does not fade in this direction is listed when
    // the debug option asks for it.
    if (fade == 0 || portal->eyeDistance < portal->farFade) {
        Cell* target = side ? portal->backCell : portal->frontCell;
        if (target != nullptr && !target->traversing) visit(target, narrowed);
        if (fade == 0 && !s_showPortals.get()) return;
    }
    // Beyond its far distance a fade portal stands in for the cell behind.
    renderPortal(portal);
}

// Walks the edges from prev to cur, beginning with the one that closes the polygon. A corner is
// kept unless it lies clearly behind the plane, and a crossing is added when the two ends lie
// clearly on opposite sides, so a corner on the plane is not doubled. A square with distances 1,
// 1, -1, -1 gives the two front corners and two crossings.
bool CellPortalGraph::clipPolygonToPlane(const bent::Plane4f& plane, const ClipPolygon& in,
                                         ClipPolygon* out) {
    out->count = 0;
    out->plane = in.plane;
    if (in.count == 0) return true;
    const bent::Vec3f* prev = &in.vertices[in.count - 1];
    float dp = plane.distance(*prev);
    for (int i = 0; i < in.count; ++i) {
        const bent::Vec3f& cur = in.vertices[i];
        float dc = plane.distance(cur);
        if (dp > -kClipTolerance) {
            if (out->count == ClipPolygon::kMaxVertices) return false;
            out->vertices[out->count++] = *prev;
        }
        if ((dp < -kClipTolerance && dc > kClipTolerance) ||
            (dp > kClipTolerance && dc < -kClipTolerance)) {
            if (out->count == ClipPolygon::kMaxVertices) return false;
            out->vertices[out->count++] = plane.getLineIntersection(*prev, cur);
        }
        prev = &cur;
        dp = dc;
    }
    return true;
}

bool CellPortalGraph::clipPortalToFrustum(Portal* portal, const bent::ClipFrustum& in, bool side,
                                          bent::ClipFrustum* out) const {
    const ClipPolygon& poly = portal->polygon;
    // With the eye almost in the opening, planes through the eye and the edges are badly defined,
    // so the frustum passes on unchanged. The cheap plane test comes first; the outline is then
    // measured as a fan of triangles from corner 0.
    if (std::fabs(poly.plane.distance(eye)) < kNearPortal) {
        float nearest = kNearPortal;
        for (int i = 2; i < poly.count && nearest >= kNearPortal; ++i)
            nearest = std::min(nearest, distanceToTriangle(eye, poly.vertices[0],
                                                           poly.vertices[i - 1], poly.vertices[i]));
        if (nearest < kNearPortal) {
            *out = in;
            return true;
        }
    }
    ClipPolygon a = poly, b;
    ClipPolygon* cur = &a;
    ClipPolygon* next = &b;
    bool fits = true;
    for (int i = 0; i < in.numPlanes && fits; ++i) {
        fits = clipPolygonToPlane(in.planes[i], *cur, next);
        // The two buffers trade places, so cur holds the latest outline. After a failed clip it is
        // unusable, which is why fits is tested before its count.
        std::swap(cur, next);
        if (fits && cur->count < 3) return false;
    }
    // An outline the frustum cannot hold, or no planes to keep: the
    // incoming frustum stands (it holds all the portal shows).
    if (!fits || in.numPlanes < 2 || 2 + cur->count > bent::ClipFrustum::kMaxPlanes) {
        *out = in;
        return true;
    }
    // The first two planes pass down the whole chain unchanged, and the others are rebuilt from
    // the outline. An outline of 4 corners gives 6 planes.
    out->planes[0] = in.planes[0];
    out->planes[1] = in.planes[1];
    for (int i = 0; i < cur->count; ++i) {
        const bent::Vec3f& p = cur->vertices[i];
        const bent::Vec3f& q = cur->vertices[(i + 1) % cur->count];
        // Looking the other way reverses the order of the corners, so p and q swap to keep the
        // planes facing inward.
        if (side)
            out->planes[2 + i].initFromTriangle(eye, q, p);
        else
            out->planes[2 + i].initFromTriangle(eye, p, q);
    }
    out->numPlanes = 2 + cur->count;
    return true;
}

void CellPortalGraph::renderPortal(Portal* portal) {
    // Several chains, or both sides of a near portal, can ask for it in one frame.
    if (portal->frameStamp == frame) return;
    portal->frameStamp = frame;
    const bent::BoundingBox& b = portal->getRenderExtents();
    RenderableInfo info = {portal, 0, bent::distance(eye, (b.min + b.max) * 0.5f), 0.0f};
    lists->lists[LIST_TRANSPARENT].push_back(info);
}

void CellPortalGraph::renderCellMeshes(Cell* cell, const bent::ClipFrustum& frustum) {
    const bent::ClipFrustum& guard = rancid::getWorldGuardFrustum();
    for (cell->cursor = cell->entries.next; cell->cursor != &cell->entries;) {
        bent::Circular* at = cell->cursor;
        Renderable* r = static_cast<CellEntry::Node*>(at)->entry->renderable;
        if (r->frameStamp != frame) {
            const bent::BoundingBox& box = r->getRenderExtents();
            r->bounds = box;
            float dist = box.distanceToPoint(eye);
            // With the eye inside the box the distance is 0 for every such drawable; the distance
            // to the centre still tells them apart for sorting and fading.
            if (dist == 0.0f) dist = bent::distance(eye, (box.min + box.max) * 0.5f);

            float max = r->getMaxDistance();
            float a = r->fadeAlpha;
            // With a maximum of 100, a drawable nearer than 50 is opaque at once. At 80 an alpha
            // of 0.5 rises to about 0.533, and at 120 it falls to about 0.467.
            if (dist <= max)
                a = dist < max * 0.5f ? 1.0f : std::min(1.0f, a + kFadeStep);
            else
                a = std::max(0.0f, a - kFadeStep);
            if (a != r->fadeAlpha) {
                r->fadeAlpha = a;
                r->renderPassMask |= RENDER_PASS_DIRTY;
            }
            if (a <= 0.0f) {
                // Stamped though not listed, so that other cells holding it skip it this frame.
                // One that merely fails the test below stays unstamped, since another chain's
                // frustum may still show it.
                r->frameStamp = frame;
            } else if (frustum.overlaps(box) && !cell->checkAntiPortals(box)) {
                Cell* one = cell;
                r->getLights(&one);
                r->frameStamp = frame;
                if (frustum.numPlanes <= 0)
                    r->renderPassMask |= RENDER_PASS_GUARD_BAND;
                else if (guard.inFront(box))
                    r->renderPassMask &= 0x23ffu;
                else
                    r->renderPassMask |= RENDER_PASS_GUARD_BAND;
                RenderableInfo info = {r, r->getShaderHandle(), dist + r->getSortOffset(),
                                       box.distanceToPoint(eye)};
                if (r->renderPassMask & RENDER_PASS_DIRTY) r->setupRender(info);
                // Read again, as is the pass mask after it, because setupRender may have changed
                // them since info was filled.
                info.shaderHandle = r->getShaderHandle();
                uint32_t m = r->renderPassMask;
                // The tests are independent: a drawable with several pass bits goes into several
                // lists.
                if (m & RENDER_PASS_OPAQUE) lists->lists[LIST_OPAQUE].push_back(info);
                if (m & RENDER_PASS_TRANSPARENT) lists->lists[LIST_TRANSPARENT].push_back(info);
                if (m & RENDER_PASS_GLOW_OPAQUE) lists->lists[LIST_GLOW_OPAQUE].push_back(info);
                if (m & RENDER_PASS_GLOW_TRANSPARENT)
                    lists->lists[LIST_GLOW_TRANSPARENT].push_back(info);
            }
        }
        // A removal during the walk has moved the cursor on already.
        if (cell->cursor == at) cell->cursor = at->next;
    }
    // Outside a walk the cursor is null and matches no entry, so removals leave it alone.
    cell->cursor = nullptr;
}

// The hook is built on the first call; later calls do nothing.
void installLevelLoadHook() { static LevelLoadHook hook; }

}  // namespace mud
