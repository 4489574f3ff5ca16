/*
 * Keeps one cell's books: which drawables are registered in it, which shadows fall on them, and
 * what its anti-portals hide. Registration moves a pooled entry from the graph's free ring into
 * the cell's ring and tree, and removal moves it back. In a frame the graph calls updateFrame
 * first, which refreshes frustums, extents and shadows from the graph's eye, and calls
 * renderDynamicShadowsInto after the portals have been followed. checkAntiPortals then answers
 * from the frustums that updateFrame built.
 */
#include "elem/mud/render/Cell.h"

#include <algorithm>
#include <cmath>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/data/FString.h"
#include "elem/bent/memory/StackArray.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/Portal.h"
#include "elem/mud/render/Renderable.h"
#include "elem/mud/render/Shadow.h"
#include "elem/mud/world/MovingSphereCollisionData.h"
#include "elem/mud/world/Platform.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/Thing.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/LevelResource.h"

namespace mud {

namespace {

// Valid for a node of a cell's ring or of the free ring. A ring's head is a plain Circular, and an
// owner node needs its own cast.
CellEntry* entryOf(bent::Circular* n) { return static_cast<CellEntry::Node*>(n)->entry; }

bent::DebugOption s_renderShadows("render/shadows/render shadows");
bent::DebugOption s_singleShadow("render/shadows/single shadow");
bent::DebugOption s_shadowDirX("render/shadows/direction X");
bent::DebugOption s_shadowDirY("render/shadows/direction Y");
bent::DebugOption s_shadowDirZ("render/shadows/direction Z");
bent::DebugOption s_singleMaxDistance("render/shadows/single max distance");

// Platforms whose ground carries 0x20 take no single shadow while they move.
bool skipsSingleShadow(Thing* t) {
    if (t->isCritter() != nullptr) return true;
    Platform* p = t->isPlatform();
    return p != nullptr && t->isMovablePlatform() && (p->getGroundType().flags & 0x20u) != 0;
}

// Whether the shadow may fall on the drawable: it takes shadows and is
// neither the caster, a drawable it spares, nor one of the caster's
// effects.
bool falls(Shadow* s, Renderable* r) {
    if (!r->receivesShadows() || r == s->caster || s->spares(r)) return false;
    return s->caster == nullptr || !s->caster->isDrawableEffect(r);
}

}  // namespace

void Cell::init(CellPortalGraph* owner, const twig::CellData* record) {
    graph = owner;
    flag = record->getFlags() & 1;
    value = record->getValue();
    const char* n = record->getName();
    // Cuts a name longer than 79 characters and still ends it with a zero; a null name becomes an
    // empty one.
    bent::strlcpy(name, n != nullptr ? n : "", sizeof name);
}

bool Cell::addRenderable(Renderable* r) {
    for (bent::Circular* n = r->cellEntries.next; n != &r->cellEntries; n = n->next)
        if (static_cast<CellEntry::OwnerNode*>(n)->entry->cell == this) return false;
    bent::Circular& free = graph->freeEntries;
    if (free.alone()) {
        ++graph->droppedRegistrations;
        return false;
    }
    CellEntry* e = entryOf(free.next);
    e->renderable = r;
    e->cell = this;
    // Goes in at the head, behind a traversal cursor already in the ring, so a drawable added
    // during the walk is not met by that walk.
    entries.insertNext(&e->node);
    r->cellEntries.insertPrev(&e->ownerNode);
    if (r->ownShadow != nullptr &&
        std::find(shadows.begin(), shadows.end(), r->ownShadow) == shadows.end())
        shadows.push_back(r->ownShadow);
    // The leaf gets its bounds before it joins the tree, so the tree places it by the current
    // extents.
    e->leaf.setBooBounds(r->getRenderExtents());
    renderables.addLeaf(&e->leaf);
    ++renderableCount;
    return true;
}

void Cell::removeRenderable(Renderable* r) {
    for (bent::Circular* n = r->cellEntries.next; n != &r->cellEntries; n = n->next) {
        CellEntry* e = static_cast<CellEntry::OwnerNode*>(n)->entry;
        if (e->cell != this) continue;
        if (r->ownShadow != nullptr) removeShadow(r->ownShadow);
        // Must come before the node changes rings: afterwards its next would lead the traversal
        // into the free ring.
        if (cursor == &e->node) cursor = e->node.next;
        renderables.removeLeaf(&e->leaf);
        e->leaf.box.clear();
        e->ownerNode.removeNode();
        e->renderable = nullptr;
        e->cell = nullptr;
        // Put at the head, so the next registration reuses this entry first. The loop must end
        // here, since the ring it was following has changed; addRenderable allows one entry per
        // cell, so there is no second match.
        graph->freeEntries.insertNext(&e->node);
        --renderableCount;
        return;
    }
}

void Cell::removeShadow(Shadow* s) {
    shadows.erase(std::remove(shadows.begin(), shadows.end(), s), shadows.end());
    s->detachFromReceivers();
}

void Cell::updateFrame(int frame) {
    // Several portal chains can reach a cell in one frame; the first visit does the work and the
    // later ones reuse it.
    if (lastUpdateFrame == frame) return;
    lastUpdateFrame = frame;
    const bent::Vec3f& eye = graph->eye;

    antiPortalFrustums.clear();
    for (Portal* a : antiPortals) {
        const ClipPolygon& poly = a->polygon;
        float d = poly.plane.distance(eye);
        // Near the plane the side planes below would be almost flat against each other, so the
        // anti-portal hides nothing this frame. A polygon of 4 corners needs 5 planes: its own and
        // one per edge.
        if (std::fabs(d) < 0.1f || poly.count + 1 > bent::ClipFrustum::kMaxPlanes) continue;
        bent::ClipFrustum f;
        // The eye lies behind plane 0; the inside is what the polygon hides.
        f.planes[0] = d < 0.0f ? poly.plane : bent::Plane4f(-poly.plane.normal, -poly.plane.d);
        for (int i = 0; i < poly.count; ++i) {
            const bent::Vec3f& p = poly.vertices[i];
            const bent::Vec3f& q = poly.vertices[(i + 1) % poly.count];
            // Seen from the other side the corners run the opposite way round, so p and q swap to
            // keep the inside of the side planes the same.
            if (d < 0.0f)
                f.planes[i + 1].initFromTriangle(eye, p, q);
            else
                f.planes[i + 1].initFromTriangle(eye, q, p);
        }
        f.numPlanes = poly.count + 1;
        antiPortalFrustums.push_back(f);
    }

    for (bent::Circular* n = entries.next; n != &entries; n = n->next) {
        Renderable* r = entryOf(n)->renderable;
        // Read before the mask, which keeps bits 0 to 8, 12 and 13 and clears the rest.
        bool changed = (r->renderPassMask & RENDER_PASS_EXTENTS_CHANGED) != 0;
        r->renderPassMask &= 0x31ffu;
        if (!changed) continue;
        // Every cell that holds the drawable gets its new extents now; the
        // others would not see the bit again.
        const bent::BoundingBox& box = r->getRenderExtents();
        for (bent::Circular* o = r->cellEntries.next; o != &r->cellEntries; o = o->next)
            static_cast<CellEntry::OwnerNode*>(o)->entry->leaf.setBooBounds(box);
        Cell* self = this;
        r->updateLightsAndShadows(&self);
    }

    const bool render = s_renderShadows.get() != 0;
    for (Shadow* s : shadows) {
        float distance;
        bool on = s->checkMaxDistance(eye, &distance) && render;
        bool ok = false;
        if (on) {
            ok = s->updateShadow(frame);
            // Once per frame, however many visited cells hold it.
            if (s->dynamic && s->stampDynamicFrame(frame)) {
                CellPortalGraph::s_dynamicShadows.push_back(s);
                s->detachFromReceivers();
            }
        }
        if (on && ok && s_singleShadow.get()) doSingleShadow(s);
        if (!on || !ok) s->detachFromReceivers();
    }
}

// Finds the one spot where the caster's shadow lands by sweeping a sphere of its collision radius,
// then attaches the shadow to the drawables around that spot. While the projection is unchanged,
// the receivers found earlier stay.
void Cell::doSingleShadow(Shadow* s) {
    if (!s->projectionChanged) return;
    s->projectionChanged = 0;
    s->detachFromReceivers();
    Thing* caster = s->caster != nullptr ? s->caster->getThing() : nullptr;
    if (caster == nullptr || g_sim == nullptr || g_sim->thingTree == nullptr) return;
    bent::Vec3f d(float(s_shadowDirX.get()), float(s_shadowDirY.get()), float(s_shadowDirZ.get()));
    if (d.lengthSquared() == 0.0f) return;
    d.normalize();
    const bent::Vec3f p = caster->getPos();
    // The sweep runs against the direction set in the options. With direction (0, 0, 1), distance
    // 10 and the caster at z = 5, it ends at z = -5.
    const bent::Vec3f end = p - d * float(s_singleMaxDistance.get());
    const float radius = caster->getCollisionRadius();
    const bent::Vec3f grow(radius, radius, radius);
    bent::BoundingBox sweep;
    sweep.addPoint(p);
    sweep.addPoint(end);
    // Grown by the radius so that the tree query covers the whole swept sphere, not just the path
    // of its centre.
    sweep.min -= grow;
    sweep.max += grow;

    // Marks that nothing was hit: the segment ends at time 1, so a value still above 1 leaves the
    // shadow without receivers. In the example above a hit at 0.5 puts the spot at z = 0.
    float best = 2.0f;
    {
        bent::StackArray<Thing*> things;
        g_sim->thingTree->find(sweep, things);
        MovingSphereCollisionData data;
        data.mover = caster;
        data.radius = radius;
        data.start = data.sphereStart = p;
        data.end = data.sphereEnd = end;
        for (Thing* t : things) {
            if (t == caster || skipsSingleShadow(t)) continue;
            SimCollisionResult hit;
            hit.requester = caster;
            // A later hit at an equal time replaces an earlier one.
            if (t->collideMovingSphere(data, &hit) && hit.time <= best) best = hit.time;
        }
    }
    if (best > 1.0f) return;
    const bent::Vec3f h = p + (end - p) * best;
    bent::StackArray<bent::BooLeaf*> found;
    renderables.getOverlaps(bent::BoundingBox(h - grow, h + grow), found);
    for (bent::BooLeaf* leaf : found) {
        Renderable* r = static_cast<CellEntry::Leaf*>(leaf)->entry->renderable;
        if (falls(s, r) && r->addShadow(s)) s->addReceiver(r);
    }
}

void Cell::renderDynamicShadowsInto(ShadowList& list) {
    // In single-shadow mode doSingleShadow chooses the receivers, and adding more here would undo
    // that choice.
    if (s_singleShadow.get()) return;
    // The list also holds shadows from other cells visited so far, so a caster can darken
    // drawables beyond its own cell.
    for (Shadow* s : list) {
        bent::StackArray<bent::BooLeaf*> found;
        renderables.getOverlaps(s->getRenderExtents(), found);
        for (bent::BooLeaf* leaf : found) {
            Renderable* r = static_cast<CellEntry::Leaf*>(leaf)->entry->renderable;
            if (falls(s, r) && r->addShadow(s)) s->addReceiver(r);
        }
    }
}

// Each frustum is tested alone: a box half hidden by one anti-portal and half by another still
// counts as visible.
bool Cell::checkAntiPortals(const bent::BoundingBox& box) const {
    for (const bent::ClipFrustum& f : antiPortalFrustums)
        if (f.inFront(box)) return true;
    return false;
}

Cell* Cell::getNextCell(const bent::Vec3f& from, const bent::Vec3f& to) {
    Cell* current = this;
    // Kept across the portals and cells of the whole walk. After each move the scan starts again
    // with the new cell's portals.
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
