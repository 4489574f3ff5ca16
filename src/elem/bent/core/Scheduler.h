#pragma once

#include <cstdint>

namespace bent {

class Scheduler;
class TaskBucket;

constexpr int kSchedulerBuckets = 32;
constexpr int kSchedulerRing = 64;

// Anything that runs on a scheduler. A task runs once per scheduling; to
// run again it schedules itself again from its own updateTask.
class Task {
public:
    Task();
    Task(Scheduler* scheduler, int bucket);
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    virtual ~Task();

    virtual void updateTask() = 0;
    // Called when the scheduler discards the task without running it.
    virtual void abortTask();

    // Unschedules the task if it is linked, then binds it to the scheduler.
    void setScheduler(Scheduler* scheduler);
    Scheduler* getScheduler() const { return scheduler; }

    // The task must not be scheduled already.
    void scheduleAt(unsigned frame);
    void scheduleNextFrame();
    void scheduleSoon();
    void unschedule();

    bool isScheduled() const { return next != nullptr; }
    bool inBucket(const TaskBucket& list) const;
    unsigned getFrame() const { return frame; }
    unsigned getBucket() const { return sortKey >> 24; }
    // The task must not be scheduled.
    void setBucket(int bucket);

    static void mergeSortSingle(Task* head, unsigned count);

    static uint32_t sm_uneeqifier_count;

    Task* next;
    Task* prev;
    Scheduler* scheduler;
    uint32_t frame;
    uint32_t sortKey;

protected:
    // Appends the task at the tail of a list; dies when it is linked.
    void appendTo(TaskBucket& list);

private:
    // scheduleAt for a frame due now, or past the frame ring.
    void scheduleOutsideRing(unsigned frame);
    [[noreturn]] void dieLinked() const;
    [[noreturn]] void dieUnbound() const;

    friend class Scheduler;
    friend class TaskBucket;
};

// Head of a circular doubly linked list of tasks; never scheduled itself.
class TaskBucket : public Task {
public:
    TaskBucket();
    ~TaskBucket() override;

    void updateTask() override {}

    bool empty() const { return next == this; }
    // Sorts the list by key when it is out of order.
    void sort();

    // Takes the first task out (both links null); null when empty.
    Task* popFront();
    // Unlinks every member without running or aborting it.
    void detachAll();

    // Set when an append may have put the list out of key order; lets the
    // scheduler skip the order check of lists that are known to be sorted.
    bool maybeUnsorted = false;
};

class Scheduler {
public:
    Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Runs frame by frame until nextFrame reaches targetFrame.
    void runTo(unsigned targetFrame, float step);
    bool isFuture(unsigned frame, unsigned bucket) const;
    TaskBucket& getTaskBucket(unsigned frame, unsigned bucket);
    void abortAllTasks();
    void destroyBucket(TaskBucket& list);

    uint32_t clockMs;
    uint32_t currentFrame;
    uint32_t nextFrame;
    int32_t runningBucket;
    void (*afterTaskHook)();
    void (*beforeBucketHook)(int bucket);
    float secondsPerTick;
    float ticksPerSecond;
    float frameSeconds;
    float frameRate;
    TaskBucket buckets[kSchedulerBuckets];
    TaskBucket frameRing[kSchedulerRing];
    TaskBucket farList;

private:
    void runFrame(uint32_t frame);
    // Appends a task, its frame set, to the ring slot of its frame.
    void appendToRing(Task* t);
    // Called before a linked task leaves its list.
    void forgetRunEnd(Task* t);

    // The last task of each bucket's run in each ring slot (null for none).
    // While a slot is in key order its buckets' tasks lie in runs, and the
    // frame moves each run to its bucket list whole instead of task by task.
    Task* runEnds[kSchedulerRing][kSchedulerBuckets] = {};

    friend class Task;
};

// Scheduling is on every task's path every frame: inline.

inline void Task::appendTo(TaskBucket& list) {
    // Linking a linked task would corrupt both lists.
    if (next != nullptr) dieLinked();
    // The tail read once: the stores below could alias it as far as the
    // compiler knows.
    Task* const tail = list.prev;
    if (tail == &list)
        list.maybeUnsorted = false;
    else if (sortKey < tail->sortKey)
        list.maybeUnsorted = true;
    prev = tail;
    next = &list;
    tail->next = this;
    list.prev = this;
}

inline void Scheduler::appendToRing(Task* t) {
    const unsigned slotIndex = t->frame % kSchedulerRing;
    t->appendTo(frameRing[slotIndex]);
    runEnds[slotIndex][t->getBucket()] = t;
}

inline void Task::scheduleAt(unsigned f) {
    if (scheduler == nullptr) dieUnbound();
    frame = f;
    // Most tasks sleep a few frames: their slot of the ring, straight away.
    if (f >= scheduler->nextFrame && f < scheduler->nextFrame + kSchedulerRing)
        scheduler->appendToRing(this);
    else
        scheduleOutsideRing(f);
}

inline void Task::scheduleNextFrame() {
    if (scheduler == nullptr) dieUnbound();
    frame = scheduler->currentFrame + 1;
    scheduler->appendToRing(this);
}

// The scheduler of the console glue; never paused.
Scheduler* getSystemScheduler();

}  // namespace bent
