/*
 * Each update copies a carrier bone's placement onto the critter stuck to it, and the destructor
 * tells the carrier to drop the attachment if both critters still exist. Both are reached through
 * links that are read again on every update, so no raw pointer is kept between ticks.
 */
#include "main/player/youngest/StickToCritterTask.h"

#include "elem/bent/math/Quat4f.h"
#include "elem/mud/body/Body.h"
#include "main/critters/Critter.h"
#include "platform/os/OS.h"

namespace game {

StickToCritterTask::StickToCritterTask(bent::Scheduler* on, int bucket, Critter* stuckCritter,
                                       Critter* carrier, const char* boneName)
    : bent::Task(on, bucket), bone(boneName) {
    stuck = stuckCritter;
    target = carrier;
}

StickToCritterTask::~StickToCritterTask() {
    unschedule();
    Critter* s = stuck.get();
    Critter* t = target.get();
    if (s != nullptr && t != nullptr) t->deregisterAttachedCritter(s);
    stuck = nullptr;
    target = nullptr;
}

void StickToCritterTask::updateTask() {
    Critter* s = stuck.get();
    Critter* t = target.get();
    // Returning before scheduleNextFrame is what ends the task; a missing bone still gets there
    // and is looked up again next tick.
    if (s == nullptr || t == nullptr) return;
    s->alpha = t->alpha;
    mud::Bone* b = t->body != nullptr ? t->body->getBone(bone) : nullptr;
    if (b == nullptr) {
        if (!reported) OSReport("stick to critter: no bone %s on the carrier\n", bone);
        reported = true;
    } else {
        bent::Quat4f r;
        r.setFromMatrix(b->world);
        const bent::Vec3f p = t->localToWorld(b->world.getRow(3));
        s->warp(p + bent::Vec3f(0.0f, 0.0f, s->bodyZRadius()), t->getOrient() * r,
                t->getThingCell());
    }
    scheduleNextFrame();
}

}  // namespace game
