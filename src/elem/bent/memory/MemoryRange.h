#pragma once

#include "elem/bent/core/Circular.h"
#include "elem/bent/core/Scheduler.h"

namespace bent {

enum UnloadSpeed { UNLOAD_SLOW = 0, UNLOAD_FAST = 1, UNLOAD_IMMEDIATE = 2 };

class MonitoredMemoryRange;

// A node of a listener ring. Walks leave a cursor node in the ring after the
// listener being told, so that it may leave the ring, or make others leave,
// while it is told.
class ListenerNode : public Circular {
public:
    bool isCursor = false;
};

// Told before memory it may use is released or moved, and after it is
// filled. A listener may be asked again every frame until it agrees.
class MemoryListener : public ListenerNode {
public:
    virtual void onActivation(MonitoredMemoryRange*) {}
    // True when the listener no longer needs the memory.
    virtual bool onSlowUnload(MonitoredMemoryRange*) { return true; }
    virtual bool onFastUnload(MonitoredMemoryRange*) { return true; }
    // The memory goes now.
    virtual void onImmediateUnload(MonitoredMemoryRange*) {}
    // Leaves its ring.
    virtual ~MemoryListener() {}

    // Listens to every range.
    static void addGlobalListener(MemoryListener* listener);
};

// A range of loaded memory and the staged protocol that releases it: slow
// unload, fast unload, one frame's wait, immediate unload. Refused stages are
// retried every frame by the unloader task on the system scheduler.
class MonitoredMemoryRange {
public:
    enum State { ACTIVE = 0, SLOW_UNLOAD_PENDING = 1, FAST_UNLOAD_PENDING = 2, UNLOADED = 3 };

    struct PendingLink : Circular {
        MonitoredMemoryRange* range;
    };

    explicit MonitoredMemoryRange(void* start = nullptr, int size = 0);
    MonitoredMemoryRange(const MonitoredMemoryRange&) = delete;
    MonitoredMemoryRange& operator=(const MonitoredMemoryRange&) = delete;
    // Leaves the pending list; the listeners are not told.
    ~MonitoredMemoryRange();

    void setRange(void* at, int bytes) {
        start = at;
        size = bytes;
    }
    // Takes the listener out of any ring it is in.
    void addListener(MemoryListener* listener);

    // Marks the range filled (cancelling a pending unload) and tells the
    // listeners.
    void activate();
    // Raises the unload to the given speed; true when the range is unloaded
    // on return.
    bool unload(UnloadSpeed speed);
    // One attempt to advance a pending unload.
    void doSomeUnloading();

    int state;
    unsigned waitFrame;
    void* start;
    int size;
    Circular listeners;
    PendingLink pendingLink;
};

// Retries the pending unloads once per frame while there are any.
class UnloaderTask : public Task {
public:
    UnloaderTask();
    void updateTask() override;
};

}  // namespace bent
