/*
 * Replaces distant critters with small SleepInfo records and builds the critters again when the
 * view comes near. newCritter either files a record or makes a Critter; hibernate turns a live one
 * into a record. Each record sits in both the list, walked to follow platforms, and the tree,
 * searched by eye position, and s_nSleeping counts them, so adding and removing must touch all
 * three. updateTask runs every kPeriod frames and calls wake, which goes back through newCritter.
 */
#include "main/critters/SleepHandler.h"

#include <cmath>

#include "elem/bent/memory/StackArray.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/world/CritterOwner.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterControl.h"
#include "main/critters/CritterInit.h"
#include "main/critters/Species.h"

namespace game {

int SleepHandlerImp::s_nSleeping = 0;

namespace {

// farClip sizes a record's bounds and limits its waking, so zero, negative, infinite and NaN
// values are refused.
bool usableFarClip(const Species* s) {
    return s != nullptr && std::isfinite(s->farClip) && s->farClip > 0.0f;
}

SleepInfo* infoOf(bent::Circular* node) { return static_cast<SleepInfo*>(node); }

}  // namespace

// The cube reaches farClip each way, so a search at the eye's point finds the records that may be
// in range. Call it after each change of position, or the tree searches the old place.
void SleepInfo::resetBounds() {
    float r = species != nullptr ? species->farClip : 0.0f;
    bent::Vec3f h(r, r, r);
    setBooBounds(bent::BoundingBox(position - h, position + h));
}

SleepHandler* SleepHandler::make() { return new SleepHandlerImp; }

void SleepHandler::destroy(SleepHandler* handler) { delete handler; }

SleepHandlerImp::SleepHandlerImp() {
    bent::Scheduler* s = mud::g_sim != nullptr ? mud::g_sim->gameScheduler : nullptr;
    // Without a scheduler the handler still takes records, but no update is scheduled to wake
    // them.
    if (s == nullptr) return;
    setScheduler(s);
    setBucket(0);
    scheduleAt(s->currentFrame + kPeriod);
}

SleepHandlerImp::~SleepHandlerImp() {
    // The loop counts on delete to unlink the record from the list, as it does not call removeNode
    // itself.
    while (list.next != &list) {
        SleepInfo* info = infoOf(list.next);
        tree.removeLeaf(info);
        delete info;
        --s_nSleeping;
    }
    unschedule();
}

bool SleepHandlerImp::sleepOk(Critter* c) {
    return c != nullptr && c->species != nullptr && c->species->awakeDistance != 0.0f;
}

// Stricter than the test for a live critter: a record has no field for a control, so an init that
// brings one must become a Critter at once.
bool SleepHandlerImp::sleepOk(const CritterInit& r) {
    return r.maySleep != 0 && r.control == nullptr && r.species != nullptr &&
           r.species->awakeDistance != 0.0f && usableFarClip(r.species);
}

void SleepHandlerImp::addSleepingCritter(const CritterInit& r) {
    // updateTask reads info->species without a check and relies on this one.
    if (r.species == nullptr) return;
    SleepInfo* info = new SleepInfo;
    ++s_nSleeping;
    info->species = r.species;
    info->owner = r.owner;
    info->ownerIndex = r.ownerIndex;
    info->position = r.position;
    info->localPosition = r.position;
    // Only a movable platform needs the local position; with any other frame the record stays
    // where it is in the world. The orientation does not follow the platform.
    if (r.referenceFrame != nullptr && r.referenceFrame->isMovablePlatform()) {
        info->platform = r.referenceFrame;
        info->localPosition = r.referenceFrame->worldToLocal(r.position);
    }
    info->orientation = r.orientation;
    info->cell = r.cell;
    // hasScript keeps a null script apart from an empty one, so wake can hand null back.
    if (r.script != nullptr) {
        info->script = r.script;
        info->hasScript = true;
    }
    info->navigation = r.wantNavigation;
    info->navMask = r.navMask;
    tree.addLeaf(info);
    info->resetBounds();
    list.insertPrev(info);
}

void SleepHandlerImp::updatePosition(SleepInfo* info) {
    mud::Thing* p = info->platform.get();
    if (p == nullptr) return;
    bent::Vec3f now = p->localToWorld(info->localPosition);
    // An unmoved platform gives the same position, which saves the cell step and the new bounds.
    if (now.x == info->position.x && now.y == info->position.y && now.z == info->position.z) return;
    // Must run before position is overwritten, as the cell is found from the old and new points.
    if (info->cell != nullptr) info->cell = info->cell->getNextCell(info->position, now);
    info->position = now;
    info->resetBounds();
}

// The record leaves tree, list and count before the critter is made, but is deleted last because
// r.script points into it. maySleep keeps its default here; were that nonzero, newCritter could
// file the critter as asleep again.
void SleepHandlerImp::wake(SleepInfo* info) {
    CritterInit r;
    r.species = info->species;
    r.position = info->position;
    r.orientation = info->orientation;
    r.cell = info->cell;
    r.owner = info->owner.get();
    r.ownerIndex = info->ownerIndex;
    r.script = info->hasScript ? info->script.c_str() : nullptr;
    r.wantNavigation = info->navigation;
    r.navMask = info->navMask;
    tree.removeLeaf(info);
    info->removeNode();
    --s_nSleeping;
    newCritter(r, nullptr);
    delete info;
}

bool SleepHandlerImp::visible(const SleepInfo* info) {
    const mud::Sim* sim = mud::g_sim;
    if (sim == nullptr) return false;
    // A cell the latest pass did not reach hides whatever is in it.
    if (info->cell != nullptr &&
        (sim->renderer == nullptr || info->cell->lastUpdateFrame != sim->renderer->frame))
        return false;
    float r = info->species != nullptr ? info->species->boundRadius : 0.0f;
    // An unusable radius becomes 0, which tests the position alone against the frustum.
    if (!std::isfinite(r) || r < 0.0f) r = 0.0f;
    const bent::Vec3f h(r, r, r);
    return sim->clipFrustum.overlaps(bent::BoundingBox(info->position - h, info->position + h));
}

void SleepHandlerImp::updateTask() {
    // Moves the records first, so the search below works on current bounds.
    for (bent::Circular* n = list.next; n != &list; n = n->next) updatePosition(infoOf(n));
    mud::Sim* sim = mud::g_sim;
    if (sim != nullptr && sim->playerCritter != nullptr) {
        mud::Camera* cam =
            sim->cameraStack != nullptr ? sim->cameraStack->getActiveCamera() : nullptr;
        bent::Vec3f eye = cam != nullptr ? cam->getEyePos() : sim->playerCritter->getPos();
        bent::StackArray<bent::BooLeaf*> found;
        int count = tree.getOverlaps(bent::BoundingBox(eye, eye), found);
        for (int i = 0; i < count; ++i) {
            SleepInfo* info = static_cast<SleepInfo*>(found[i]);
            float d = bent::distanceSquared(eye, info->position);
            float far = info->species->farClip;
            float awake = info->species->awakeDistance;
            // The search is by cube, so the true distance is checked again. With farClip 100 and
            // awakeDistance 40, a record at 30 wakes, one at 70 only if visible, and one at 110
            // not at all.
            if (d <= far * far && (d <= awake * awake || visible(info))) wake(info);
        }
    }
    // Schedules the next run even when there was no player to wake for, so the handler keeps
    // going.
    if (getScheduler() != nullptr && !isScheduled())
        scheduleAt(getScheduler()->currentFrame + kPeriod);
}

// Null has two meanings, told apart by made: 1 if the critter was put to sleep, 0 if there was no
// species.
Critter* newCritter(const CritterInit& r, int* made) {
    if (made != nullptr) *made = 0;
    if (r.species == nullptr) return nullptr;
    SleepHandler* h = mud::g_sim != nullptr ? mud::g_sim->sleepHandler : nullptr;
    if (h != nullptr && h->sleepOk(r)) {
        h->addSleepingCritter(r);
        if (made != nullptr) *made = 1;
        return nullptr;
    }
    Critter* c = new Critter(r);
    if (made != nullptr) *made = 1;
    return c;
}

// Does not ask sleepOk; that is up to the caller. With no handler the critter is destroyed and no
// record remains. destroyThing comes last because the record is filled from this object's fields.
void Critter::hibernate() {
    sleepTimer = 0.0f;
    defaultEffect.uninit();
    spareEffect.uninit();
    SleepHandler* h = mud::g_sim != nullptr ? mud::g_sim->sleepHandler : nullptr;
    if (h != nullptr) {
        CritterInit r;
        r.owner = ownerLink.get();
        r.ownerIndex = ownerIndex;
        r.species = species;
        r.cell = getThingCell();
        r.position = getPos();
        r.orientation = orientation;
        r.referenceFrame = control != nullptr ? control->getReferenceFrame() : nullptr;
        r.wantNavigation = navPath != nullptr ? 1 : 0;
        r.navMask = navMask;
        h->addSleepingCritter(r);
    }
    mud::RenderableThing::destroyThing();
}

}  // namespace game
