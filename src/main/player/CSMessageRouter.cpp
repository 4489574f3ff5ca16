/*
 * Delivers messages to things at once or after a countdown. sendMessage either calls the target
 * directly or hands a task with a cloned message to the single router, which ticks its tasks each
 * frame and sleeps when none are left. Finished tasks are only marked during the countdown and
 * deleted afterwards.
 */
#include "main/player/CSMessageRouter.h"

#include <cmath>

#include "elem/mud/world/Thing.h"
#include "main/player/CSMessage.h"

namespace game {

CSMessageTask::CSMessageTask(float delay_, const CSMessage& message_, mud::Thing* target_)
    : delay(delay_), message(message_.clone()), target(target_), done(0) {}

CSMessageTask::~CSMessageTask() {
    CSMessage::release(message);
    message = nullptr;
    target.reset();
}

void CSMessageTask::update(double dt) {
    if (mud::Thing* thing = target.get()) {
        // With a delay of 0.05 and a dt of 0.02, 0.03 and then 0.01 remain, and the third update
        // delivers.
        double left = static_cast<double>(delay) - dt;
        delay = left > 0.0 ? static_cast<float>(left) : 0.0f;
        if (delay != 0.0f) return;
        if (message != nullptr) thing->onMessage(*message);
    }
    done = 1;
}

CSMessageRouter::CSMessageRouter() : bent::Task(bent::getSystemScheduler(), kBucket) {}

CSMessageRouter::~CSMessageRouter() { killAllMessageTasks(); }

CSMessageRouter* CSMessageRouter::GetMessageRouter() {
    static CSMessageRouter s_router;
    return &s_router;
}

void CSMessageRouter::sendMessage(mud::Thing* thing, const CSMessage* message, float delay) {
    if (thing == nullptr || message == nullptr) return;
    if (!std::isfinite(delay) || delay <= 0.0f) {
        thing->onMessage(*message);
        return;
    }
    GetMessageRouter()->addMessageTask(
        new CSMessageTask(delay < kMaxDelay ? delay : kMaxDelay, *message, thing));
}

void CSMessageRouter::addMessageTask(CSMessageTask* task) {
    if (task == nullptr) return;
    tasks.push_back(task);
    if (!isScheduled()) scheduleSoon();
}

void CSMessageRouter::killAllMessageTasks() {
    // Deleting a task may free a message whose destructor sends again.
    std::vector<CSMessageTask*> old;
    old.swap(tasks);
    for (CSMessageTask* t : old) delete t;
    unschedule();
}

void CSMessageRouter::updateTask() {
    if (tasks.empty()) return;
    const double dt = getScheduler()->frameSeconds;
    const size_t count = tasks.size();
    // Tasks added by a delivery wait for the next pass with their full delay. Indexing stays valid
    // when such an addition makes the vector reallocate.
    for (size_t i = 0; i < count && i < tasks.size(); ++i) tasks[i]->update(dt);
    size_t kept = 0;
    for (size_t i = 0; i < tasks.size(); ++i) {
        // Survivors move down in order: done flags 0, 1, 0 leave the first and third.
        if (tasks[i]->done != 0)
            delete tasks[i];
        else
            tasks[kept++] = tasks[i];
    }
    tasks.resize(kept);
    // A task added during the pass may have scheduled the router already.
    if (!tasks.empty() && !isScheduled()) scheduleNextFrame();
}

}  // namespace game
