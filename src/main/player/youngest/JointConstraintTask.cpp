/*
 * Each tick looks up the same bone name on both bodies, copies the carrier's matrices to the
 * carried body and recomputes that whole skeleton, so the bones below the copied one follow it.
 */
#include "main/player/youngest/JointConstraintTask.h"

#include "elem/mud/body/Body.h"
#include "main/critters/Critter.h"
#include "platform/os/OS.h"

namespace game {

JointConstraintTask::JointConstraintTask(bent::Scheduler* on, int bucket, Critter* stuckCritter,
                                         Critter* carrier, const char* boneName)
    : bent::Task(on, bucket), bone(boneName) {
    stuck = stuckCritter;
    target = carrier;
}

JointConstraintTask::~JointConstraintTask() {
    stuck = nullptr;
    target = nullptr;
}

void JointConstraintTask::recalcModelMatrices(mud::Body* body) {
    // Parents come before their children: the body's load refuses any other order.
    const int n = body->getBoneCount();
    // One forward pass is enough only because a parent's world matrix is already up to date when
    // its child reads it.
    for (int i = 0; i < n; ++i) {
        mud::Bone& b = body->bones[i];
        b.world = b.parent != nullptr ? b.local * b.parent->world : b.local;
        b.matrixValid = 1;
    }
}

void JointConstraintTask::updateTask() {
    Critter* s = stuck.get();
    Critter* t = target.get();
    // Returning without scheduling another frame is what ends the task; a missing bone still
    // reaches the call below, so copying can begin once both bodies have it.
    if (s == nullptr || t == nullptr) return;
    mud::Bone* from = t->body != nullptr ? t->body->getBone(bone) : nullptr;
    mud::Bone* to = s->body != nullptr ? s->body->getBone(bone) : nullptr;
    if (from == nullptr || to == nullptr) {
        if (!reported) OSReport("joint constraint: no bone %s on both bodies\n", bone);
        reported = true;
    } else {
        to->localFrozen = 1;
        to->world = from->world;
        to->local = from->local;
        recalcModelMatrices(s->body);
    }
    scheduleNextFrame();
}

}  // namespace game
