/*
 * Tests a critter's zones against the thing tree and reports hits through a callback. calcZoneInfo
 * places a zone, probeHitzone tests it there and along the way from lastCentre, and history holds
 * what was already struck. clearHistory must come before each swing, since it both forgets those
 * things and breaks the sweep from the previous swing.
 */
#include "main/critters/HitzoneInterface.h"

#include <algorithm>

#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/rancid/geometry/DebugLines.h"

namespace game {

// Replaces and deletes the interface the critter already had, so pointers to that one go stale.
// The critter later deletes this one too, so it must come from new.
HitzoneInterface::HitzoneInterface(Critter* c, Callback cb) : critterLink(c), callback(cb) {
    if (c != nullptr) {
        delete c->hitzones;
        c->hitzones = this;
    }
    clearHistory(-1);
}

HitzoneInterface::~HitzoneInterface() {
    clearHistory(-1);
    if (Critter* c = critterLink.get())
        if (c->hitzones == this) c->hitzones = nullptr;
    critterLink = nullptr;
}

void HitzoneInterface::calcZoneInfo(int zone, float out[4]) const {
    // Zeroed first, so each early return gives radius 0, which the probe and the debug drawing
    // take as no zone.
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    Critter* c = critterLink.get();
    if (c == nullptr || !valid(zone) || zoneNames[zone].empty()) return;
    const int input = c->findEffectInput(zoneNames[zone].c_str());
    if (input == 0) return;
    // The input's whole matrix under the critter's: a bone's components are
    // relative to its parent, its matrix is not.
    mud::GenericTransform t;
    c->getEffectInput(input, &t);
    bent::Mat4f combined;
    if (t.hasMatrix) {
        combined = t.matrix;
    } else {
        t.rotation.toMatrix4(&combined);
        combined.setTranslation(bent::Vec3f(t.translation[0], t.translation[1], t.translation[2]));
    }
    bent::Mat4f world;
    c->getEffectOrigin(&world);
    combined *= world;
    const bent::Vec3f centre = combined.getTranslation();
    out[0] = centre.x;
    out[1] = centre.y;
    out[2] = centre.z;
    // The fourth translation component carries the radius. It is taken as it stands, so the
    // critter's matrix does not scale it.
    out[3] = t.translation[3];
}

bool HitzoneInterface::queryHistory(int zone, mud::Thing* t) const {
    if (zone == -1) {
        for (int z = 0; z < kZones; ++z)
            if (queryHistory(z, t)) return true;
        return false;
    }
    if (!valid(zone)) return false;
    return std::find(history[zone].begin(), history[zone].end(), t) != history[zone].end();
}

bool HitzoneInterface::probeHitzone(int zone, bool allowRepeats) {
    if (zone == -1) {
        bool any = false;
        // The probe stands left of the ||, so each zone is probed even after a hit; the other way
        // round, the first hit would skip the rest.
        for (int z = 0; z < kZones; ++z) any = probeHitzone(z, allowRepeats) || any;
        return any;
    }
    if (!valid(zone)) return false;
    float info[4];
    calcZoneInfo(zone, info);
    const bent::Vec3f centre(info[0], info[1], info[2]);
    const float radius = info[3];
    // Written as a negation so that a NaN radius is refused too.
    if (!(radius > 0.0f)) return false;
    bent::Vec3f from = lastCentre[zone];
    // The first probe of a swing only records its centre: from equals centre, so the test below is
    // skipped.
    if (restart[zone]) {
        from = centre;
        restart[zone] = false;
    }
    Critter* c = critterLink.get();
    if (!(from == centre) && c != nullptr && mud::g_sim != nullptr &&
        mud::g_sim->thingTree != nullptr) {
        mud::SimCollisionResult result;
        const mud::ThingTree& tree = *mud::g_sim->thingTree;
        // The sphere covers the present place, the segment what was passed since: with radius 10
        // and a move of 50, a thing halfway is outside the sphere but on the segment.
        bool hit = tree.collideSphere(c, centre, radius, kCollisionMask, &result);
        if (!hit) {
            result = mud::SimCollisionResult();
            hit = tree.collideSegment(c, from, centre, kCollisionMask, &result);
        }
        if (hit && result.thing != nullptr && (allowRepeats || !queryHistory(zone, result.thing))) {
            // The callback must not delete this interface, as history is written right after it.
            // Returning here leaves lastCentre alone, so the next probe sweeps from the same
            // start.
            if (callback != nullptr) callback(c, zone, result);
            history[zone].push_back(result.thing);
            return true;
        }
    }
    lastCentre[zone] = centre;
    return false;
}

void HitzoneInterface::clearHistory(int zone) {
    if (zone == -1) {
        for (int z = 0; z < kZones; ++z) clearHistory(z);
        return;
    }
    if (!valid(zone)) return;
    history[zone].clear();
    restart[zone] = true;
}

void HitzoneInterface::debugRenderHitzone(int zone) const {
    if (zone == -1) {
        for (int z = 0; z < kZones; ++z) debugRenderHitzone(z);
        return;
    }
    if (!valid(zone)) return;
    float info[4];
    calcZoneInfo(zone, info);
    if (info[3] > 0.0f)
        rancid::queueDebugSphere(bent::Vec3f(info[0], info[1], info[2]), info[3],
                                 bent::Color4f::RED);
}

}  // namespace game
