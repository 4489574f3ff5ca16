#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// Host stand-in for the console's threads and their synchronisation. The
// console's mutexes are recursive; waiting on a condition releases the
// mutex fully and takes it back at its depth.

struct OSMutex {
    std::mutex m;
    std::thread::id owner;
    int32_t depth = 0;
};

struct OSCond {
    std::condition_variable cv;
};

struct OSSemaphore {
    std::mutex m;
    std::condition_variable cv;
    int32_t count = 0;
};

using OSThreadStartFunction = void* (*)(void* param);

struct OSThread {
    std::thread thread;
    OSThreadStartFunction func = nullptr;
    void* param = nullptr;
    bool created = false;
    bool started = false;
};

void OSInitMutex(OSMutex* mutex);
void OSLockMutex(OSMutex* mutex);
void OSUnlockMutex(OSMutex* mutex);
bool OSTryLockMutex(OSMutex* mutex);

void OSInitCond(OSCond* cond);
// Releases the mutex, waits for a signal, and takes the mutex back.
void OSWaitCond(OSCond* cond, OSMutex* mutex);
void OSSignalCond(OSCond* cond);

void OSInitSemaphore(OSSemaphore* sem, int32_t count);
// Waits until the count is positive, then lowers it; returns the count
// before the wait.
int32_t OSWaitSemaphore(OSSemaphore* sem);
int32_t OSSignalSemaphore(OSSemaphore* sem);

// Creates a suspended thread; the stack and priority are the console's and
// are not used on the host.
bool OSCreateThread(OSThread* thread, OSThreadStartFunction func, void* param, void* stack,
                    uint32_t stackSize, int32_t priority, uint16_t attr);
// Starts a created thread (once).
int32_t OSResumeThread(OSThread* thread);
// Waits for a started thread to end; false when it never started.
bool OSJoinThread(OSThread* thread, void** result);
