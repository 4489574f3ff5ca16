/*
 * Copies a bone's place, turn and opacity from one critter to another each tick. The constructor
 * attaches the pair and schedules the task, updateTask() schedules itself again, and the
 * destructor undoes both.
 */
#include "main/player/squad/StickToCritterTask.h"

#include "elem/mud/body/Body.h"
#include "platform/os/OS.h"

namespace game {

// The bone name is kept as a pointer, so the string must outlive the task.
StickToCritterTask::StickToCritterTask(Critter* s, Critter* t, const char* boneName)
    : stuck(s), target(t), bone(boneName) {
    if (s == nullptr || t == nullptr) return;
    t->registerAttachedCritter(s);
    if (bent::Scheduler* sched = s->getScheduler()) {
        setScheduler(sched);
        setBucket(kBucket);
        scheduleNextFrame();
    }
}

StickToCritterTask::~StickToCritterTask() {
    unschedule();
    Critter* s = stuck.get();
    Critter* t = target.get();
    if (s != nullptr && t != nullptr) t->deregisterAttachedCritter(s);
}

void StickToCritterTask::updateTask() {
    Critter* s = stuck.get();
    Critter* t = target.get();
    // Returning before scheduleNextFrame() is what stops the task for good when either critter is
    // gone.
    if (s == nullptr || t == nullptr) return;
    mud::Bone* b = t->body != nullptr ? t->body->getBone(bone) : nullptr;
    if (b == nullptr) {
        if (!reported) OSReport("Carried critter: the carrier has no bone %s.\n", bone);
        reported = true;
        // Never placed: not shown where it happens to stand.
        if (!placed) s->alpha = 0.0f;
    } else {
        placed = true;
        s->alpha = t->alpha;
        bent::Quat4f r;
        // The bone's matrix is relative to the target, so its rotation is combined with the
        // target's orientation and its position goes through localToWorld().
        r.setFromMatrixUScale(b->world);
        const bent::Vec3f p = t->localToWorld(b->world.getTranslation());
        // Raised by the stuck critter's own vertical body radius above the bone.
        s->warp(p + bent::Vec3f(0.0f, 0.0f, s->bodyZRadius()), t->orientation * r,
                t->getThingCell());
    }
    scheduleNextFrame();
}

}  // namespace game
