#pragma once

#include <vector>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/core/Weakable.h"

namespace mud {
class Thing;
}

namespace game {

class CSMessage;

// A message waiting for its delay to run out: it owns a clone of the
// message and holds its target weakly, so a target that dies first drops it.
class CSMessageTask {
public:
    CSMessageTask(float delay_, const CSMessage& message_, mud::Thing* target_);
    CSMessageTask(const CSMessageTask&) = delete;
    CSMessageTask& operator=(const CSMessageTask&) = delete;
    virtual ~CSMessageTask();

    // Counts down by dt (never below 0) and delivers at 0; done once
    // delivered or once the target is gone.
    virtual void update(double dt);

    float delay;
    CSMessage* message;
    bent::WeakPtr<mud::Thing> target;
    int32_t done;
};

// Sends critter-state messages at once or after a delay in seconds. The
// delayed tasks count down on the system scheduler (bucket 6), which runs
// while the game is paused and during loads: a delayed message may reach a
// paused critter, whose queue holds it until the critter's control runs
// again. A delay in game time would use the critter's scheduler instead.
class CSMessageRouter : public bent::Task {
public:
    static constexpr int kBucket = 6;
    // Longer delays are cut to this.
    static constexpr float kMaxDelay = 3600.0f;

    CSMessageRouter();
    ~CSMessageRouter() override;

    // A delay that is not above 0, or not finite, delivers at once: the
    // thing's onMessage gets the caller's own message. Otherwise a task
    // with a clone waits. The caller keeps its message either way; a null
    // thing receives nothing.
    static void sendMessage(mud::Thing* thing, const CSMessage* message, float delay);
    // The one router, made on first use.
    static CSMessageRouter* GetMessageRouter();

    // Takes the task; wakes the router when it sleeps.
    void addMessageTask(CSMessageTask* task);
    // Deletes every task, with its message.
    void killAllMessageTasks();
    int getTaskCount() const { return static_cast<int>(tasks.size()); }

    void updateTask() override;

private:
    // In order of creation. A delivery may add tasks during a pass: the
    // pass walks by index over the tasks it started with.
    std::vector<CSMessageTask*> tasks;
};

}  // namespace game
