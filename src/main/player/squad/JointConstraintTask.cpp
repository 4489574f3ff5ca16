/*
 * Copies one bone's pose from the target to the stuck critter each frame and rebuilds the rest of
 * the body from it. The constructor schedules the first run, and each update schedules the next
 * for as long as both critters exist.
 */
#include "main/player/squad/JointConstraintTask.h"

#include <vector>

#include "elem/mud/body/Body.h"
#include "platform/os/OS.h"

namespace game {

namespace {

void recomputeModel(mud::Body* body) {
    const int n = body->getBoneCount();
    std::vector<uint8_t> done(static_cast<size_t>(n), 0);
    // Parents first: a bone waits until its parent has its model matrix.
    for (int pass = 0; pass < n; ++pass) {
        bool progress = false;
        for (int i = 0; i < n; ++i) {
            if (done[size_t(i)]) continue;
            mud::Bone& b = body->bones[i];
            if (b.parent == nullptr) {
                b.world = b.local;
            } else {
                const long p = b.parent - body->bones;
                if (p < 0 || p >= n || !done[size_t(p)]) continue;
                b.world = b.local * b.parent->world;
            }
            done[size_t(i)] = 1;
            progress = true;
        }
        // Bones whose parents lie outside the array or form a loop never settle; they keep their
        // old matrix.
        if (!progress) break;
    }
}

}  // namespace

// The name is kept as a pointer, so the string must outlive the task.
JointConstraintTask::JointConstraintTask(Critter* s, Critter* t, const char* boneName)
    : stuck(s), target(t), bone(boneName) {
    if (s == nullptr || t == nullptr) return;
    if (bent::Scheduler* sched = s->getScheduler()) {
        setScheduler(sched);
        setBucket(kBucket);
        scheduleNextFrame();
    }
}

JointConstraintTask::~JointConstraintTask() {
    stuck.reset();
    target.reset();
}

void JointConstraintTask::updateTask() {
    Critter* s = stuck.get();
    Critter* t = target.get();
    // Returning without rescheduling ends the updates for good.
    if (s == nullptr || t == nullptr) return;
    mud::Bone* mine = s->body != nullptr ? s->body->getBone(bone) : nullptr;
    mud::Bone* theirs = t->body != nullptr ? t->body->getBone(bone) : nullptr;
    if (mine == nullptr || theirs == nullptr) {
        if (!reported) OSReport("Carried critter: no bone %s on both bodies.\n", bone);
        reported = true;
    } else {
        mine->localFrozen = 1;
        mine->world = theirs->world;
        // The local matrix is needed too, because the recompute builds model matrices from it.
        mine->local = theirs->local;
        recomputeModel(s->body);
    }
    scheduleNextFrame();
}

}  // namespace game
