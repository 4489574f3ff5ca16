/*
 * Maps the console's mutexes, conditions, semaphores and threads onto the standard library.
 * Recursion is an owner and a depth kept beside a plain std::mutex. Threads start in two steps:
 * OSCreateThread only records the function, and OSResumeThread launches it.
 */
#include "platform/os/OSThread.h"

void OSInitMutex(OSMutex* mutex) {
    mutex->owner = std::thread::id();
    mutex->depth = 0;
}

void OSLockMutex(OSMutex* mutex) {
    // The owner only goes one level deeper; locking a std::mutex twice from one thread is
    // undefined.
    if (mutex->depth > 0 && mutex->owner == std::this_thread::get_id()) {
        ++mutex->depth;
        return;
    }
    mutex->m.lock();
    mutex->owner = std::this_thread::get_id();
    mutex->depth = 1;
}

void OSUnlockMutex(OSMutex* mutex) {
    if (mutex->depth == 0 || mutex->owner != std::this_thread::get_id()) return;
    if (--mutex->depth == 0) {
        // Cleared before the unlock, after which another thread may already have entered its own
        // id.
        mutex->owner = std::thread::id();
        mutex->m.unlock();
    }
}

bool OSTryLockMutex(OSMutex* mutex) {
    if (mutex->depth > 0 && mutex->owner == std::this_thread::get_id()) {
        ++mutex->depth;
        return true;
    }
    if (!mutex->m.try_lock()) return false;
    mutex->owner = std::this_thread::get_id();
    mutex->depth = 1;
    return true;
}

void OSInitCond(OSCond*) {}

void OSWaitCond(OSCond* cond, OSMutex* mutex) {
    // The caller holds the mutex; release all its levels while waiting.
    int32_t depth = mutex->depth;
    mutex->owner = std::thread::id();
    mutex->depth = 0;
    std::unique_lock<std::mutex> lock(mutex->m, std::adopt_lock);
    // The wait can end without a signal, so callers must test their condition again.
    cond->cv.wait(lock);
    // The lock object adopted a mutex that was already held; letting go of it here keeps its
    // destructor from unlocking.
    lock.release();
    mutex->owner = std::this_thread::get_id();
    mutex->depth = depth;
}

void OSSignalCond(OSCond* cond) { cond->cv.notify_all(); }

void OSInitSemaphore(OSSemaphore* sem, int32_t count) {
    std::lock_guard<std::mutex> lock(sem->m);
    sem->count = count;
}

int32_t OSWaitSemaphore(OSSemaphore* sem) {
    std::unique_lock<std::mutex> lock(sem->m);
    int32_t before = sem->count;
    sem->cv.wait(lock, [sem] { return sem->count > 0; });
    --sem->count;
    return before;
}

int32_t OSSignalSemaphore(OSSemaphore* sem) {
    std::lock_guard<std::mutex> lock(sem->m);
    int32_t before = sem->count++;
    sem->cv.notify_one();
    return before;
}

bool OSCreateThread(OSThread* thread, OSThreadStartFunction func, void* param, void*, uint32_t,
                    int32_t, uint16_t) {
    // Nothing clears created, so an OSThread serves for one thread only.
    if (thread == nullptr || func == nullptr || thread->created) return false;
    thread->func = func;
    thread->param = param;
    thread->created = true;
    thread->started = false;
    return true;
}

int32_t OSResumeThread(OSThread* thread) {
    if (!thread->created || thread->started) return 0;
    thread->started = true;
    // The new thread reads the OSThread through this pointer, so the object must outlive it, and
    // it must be joined before it is destroyed. The function's result is dropped.
    thread->thread = std::thread([thread] { thread->func(thread->param); });
    return 1;
}

bool OSJoinThread(OSThread* thread, void**) {
    if (!thread->started || !thread->thread.joinable()) return false;
    thread->thread.join();
    return true;
}
