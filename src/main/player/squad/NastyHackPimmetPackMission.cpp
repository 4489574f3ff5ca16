/*
 * Hosts the carried child's pack control on her dispatch and keeps her pinned to the eldest with
 * five tasks. update() finds the carrier, makes whichever tasks are missing and recreates a
 * control that a suspend has freed. carrier is the critter wanted now and tasksCarrier the one the
 * tasks were built for; a difference between them is what triggers a rebuild. The mission owns
 * both the control and the tasks.
 */
#include "main/player/squad/NastyHackPimmetPackMission.h"

#include "main/player/PlayerDispatch.h"
#include "main/player/SquadController.h"
#include "main/player/youngest/JointConstraintTask.h"
#include "main/player/youngest/PimmetPackControl.h"
#include "main/player/youngest/StickToCritterTask.h"

namespace game {

const char* const NastyHackPimmetPackMission::kJointBones[kJoints] = {
    "spine0", "spine1", "spineEnd", "pimmet_backpack_root"};
const char* const NastyHackPimmetPackMission::kStickBone = "spine0";

NastyHackPimmetPackMission::NastyHackPimmetPackMission(PlayerDispatch* owner) {
    setDispatch(owner);
    createControl();
    // A dispatch that is already scheduled is taken out, given its new bucket and scheduled again,
    // so that it runs in bucket 8 from then on. One without a scheduler is left alone.
    if (owner != nullptr && owner->getScheduler() != nullptr) {
        owner->unschedule();
        owner->setBucket(kBucket);
        owner->scheduleSoon();
    }
}

NastyHackPimmetPackMission::~NastyHackPimmetPackMission() {
    PlayerDispatch* d = playerDispatch();
    if (control != nullptr && d != nullptr && d->delegate == control) d->delegate = nullptr;
    freeControl(false);
    // The tasks are deleted here because the mission holds them by plain pointers.
    deleteTasks();
    carrier.reset();
}

PlayerDispatch* NastyHackPimmetPackMission::playerDispatch() const {
    return static_cast<PlayerDispatch*>(dispatch);
}

// Also the way back after a suspend: update() calls it whenever control is null. Without a
// dispatch it does nothing.
void NastyHackPimmetPackMission::createControl() {
    PlayerDispatch* d = playerDispatch();
    if (d == nullptr) return;
    control = makePimmetPackControl(d->getCritter());
    d->delegate = control;
}

void NastyHackPimmetPackMission::freeControl(bool clearHosted) {
    if (control == nullptr) return;
    PlayerDispatch* d = playerDispatch();
    if (clearHosted && d != nullptr) d->delegate = nullptr;
    PimmetPackControl* gone = control;
    control = nullptr;
    gone->critterDestroyed();
}

// Each pointer is nulled after its delete, so the method can run repeatedly and update() sees
// which tasks to make again.
void NastyHackPimmetPackMission::deleteTasks() {
    for (JointConstraintTask*& j : joints) {
        delete j;
        j = nullptr;
    }
    delete stick;
    stick = nullptr;
    tasksCarrier.reset();
}

bent::DispatchResult NastyHackPimmetPackMission::update() {
    // The squad is asked only while the link is empty, so a carrier once found is kept until she
    // is gone.
    if (carrier.get() == nullptr) {
        SquadController* squad = SquadController::getController();
        carrier = squad != nullptr ? squad->getPlayer(2) : nullptr;
    }
    Critter* c = carrier.get();
    Critter* me = getCritter();
    if (c != nullptr && me != nullptr) {
        // On the first pass tasksCarrier is empty and there is nothing to delete. Later a mismatch
        // removes all five tasks, and the code below builds them for the new carrier in the same
        // update.
        if (tasksCarrier.get() != c) deleteTasks();
        tasksCarrier = c;
        bent::Scheduler* s = me->getScheduler();
        if (stick == nullptr) {
            stick = new StickToCritterTask(s, kTaskBucket, me, c, kStickBone);
            c->registerAttachedCritter(me);
            // With no scheduler the task is still made, but it is not scheduled.
            if (s != nullptr) stick->scheduleNextFrame();
        }
        for (int i = 0; i < kJoints; ++i) {
            if (joints[i] != nullptr) continue;
            joints[i] = new JointConstraintTask(s, kTaskBucket, me, c, kJointBones[i]);
            if (s != nullptr) joints[i]->scheduleNextFrame();
        }
    }
    if (control == nullptr) createControl();
    return bent::DISPATCH_YIELD;
}

bent::DispatchThread* nastyHackPimmetPackMission(PlayerDispatch* dispatch) {
    if (dispatch == nullptr) return nullptr;
    return dispatch->AIDispatch::spawn(new NastyHackPimmetPackMission(dispatch));
}

}  // namespace game
