/*
 * Tasks wait by frame in a ring of slots, or in a far list when their frame lies beyond the ring.
 * When a frame starts, its slot is emptied into one list per bucket, and the buckets run in
 * ascending order, each sorted by key. A task is in at most one list, and a null next means it is
 * in none. It is unlinked before it updates, so it has to be scheduled again to run again.
 * runningBucket and the frame counters tell whether work added midway still fits into this frame.
 */
#include "elem/bent/core/Scheduler.h"

#include "elem/bent/core/Die.h"

namespace bent {

uint32_t Task::sm_uneeqifier_count = 0;

namespace {

// The low 24 bits of a sort key hold this serial and the top 8 the bucket, so serial 5 in bucket 1
// gives 0x01000005. Within a bucket, tasks made earlier sort first until the serial wraps.
uint32_t nextSerial() { return ++Task::sm_uneeqifier_count & 0x00FFFFFFu; }

uint32_t checkedBucket(int bucket) {
    if (bucket < 0 || bucket >= kSchedulerBuckets)
        die("Task bucket %d is outside 0-%d.", bucket, kSchedulerBuckets - 1);
    return static_cast<uint32_t>(bucket);
}

// Sorts a null-terminated chain of count >= 2 tasks; returns its new first.
Task* sortChain(Task* first, unsigned count) {
    if (count == 2) {
        Task* second = first->next;
        if (first->sortKey < second->sortKey) return first;
        // The pair swaps on equal keys too, which matches the merge below.
        first->next = second->next;
        second->next = first;
        return second;
    }
    unsigned leftCount = count / 2;
    unsigned rightCount = count - leftCount;
    Task* leftEnd = first;
    for (unsigned i = 1; i < leftCount; ++i) leftEnd = leftEnd->next;
    Task* right = leftEnd->next;
    // Cuts the chain in two null-terminated parts, as both the recursion and the merge stop at
    // null. Five tasks split into two and three.
    leftEnd->next = nullptr;
    Task* left = first;
    if (leftCount >= 2) left = sortChain(left, leftCount);
    if (rightCount >= 2) right = sortChain(right, rightCount);

    Task* head = nullptr;
    Task** tail = &head;
    while (left != nullptr && right != nullptr) {
        // Equal keys: the task of the second part comes first.
        if (left->sortKey < right->sortKey) {
            *tail = left;
            left = left->next;
        } else {
            *tail = right;
            right = right->next;
        }
        // tail is the address of the next link to fill, so the first task needs no special case.
        tail = &(*tail)->next;
    }
    *tail = left != nullptr ? left : right;
    return head;
}

// Counts the list and tells whether its keys never decrease.
unsigned countInOrder(const TaskBucket& list, bool& ordered) {
    unsigned count = 0;
    uint32_t last = 0;
    ordered = true;
    for (const Task* t = list.next; t != &list; t = t->next) {
        if (t->sortKey < last) ordered = false;
        last = t->sortKey;
        ++count;
    }
    return count;
}

}  // namespace

Task::Task() : next(nullptr), prev(nullptr), scheduler(nullptr), frame(0), sortKey(nextSerial()) {}

Task::Task(Scheduler* s, int bucket)
    : next(nullptr), prev(nullptr), scheduler(s), frame(0), sortKey(nextSerial()) {
    sortKey |= checkedBucket(bucket) << 24;
}

Task::~Task() { unschedule(); }

void Task::abortTask() {}

void Task::setScheduler(Scheduler* s) {
    // Done while the old scheduler is still set, since it may have to correct its run ends.
    unschedule();
    scheduler = s;
}

void Task::setBucket(int bucket) {
    // A new key inside a list would put it out of order unnoticed.
    if (next != nullptr) die("Task %p changes bucket while it is scheduled.", (void*)this);
    // The serial stays, so the task keeps its age when it changes bucket.
    sortKey = (sortKey & 0x00FFFFFFu) | (checkedBucket(bucket) << 24);
}

void Task::unschedule() {
    if (next == nullptr) return;
    // Must come before the unlinking: the scheduler reads prev to find a new end for the run.
    if (scheduler != nullptr) scheduler->forgetRunEnd(this);
    next->prev = prev;
    prev->next = next;
    next = nullptr;
    prev = nullptr;
}

void Task::dieLinked() const {
    die("Task %p scheduled while it is already scheduled.", (const void*)this);
}

void Task::dieUnbound() const { die("Task %p scheduled without a scheduler.", (const void*)this); }

void Task::scheduleOutsideRing(unsigned f) {
    TaskBucket& list = scheduler->getTaskBucket(f, getBucket());
    if (&list == &scheduler->frameRing[f % kSchedulerRing])
        scheduler->appendToRing(this);
    else
        appendTo(list);
}

void Task::scheduleSoon() {
    if (scheduler == nullptr) dieUnbound();
    Scheduler& s = *scheduler;
    // While bucket 1 of frame 10 runs, a task of bucket 2 still gets into frame 10, but one of
    // bucket 0 or 1 waits for frame 11.
    if (s.isFuture(s.currentFrame, getBucket())) {
        frame = s.currentFrame;
        // Between frames, currentFrame is the next frame to run and its slot has not been emptied
        // yet, so the task goes there.
        if (s.runningBucket < 0)
            s.appendToRing(this);
        else
            appendTo(s.buckets[getBucket()]);
    } else {
        frame = s.currentFrame + 1;
        s.appendToRing(this);
    }
}

bool Task::inBucket(const TaskBucket& list) const {
    for (const Task* t = list.next; t != &list; t = t->next)
        if (t == this) return true;
    return false;
}

void Task::mergeSortSingle(Task* head, unsigned count) {
    if (count < 2) return;
    Task* first = head->next;
    // Opens the circular list into the null-terminated chain that sortChain needs. Sorting keeps
    // only the next links right; the loop below rebuilds prev and the ring is closed again at the
    // end.
    head->prev->next = nullptr;
    first = sortChain(first, count);
    Task* prev = head;
    for (Task* t = first; t != nullptr; t = t->next) {
        t->prev = prev;
        prev->next = t;
        prev = t;
    }
    prev->next = head;
    head->prev = prev;
}

TaskBucket::TaskBucket() {
    // The bucket is its own sentinel, so an empty list points to itself and linking needs no null
    // checks.
    next = this;
    prev = this;
}

TaskBucket::~TaskBucket() {
    detachAll();
    // Null links make the base destructor's unschedule return at once.
    next = nullptr;
    prev = nullptr;
}

void TaskBucket::sort() {
    bool ordered;
    unsigned count = countInOrder(*this, ordered);
    if (!ordered && count > 1) mergeSortSingle(this, count);
    maybeUnsorted = false;
}

Task* TaskBucket::popFront() {
    if (empty()) return nullptr;
    Task* t = next;
    t->unschedule();
    return t;
}

void TaskBucket::detachAll() {
    while (popFront() != nullptr) {
    }
}

Scheduler::Scheduler()
    : clockMs(0),
      currentFrame(1),
      nextFrame(1),
      runningBucket(-1),
      afterTaskHook(nullptr),
      beforeBucketHook(nullptr),
      secondsPerTick(0.0f),
      ticksPerSecond(0.0f),
      frameSeconds(0.0f),
      frameRate(0.0f) {}

Scheduler::~Scheduler() { abortAllTasks(); }

// targetFrame itself is not run: from frame 1, a target of 4 runs 1, 2 and 3 and leaves
// currentFrame at 4.
void Scheduler::runTo(unsigned targetFrame, float step) {
    frameRate = ticksPerSecond / step;
    frameSeconds = secondsPerTick * step;
    while (nextFrame < targetFrame) runFrame(nextFrame);
    currentFrame = nextFrame;
    runningBucket = -1;
}

void Scheduler::runFrame(uint32_t f) {
    currentFrame = f;
    nextFrame = f + 1;
    // A frame of 16.67 ms adds 16 to the clock. The range is tested before the cast because
    // converting a float that does not fit is undefined.
    float ms = frameSeconds * 1000.0f;
    // Truncation toward zero; out-of-range times add nothing.
    if (ms > -2147483648.0f && ms < 2147483648.0f)
        clockMs += static_cast<uint32_t>(static_cast<int32_t>(ms));

    // Far pull: the slot of frame f - 1 now collects frame f + 63.
    for (Task* t = farList.next; t != &farList;) {
        Task* following = t->next;
        // A task for frame 100 moves when frame 37 starts. The test matches in that one frame
        // only, so this loop has to run even when the slot below is empty.
        if (t->frame == f + 63) {
            t->unschedule();
            appendToRing(t);
        }
        t = following;
    }

    const unsigned slotIndex = f % kSchedulerRing;
    TaskBucket& slot = frameRing[slotIndex];
    if (slot.empty()) return;
    // Move the whole slot, in list order, to the tails of the buckets: the
    // runs of a slot in key order whole, the tasks of any other one by one.
    Task* first = slot.next;
    Task** ends = runEnds[slotIndex];
    // In a slot in key order, the tasks of a bucket are neighbours, so a run is spliced by
    // changing the links at its two ends, whatever its length.
    if (!slot.maybeUnsorted) {
        for (int b = 0; b < kSchedulerBuckets && first != &slot; ++b) {
            Task* last = ends[b];
            if (last == nullptr) continue;
            // A run starts where the one before ended and stops before the
            // next bucket; anything else and the rest go one by one.
            if (first->getBucket() != static_cast<unsigned>(b) ||
                last->getBucket() != static_cast<unsigned>(b) ||
                (last->next != &slot && last->next->getBucket() <= static_cast<unsigned>(b)))
                break;
            Task* following = last->next;
            TaskBucket& list = buckets[b];
            // The run is in order itself, so only the joint with the old tail can disorder the
            // list.
            if (list.prev == &list)
                list.maybeUnsorted = false;
            else if (first->sortKey < list.prev->sortKey)
                list.maybeUnsorted = true;
            first->prev = list.prev;
            list.prev->next = first;
            last->next = &list;
            list.prev = last;
            first = following;
        }
    }
    for (Task* t = first; t != &slot;) {
        Task* following = t->next;
        // Whatever was not spliced arrives here, the entire slot if it may be unsorted. The links
        // are rewritten directly and the run ends are cleared together afterwards.
        TaskBucket& list = buckets[t->getBucket()];
        if (list.prev == &list)
            list.maybeUnsorted = false;
        else if (t->sortKey < list.prev->sortKey)
            list.maybeUnsorted = true;
        t->prev = list.prev;
        t->next = &list;
        list.prev->next = t;
        list.prev = t;
        t = following;
    }
    // The slot must be empty before any task runs: one scheduled kSchedulerRing frames ahead lands
    // in this same slot.
    slot.next = &slot;
    slot.prev = &slot;
    slot.maybeUnsorted = false;
    for (int b = 0; b < kSchedulerBuckets; ++b) ends[b] = nullptr;

    // The loop counter is a member because isFuture reads it while tasks run. After the loop it is
    // past the last bucket, so this frame accepts no more work.
    for (runningBucket = 0; runningBucket < kSchedulerBuckets; ++runningBucket) {
        TaskBucket& list = buckets[runningBucket];
        if (list.empty()) continue;
        if (beforeBucketHook != nullptr) beforeBucketHook(runningBucket);
        // A list no append disordered is in key order: the check would find
        // nothing to sort.
        if (list.maybeUnsorted) list.sort();
        // Tasks here are never run ends of a ring slot: unlinked in place.
        for (Task* t = list.next; t != &list; t = list.next) {
            Task* following = t->next;
            list.next = following;
            following->prev = &list;
            t->next = nullptr;
            t->prev = nullptr;
            // The list is walked through memory: fetch the one after next
            // while this one runs.
            __builtin_prefetch(following->next);
            // The task may reschedule or delete itself here, so t is not used afterwards and the
            // loop reads list.next afresh.
            t->updateTask();
            if (afterTaskHook != nullptr) afterTaskHook();
        }
    }
}

void Scheduler::forgetRunEnd(Task* t) {
    const unsigned slotIndex = t->frame % kSchedulerRing;
    Task*& end = runEnds[slotIndex][t->getBucket()];
    // Also true for tasks in the bucket and far lists, which are not run ends.
    if (end != t) return;
    // The task before it ends the run when it is of the same bucket.
    Task* before = t->prev;
    end =
        before != &frameRing[slotIndex] && before->getBucket() == t->getBucket() ? before : nullptr;
}

bool Scheduler::isFuture(unsigned frame, unsigned bucket) const {
    if (frame < currentFrame) return false;
    if (frame >= nextFrame) return true;
    // Before any bucket runs, -1 turns into the largest unsigned value, so the answer is no.
    return static_cast<unsigned>(runningBucket) < bucket;
}

TaskBucket& Scheduler::getTaskBucket(unsigned frame, unsigned bucket) {
    if (frame < nextFrame) {
        if (bucket >= static_cast<unsigned>(kSchedulerBuckets))
            die("Task bucket %u is outside 0-%d.", bucket, kSchedulerBuckets - 1);
        return buckets[bucket];
    }
    // With nextFrame at 11 and 64 slots, frames 11 to 74 go to the ring, 75 and later to the far
    // list. Neither depends on the bucket.
    if (frame < nextFrame + kSchedulerRing) return frameRing[frame % kSchedulerRing];
    return farList;
}

void Scheduler::abortAllTasks() {
    for (TaskBucket& b : buckets) destroyBucket(b);
    for (TaskBucket& b : frameRing) destroyBucket(b);
    destroyBucket(farList);
}

// popFront unlinks the task before abortTask is called, so an override may delete it. The base
// version does nothing and leaves the task unscheduled.
void Scheduler::destroyBucket(TaskBucket& list) {
    while (Task* t = list.popFront()) t->abortTask();
}

Scheduler* getSystemScheduler() {
    // Built on the first call, so it can be used during static initialization elsewhere.
    static Scheduler s_system;
    return &s_system;
}

}  // namespace bent
