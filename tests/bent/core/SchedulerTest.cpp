#include "elem/bent/core/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DieTrap.h"

using bent::Scheduler;
using bent::Task;

namespace {

std::vector<std::string> g_log;

// A task that logs its runs and does what its test tells it next.
class LogTask : public Task {
public:
    enum Then { STOP, NEXT_FRAME, SOON, AT_CURRENT, AT_CURRENT_ONCE };

    LogTask(Scheduler* s, int bucket, std::string name, Then then = STOP)
        : Task(s, bucket), name(std::move(name)), then(then) {}

    void updateTask() override {
        g_log.push_back(name + "@" + std::to_string(scheduler->currentFrame));
        switch (then) {
            case STOP:
                break;
            case NEXT_FRAME:
                scheduleNextFrame();
                break;
            case SOON:
                scheduleSoon();
                break;
            case AT_CURRENT:
                scheduleAt(scheduler->currentFrame);
                break;
            case AT_CURRENT_ONCE:
                then = STOP;
                scheduleAt(scheduler->currentFrame);
                break;
        }
    }
    void abortTask() override { g_log.push_back(name + ":abort"); }

    std::string name;
    Then then;
};

void runOne(Scheduler& s) { s.runTo(s.currentFrame + 1, 1.0f); }

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        s.secondsPerTick = 1.0f / 30.0f;
        s.ticksPerSecond = 30.0f;
    }
    Scheduler s;
};

}  // namespace

TEST_F(SchedulerTest, InitialStateAndEmptyRun) {
    Scheduler fresh;
    EXPECT_EQ(fresh.clockMs, 0u);
    EXPECT_EQ(fresh.currentFrame, 1u);
    EXPECT_EQ(fresh.nextFrame, 1u);
    EXPECT_EQ(fresh.runningBucket, -1);
    // A target at or before nextFrame runs nothing but recomputes the step.
    fresh.secondsPerTick = 0.5f;
    fresh.ticksPerSecond = 2.0f;
    fresh.runTo(1, 2.0f);
    EXPECT_EQ(fresh.frameSeconds, 1.0f);
    EXPECT_EQ(fresh.frameRate, 1.0f);
    EXPECT_EQ(fresh.currentFrame, 1u);
    EXPECT_EQ(fresh.clockMs, 0u);
}

TEST_F(SchedulerTest, ClockAdvancesByTruncatedMillisecondsEvenWithoutWork) {
    runOne(s);
    EXPECT_EQ(s.clockMs, 33u);
    s.runTo(s.currentFrame + 3, 1.0f);
    EXPECT_EQ(s.clockMs, 132u);
    EXPECT_EQ(s.currentFrame, 5u);
    EXPECT_EQ(s.nextFrame, 5u);
}

TEST(SchedulerClock, EachFrameAddsItsMillisecondsTruncated) {
    // Periods whose milliseconds have a fraction of one half or more, where
    // rounding would add one more per frame than truncation.
    struct Case {
        float secondsPerTick;
        float step;
        uint32_t perFrame;
    };
    const float tick = 1.0f / 29.97f;  // the engine's tick at 59.94 Hz
    const Case cases[] = {
        {tick / 2, 1.0f, 16},   // 16.68 ms: one retrace
        {tick, 2.0f, 66},       // 66.73 ms: the game scheduler given two ticks
        {3.0f / 32, 1.0f, 93},  // 93.75 ms, exact in binary
    };
    for (const Case& c : cases) {
        Scheduler s;
        s.secondsPerTick = c.secondsPerTick;
        s.ticksPerSecond = 1.0f / c.secondsPerTick;
        s.runTo(s.currentFrame + 5, c.step);
        // Per frame, not once for the whole call.
        EXPECT_EQ(s.clockMs, 5 * c.perFrame) << c.secondsPerTick << " x " << c.step;
    }
}

TEST_F(SchedulerTest, BucketsRunInOrderAndCreationOrderWithinABucket) {
    LogTask a(&s, 5, "a"), b(&s, 1, "b"), c(&s, 5, "c"), d(&s, 31, "d"), e(&s, 0, "e");
    // Scheduled against creation order: c before a.
    for (Task* t : {static_cast<Task*>(&d), static_cast<Task*>(&c), static_cast<Task*>(&a),
                    static_cast<Task*>(&b), static_cast<Task*>(&e)})
        t->scheduleSoon();
    runOne(s);
    EXPECT_EQ(g_log, (std::vector<std::string>{"e@1", "b@1", "a@1", "c@1", "d@1"}));
    // Nothing reschedules, so nothing runs again.
    g_log.clear();
    runOne(s);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(SchedulerTest, RescheduleFormsFromInsideUpdate) {
    struct Case {
        LogTask::Then then;
        std::vector<std::string> expected;  // two frames
    };
    const Case cases[] = {
        {LogTask::NEXT_FRAME, {"t@1", "t@2"}},
        // Soon from its own bucket: next frame, not the same pass.
        {LogTask::SOON, {"t@1", "t@2"}},
        // At the current frame: again in the same pass.
        {LogTask::AT_CURRENT_ONCE, {"t@1", "t@1"}},
        {LogTask::STOP, {"t@1"}},
    };
    for (const Case& c : cases) {
        Scheduler sched;
        g_log.clear();
        LogTask t(&sched, 3, "t", c.then);
        t.scheduleSoon();
        runOne(sched);
        runOne(sched);
        t.unschedule();
        EXPECT_EQ(g_log, c.expected) << "case " << static_cast<int>(c.then);
    }
}

TEST_F(SchedulerTest, SoonFromAnotherBucketDependsOnOrder) {
    // Started from a lower bucket: runs later in this frame; from a higher
    // bucket: in the next frame.
    LogTask late(&s, 9, "late"), early(&s, 2, "early");
    struct Starter : Task {
        Starter(Scheduler* s, int b, Task* t) : Task(s, b), target(t) {}
        void updateTask() override { target->scheduleSoon(); }
        Task* target;
    };
    Starter low(&s, 4, &late), high(&s, 6, &early);
    low.scheduleSoon();
    high.scheduleSoon();
    runOne(s);
    EXPECT_EQ(g_log, (std::vector<std::string>{"late@1"}));
    runOne(s);
    EXPECT_EQ(g_log, (std::vector<std::string>{"late@1", "early@2"}));
}

TEST_F(SchedulerTest, RingAndFarListPlacement) {
    LogTask ring(&s, 0, "ring"), far(&s, 0, "far"), past(&s, 0, "past");
    runOne(s);  // currentFrame = nextFrame = 2
    ring.scheduleAt(s.nextFrame + 63);
    far.scheduleAt(s.nextFrame + 64);
    EXPECT_TRUE(ring.inBucket(s.frameRing[(s.nextFrame + 63) % 64]));
    EXPECT_TRUE(far.inBucket(s.farList));
    // A frame already past is due now.
    past.scheduleAt(1);
    EXPECT_TRUE(past.inBucket(s.buckets[0]));

    const unsigned due = s.nextFrame + 64;
    // The far task moves to the ring at the start of the frame 63 before.
    s.runTo(due - 63, 1.0f);
    EXPECT_TRUE(far.inBucket(s.farList));
    runOne(s);
    EXPECT_TRUE(far.inBucket(s.frameRing[due % 64]));
    s.runTo(due + 1, 1.0f);
    // The waiting "past" task ran in the first frame with ring work, sorted
    // by creation among the tasks of its bucket.
    EXPECT_EQ(g_log, (std::vector<std::string>{"ring@65", "past@65", "far@66"}));
}

TEST_F(SchedulerTest, TasksLeavingARingSlotBeforeItsFrameAreNotRun) {
    // One frame's slot holds runs of three buckets, made and scheduled in
    // creation order; tasks leave it (the last of a run among them) and may
    // come back before the frame runs.
    struct Case {
        std::vector<int> leave;     // indexes into the tasks below
        std::vector<int> comeBack;  // scheduled again after leaving
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{}, {}, {"a0@2", "a1@2", "a2@2", "b0@2", "b1@2", "c0@2"}},
        {{2}, {}, {"a0@2", "a1@2", "b0@2", "b1@2", "c0@2"}},
        {{1}, {}, {"a0@2", "a2@2", "b0@2", "b1@2", "c0@2"}},
        {{0, 1, 2}, {}, {"b0@2", "b1@2", "c0@2"}},
        {{4, 5}, {}, {"a0@2", "a1@2", "a2@2", "b0@2"}},
        {{2, 3, 4}, {}, {"a0@2", "a1@2", "c0@2"}},
        {{5, 0}, {}, {"a1@2", "a2@2", "b0@2", "b1@2"}},
        // Back at the tail, behind the next bucket's run.
        {{2}, {2}, {"a0@2", "a1@2", "a2@2", "b0@2", "b1@2", "c0@2"}},
        {{4, 2}, {4}, {"a0@2", "a1@2", "b0@2", "b1@2", "c0@2"}},
    };
    for (const Case& c : cases) {
        Scheduler sched;
        g_log.clear();
        LogTask a0(&sched, 1, "a0"), a1(&sched, 1, "a1"), a2(&sched, 1, "a2");
        LogTask b0(&sched, 4, "b0"), b1(&sched, 4, "b1"), c0(&sched, 9, "c0");
        LogTask* tasks[] = {&a0, &a1, &a2, &b0, &b1, &c0};
        for (LogTask* t : tasks) t->scheduleNextFrame();
        for (int i : c.leave) tasks[i]->unschedule();
        for (int i : c.comeBack) tasks[i]->scheduleNextFrame();
        runOne(sched);
        EXPECT_TRUE(g_log.empty());
        runOne(sched);
        EXPECT_EQ(g_log, c.expected) << "case " << (&c - cases);
        for (LogTask* t : tasks) EXPECT_FALSE(t->isScheduled());
    }
}

TEST_F(SchedulerTest, TaskWaitingInBucketsRunsOnlyWhenARingSlotHasWork) {
    LogTask waiting(&s, 3, "w"), trigger(&s, 0, "t");
    waiting.scheduleAt(0);
    runOne(s);
    runOne(s);
    EXPECT_TRUE(g_log.empty());
    trigger.scheduleSoon();
    runOne(s);
    EXPECT_EQ(g_log, (std::vector<std::string>{"t@3", "w@3"}));
}

TEST_F(SchedulerTest, IsFutureInsideAndOutsideRun) {
    EXPECT_TRUE(s.isFuture(s.currentFrame, 0));
    EXPECT_FALSE(s.isFuture(s.currentFrame - 1, 31));
    std::vector<int> seen;
    struct Probe : Task {
        Probe(Scheduler* s, std::vector<int>* out) : Task(s, 10), out(out) {}
        void updateTask() override {
            Scheduler& s = *scheduler;
            out->push_back(s.isFuture(s.currentFrame, 9));
            out->push_back(s.isFuture(s.currentFrame, 10));
            out->push_back(s.isFuture(s.currentFrame, 11));
            out->push_back(s.isFuture(s.nextFrame, 0));
        }
        std::vector<int>* out;
    } probe(&s, &seen);
    probe.scheduleSoon();
    runOne(s);
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 1, 1}));
}

TEST_F(SchedulerTest, HooksSeeBucketsAndTasks) {
    static std::vector<int> hooks;
    hooks.clear();
    s.beforeBucketHook = [](int b) { hooks.push_back(b); };
    s.afterTaskHook = [] { hooks.push_back(-1); };
    LogTask a(&s, 7, "a"), b(&s, 7, "b"), c(&s, 20, "c");
    a.scheduleSoon();
    b.scheduleSoon();
    c.scheduleSoon();
    runOne(s);
    EXPECT_EQ(hooks, (std::vector<int>{7, -1, -1, 20, -1}));
}

TEST_F(SchedulerTest, AbortAllAndDestructorAbortWithoutRunning) {
    LogTask a(&s, 1, "a"), b(&s, 2, "b"), c(&s, 3, "c");
    a.scheduleAt(0);                  // buckets
    b.scheduleNextFrame();            // ring
    c.scheduleAt(s.nextFrame + 100);  // far
    s.abortAllTasks();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:abort", "b:abort", "c:abort"}));
    EXPECT_FALSE(a.isScheduled());
    g_log.clear();
    {
        Scheduler local;
        LogTask d(&local, 0, "d");
        d.scheduleSoon();
        d.unschedule();
        d.scheduleSoon();
        local.abortAllTasks();
    }
    EXPECT_EQ(g_log, (std::vector<std::string>{"d:abort"}));
}

TEST_F(SchedulerTest, AbortOrderIsBucketsThenRingSlotsByIndexThenFarList) {
    // Run to frame 60, so that the ring's frames wrap past slot 63: frame 61
    // sits in slot 61, frame 64 in slot 0, frame 70 in slot 6.
    s.runTo(60, 1.0f);
    LogTask f61(&s, 0, "f61"), f64(&s, 0, "f64"), f70(&s, 0, "f70"), far(&s, 0, "far");
    LogTask b9(&s, 9, "b9"), b3(&s, 3, "b3");
    far.scheduleAt(s.nextFrame + 200);
    f61.scheduleAt(61);
    f70.scheduleAt(70);
    f64.scheduleAt(64);
    b9.scheduleAt(0);
    b3.scheduleAt(0);
    s.abortAllTasks();
    EXPECT_EQ(g_log, (std::vector<std::string>{"b3:abort", "b9:abort", "f64:abort", "f70:abort",
                                               "f61:abort", "far:abort"}));
}

TEST_F(SchedulerTest, DeletingAScheduledTaskFromAnotherTaskIsSafe) {
    auto* victim = new LogTask(&s, 5, "victim");
    struct Killer : Task {
        Killer(Scheduler* s, Task* v) : Task(s, 4), v(v) {}
        void updateTask() override { delete v; }
        Task* v;
    } killer(&s, victim);
    killer.scheduleSoon();
    victim->scheduleSoon();
    runOne(s);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(SchedulerTest, MisuseDiesWithAClearMessage) {
    LogTask t(&s, 0, "t");
    t.scheduleSoon();
    auto twice = catchDie([&] { t.scheduleNextFrame(); });
    ASSERT_TRUE(twice.has_value());
    EXPECT_NE(twice->find("already scheduled"), std::string::npos);
    t.unschedule();

    for (int bucket : {-1, 32, 255}) {
        auto bad = catchDie([&] { LogTask u(&s, bucket, "u"); });
        ASSERT_TRUE(bad.has_value()) << bucket;
        EXPECT_NE(bad->find("outside 0-31"), std::string::npos);
    }
}

TEST(TaskSort, MergeSortOrdersByKeyWithEqualKeysFromTheSecondPart) {
    struct Plain : Task {
        void updateTask() override {}
    };
    for (unsigned n : {2u, 3u, 5u, 8u, 33u}) {
        bent::TaskBucket list;
        std::vector<Plain> tasks(n);
        // Keys in descending order.
        for (unsigned i = 0; i < n; ++i) {
            tasks[i].sortKey = (n - i) * 10;
            list.prev->next = &tasks[i];
            tasks[i].prev = list.prev;
            tasks[i].next = &list;
            list.prev = &tasks[i];
        }
        list.sort();
        uint32_t last = 0;
        unsigned count = 0;
        for (Task* t = list.next; t != &list; t = t->next) {
            EXPECT_GE(t->sortKey, last);
            EXPECT_EQ(t->next->prev, t);
            last = t->sortKey;
            ++count;
        }
        EXPECT_EQ(count, n);
        list.detachAll();
    }
    // Equal keys inside a merge: the task of the second part comes first,
    // at every level of the recursion. Input keys in list order, then the
    // expected order as input positions.
    struct TieCase {
        std::vector<uint32_t> keys;
        std::vector<int> expected;
    };
    const TieCase ties[] = {
        // [5] + [9 5] -> [5] + [5' 9]; the merge takes 5' before 5.
        {{5, 9, 5}, {2, 0, 1}},
        // [5 7] + [5 7]: each tie goes to the second part.
        {{5, 7, 5, 7}, {2, 0, 3, 1}},
        // All equal: every merge takes the second part first, which
        // reverses the list.
        {{1, 1, 1, 1, 1}, {4, 3, 2, 1, 0}},
        {{4, 4, 2, 4, 4, 4, 2}, {6, 2, 5, 4, 3, 1, 0}},
    };
    for (const TieCase& c : ties) {
        bent::TaskBucket list;
        std::vector<Plain> tasks(c.keys.size());
        for (size_t i = 0; i < tasks.size(); ++i) {
            tasks[i].sortKey = c.keys[i];
            tasks[i].prev = list.prev;
            tasks[i].next = &list;
            list.prev->next = &tasks[i];
            list.prev = &tasks[i];
        }
        Task::mergeSortSingle(&list, static_cast<unsigned>(tasks.size()));
        std::vector<int> order;
        for (Task* t = list.next; t != &list; t = t->next) {
            EXPECT_EQ(t->next->prev, t);
            order.push_back(static_cast<int>(static_cast<Plain*>(t) - tasks.data()));
        }
        EXPECT_EQ(order, c.expected) << c.keys.size() << " keys";
        list.detachAll();
    }

    // Two equal keys are swapped, as the merge puts the second first.
    bent::TaskBucket list;
    Plain x, y;
    x.sortKey = y.sortKey = 7;
    Task* order[] = {&x, &y};
    for (Task* t : order) {
        t->prev = list.prev;
        t->next = &list;
        list.prev->next = t;
        list.prev = t;
    }
    Task::mergeSortSingle(&list, 2);
    EXPECT_EQ(list.next, &y);
    EXPECT_EQ(list.prev, &x);
    list.detachAll();
}

TEST(TaskSerial, PastTwoToThe24NewerTasksSortFirstAndTheBucketStays) {
    struct Plain : Task {
        using Task::Task;
        void updateTask() override { order->push_back(this); }
        std::vector<Task*>* order = nullptr;
    };
    const uint32_t saved = Task::sm_uneeqifier_count;
    {
        std::vector<Task*> order;
        Scheduler s;  // its list heads take serials too
        Task::sm_uneeqifier_count = (1u << 24) - 2;
        // Bucket 30: a serial carried past 24 bits would turn it into 31.
        Plain old(&s, 30), wrapped(&s, 30), newer(&s, 30);
        EXPECT_EQ(old.sortKey, 0x1EFFFFFFu);
        EXPECT_EQ(wrapped.sortKey, 0x1E000000u);  // serial 2^24: low bits 0
        EXPECT_EQ(newer.sortKey, 0x1E000001u);
        for (Plain* t : {&old, &wrapped, &newer}) {
            EXPECT_EQ(t->getBucket(), 30u);
            t->order = &order;
            t->scheduleSoon();
        }
        s.runTo(s.currentFrame + 1, 1.0f);
        EXPECT_EQ(order, (std::vector<Task*>{&wrapped, &newer, &old}));
    }
    // The tasks made here are gone; the next serials follow the old ones.
    Task::sm_uneeqifier_count = saved;
}

TEST(TaskSerial, KeyHoldsBucketOverTheLow24BitsOfTheSerial) {
    Scheduler s;
    uint32_t before = Task::sm_uneeqifier_count;
    struct Plain : Task {
        using Task::Task;
        void updateTask() override {}
    } t(&s, 17);
    EXPECT_EQ(Task::sm_uneeqifier_count, before + 1);
    EXPECT_EQ(t.sortKey >> 24, 17u);
    EXPECT_EQ(t.sortKey & 0xFFFFFFu, (before + 1) & 0xFFFFFFu);
}

TEST(SystemScheduler, IsOneInstance) {
    EXPECT_EQ(bent::getSystemScheduler(), bent::getSystemScheduler());
    EXPECT_EQ(bent::getSystemScheduler()->runningBucket, -1);
}
