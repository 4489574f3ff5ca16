/*
 * Exercises thread, semaphore, mutex and condition calls in one handshake, and alarms against the
 * retrace. The worker first waits for the semaphore, then for the mutex, and gets the mutex only
 * when the main thread waits on the condition. Alarms add their number to a shared list, which
 * shows both which fired and in what order.
 */
#include "platform/os/OSThread.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/os/OSAlarm.h"
#include "platform/vi/VI.h"

namespace {

struct Shared {
    OSMutex mutex;
    OSCond cond;
    OSSemaphore sem;
    int stage = 0;
};

void* worker(void* p) {
    auto* s = static_cast<Shared*>(p);
    OSWaitSemaphore(&s->sem);
    OSLockMutex(&s->mutex);
    s->stage = 1;
    OSSignalCond(&s->cond);
    OSUnlockMutex(&s->mutex);
    return nullptr;
}

std::vector<int> g_fired;
void onAlarm(OSAlarm*, void* context) { g_fired.push_back(*static_cast<int*>(context)); }

}  // namespace

TEST(OSThread, WorkerHandshakeThroughSemaphoreMutexAndCondition) {
    Shared s;
    OSInitMutex(&s.mutex);
    OSInitCond(&s.cond);
    OSInitSemaphore(&s.sem, 0);
    OSThread t;
    ASSERT_TRUE(OSCreateThread(&t, worker, &s, nullptr, 0, 16, 0));
    EXPECT_EQ(OSResumeThread(&t), 1);
    // A recursive lock: the wait must release both levels.
    OSLockMutex(&s.mutex);
    OSLockMutex(&s.mutex);
    // Signalled while both lock levels are held, so the worker can't change the stage or signal
    // the condition before the wait below releases the mutex.
    OSSignalSemaphore(&s.sem);
    while (s.stage == 0) OSWaitCond(&s.cond, &s.mutex);
    // The wait must restore the full depth of 2, hence the two unlocks that follow.
    EXPECT_EQ(s.mutex.depth, 2);
    OSUnlockMutex(&s.mutex);
    OSUnlockMutex(&s.mutex);
    EXPECT_TRUE(OSJoinThread(&t, nullptr));
    EXPECT_EQ(OSResumeThread(&t), 0);  // only once
}

TEST(OSAlarm, FiresOnceAtTheFirstRetraceAtOrAfterItsTime) {
    g_fired.clear();
    OSAlarm a, b, c;
    int ida = 1, idb = 2, idc = 3;
    for (auto [alarm, id] : {std::pair{&a, &ida}, {&b, &idb}, {&c, &idc}}) {
        OSCreateAlarm(alarm);
        OSSetAlarmUserData(alarm, id);
    }
    // One retrace is 675675 ticks. Alarm b, one tick ahead, is due at the next retrace, and a
    // comes later at 1351350 ticks.
    const OSTime retrace = OS_TIMER_CLOCK * 1001LL / 60000;
    OSSetAlarm(&a, retrace * 2, onAlarm);  // third retrace at the latest
    OSSetAlarm(&b, 1, onAlarm);
    OSSetAlarm(&c, retrace, onAlarm);
    OSCancelAlarm(&c);
    VIWaitForRetrace();
    EXPECT_EQ(g_fired, (std::vector<int>{2}));
    VIWaitForRetrace();
    VIWaitForRetrace();
    VIWaitForRetrace();
    EXPECT_EQ(g_fired, (std::vector<int>{2, 1}));
}
