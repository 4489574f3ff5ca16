#include "elem/bent/memory/MemoryRange.h"

#include <new>

namespace bent {

namespace {

// Ring heads that live as long as the program, whatever the order of exit.
alignas(Circular) unsigned char s_pendingStorage[sizeof(Circular)];
Circular* s_pendingUnloads = nullptr;
alignas(Circular) unsigned char s_globalStorage[sizeof(Circular)];
// Made on first registration, dropped again whenever it is found empty.
Circular* s_globalListeners = nullptr;

UnloaderTask s_unloaderTask;

Circular& pendingUnloads() {
    if (s_pendingUnloads == nullptr) s_pendingUnloads = new (s_pendingStorage) Circular;
    return *s_pendingUnloads;
}

void dropEmptyGlobalRing() {
    if (s_globalListeners != nullptr && s_globalListeners->alone()) s_globalListeners = nullptr;
}

template <class F>
void walk(Circular* head, F&& tell) {
    if (head == nullptr) return;
    ListenerNode cursor;
    cursor.isCursor = true;
    Circular* n = head->next;
    while (n != head) {
        ListenerNode* node = static_cast<ListenerNode*>(n);
        if (node->isCursor) {
            n = n->next;
            continue;
        }
        n->insertNext(&cursor);
        tell(static_cast<MemoryListener*>(node));
        n = cursor.next;
        cursor.removeNode();
    }
}

}  // namespace

void MemoryListener::addGlobalListener(MemoryListener* listener) {
    if (s_globalListeners == nullptr) s_globalListeners = new (s_globalStorage) Circular;
    s_globalListeners->insertPrev(listener);
}

MonitoredMemoryRange::MonitoredMemoryRange(void* start, int size)
    : state(UNLOADED), waitFrame(~0u), start(start), size(size) {
    pendingLink.range = this;
}

MonitoredMemoryRange::~MonitoredMemoryRange() {
    pendingLink.removeNode();
    listeners.removeNode();
}

void MonitoredMemoryRange::addListener(MemoryListener* listener) { listeners.insertPrev(listener); }

void MonitoredMemoryRange::activate() {
    if (state != ACTIVE) {
        if (state != UNLOADED) pendingLink.removeNode();
        state = ACTIVE;
        walk(&listeners, [this](MemoryListener* l) { l->onActivation(this); });
        walk(s_globalListeners, [this](MemoryListener* l) { l->onActivation(this); });
    }
    dropEmptyGlobalRing();
}

bool MonitoredMemoryRange::unload(UnloadSpeed speed) {
    int wanted = static_cast<int>(speed) + 1;
    if (wanted <= state) return state == UNLOADED;
    state = wanted;
    waitFrame = ~0u;
    doSomeUnloading();
    // Still on its way down (a listener may have activated it meanwhile).
    if (state == SLOW_UNLOAD_PENDING || state == FAST_UNLOAD_PENDING) {
        pendingUnloads().insertPrev(&pendingLink);
        if (!s_unloaderTask.isScheduled()) s_unloaderTask.scheduleNextFrame();
    }
    return state == UNLOADED;
}

void MonitoredMemoryRange::doSomeUnloading() {
    const int entry = state;
    if (entry == SLOW_UNLOAD_PENDING) {
        bool agreed = true;
        auto ask = [&](MemoryListener* l) {
            if (!l->onSlowUnload(this)) agreed = false;
        };
        walk(&listeners, ask);
        walk(s_globalListeners, ask);
        // A listener may have activated the range or sped its unload up.
        if (!agreed || state != entry) return;
        state = FAST_UNLOAD_PENDING;
        waitFrame = ~0u;
    }
    if (entry == SLOW_UNLOAD_PENDING || entry == FAST_UNLOAD_PENDING) {
        bool agreed = true;
        auto ask = [&](MemoryListener* l) {
            if (!l->onFastUnload(this)) agreed = false;
        };
        walk(&listeners, ask);
        walk(s_globalListeners, ask);
        if (state != FAST_UNLOAD_PENDING) return;
        if (!agreed) {
            waitFrame = ~0u;
            return;
        }
        // The frame that may still draw from the memory must end first.
        unsigned frame = getSystemScheduler()->currentFrame;
        if (waitFrame == ~0u) {
            waitFrame = frame;
            return;
        }
        if (waitFrame == frame) return;
        state = UNLOADED;
    }
    if (entry >= SLOW_UNLOAD_PENDING && entry <= UNLOADED) {
        walk(&listeners, [this](MemoryListener* l) { l->onImmediateUnload(this); });
        walk(s_globalListeners, [this](MemoryListener* l) { l->onImmediateUnload(this); });
        pendingLink.removeNode();
    }
    dropEmptyGlobalRing();
}

UnloaderTask::UnloaderTask() : Task(getSystemScheduler(), 12) {}

void UnloaderTask::updateTask() {
    Circular& pending = pendingUnloads();
    // Each range of this pass is put back before it is tried, so ranges may
    // finish, be activated or be destroyed by listeners without breaking
    // the walk.
    Circular working;
    while (!pending.alone()) working.insertPrev(pending.next);
    while (!working.alone()) {
        auto* link = static_cast<MonitoredMemoryRange::PendingLink*>(working.next);
        pending.insertPrev(link);
        link->range->doSomeUnloading();
    }
    // A listener may have scheduled this task already through unload.
    if (!pending.alone() && !isScheduled()) scheduleNextFrame();
}

}  // namespace bent
