/*
 * A pass walks the ring of threads, updates the top frame of each one that is not suspended, and
 * lets the returned code decide what is destroyed and whether the same thread runs again. An
 * update may delete its own frame, its thread or other threads, so the destructors report to the
 * dispatcher, which clears its pass pointers and live watches. After an update, the pass trusts
 * those pointers and not its local copies. Suspension uses the same stacks: a frame that remembers
 * the halted threads sits below the exclusive work and wakes them when it surfaces.
 */
#include "elem/bent/core/Dispatcher.h"

#include "elem/bent/core/Die.h"

namespace bent {

namespace {

DispatchThread* threadOf(Circular* node) { return static_cast<DispatchThread*>(node); }

}  // namespace

DispatchFrame::~DispatchFrame() {
    if (thread == nullptr) return;
    // link addresses the pointer to be changed, so taking out the top frame and one further down
    // is the same single write.
    DispatchFrame** link = &thread->topFrame;
    while (*link != nullptr && *link != this) link = &(*link)->lowerFrame;
    if (*link == this) *link = lowerFrame;
    if (Dispatcher* d = thread->dispatcher) d->frameDestroyed(this);
    thread = nullptr;
}

DispatchThread::DispatchThread(Dispatcher* d)
    : topFrame(nullptr), dispatcher(d), reserved(0), suspended(0) {
    d->insertPrev(this);
}

DispatchThread::~DispatchThread() {
    while (topFrame != nullptr) delete topFrame;
    clearWeakPtrList();
    // This must come before removeNode, since it reads the thread's prev to keep the place of a
    // running pass.
    if (dispatcher != nullptr) dispatcher->threadDestroyed(this);
    removeNode();
}

void DispatchThread::attach(DispatchFrame* chain) {
    if (chain == nullptr) return;
    DispatchFrame* last = chain;
    for (DispatchFrame* f = chain; f != nullptr; f = f->lowerFrame) {
        f->thread = this;
        last = f;
    }
    // The old stack goes under the new chain: attaching A over B to a thread holding C gives A, B,
    // C from the top.
    last->lowerFrame = topFrame;
    topFrame = chain;
}

void DispatchThread::push(DispatchFrame* chain) {
    // The whole chain is checked before anything is linked. A null chain passes through and
    // changes nothing.
    for (DispatchFrame* f = chain; f != nullptr; f = f->lowerFrame)
        if (f->thread != nullptr) die("DispatchFrame pushed while it belongs to a thread.");
    attach(chain);
}

bool DispatchThread::raiseException(const char* name) {
    // A handler may delete this thread, so the loop asks the weak pointer before it touches
    // topFrame again.
    WeakPtr<DispatchThread> self(this);
    while (self && topFrame != nullptr) {
        DispatchFrame* f = topFrame;
        // Tells whether f survived its handler; comparing addresses would not do if a new frame
        // were made in the same place.
        Dispatcher::FrameWatch watch(dispatcher, f);
        if (f->handleException(name)) return true;
        // The handler may have let go of the frame itself.
        if (watch.frame != nullptr) delete f;
    }
    return false;
}

bool DispatchThread::canBeSuspended() { return topFrame == nullptr || topFrame->canBeSuspended(); }

void DispatchThread::handleSuspend() {
    suspended = 1;
    if (topFrame != nullptr) topFrame->handleSuspend();
}

void DispatchThread::handleResume() {
    suspended = 0;
    if (topFrame != nullptr) topFrame->handleResume();
}

Dispatcher::FrameWatch::FrameWatch(Dispatcher* d, DispatchFrame* f)
    : dispatcher(d), frame(f), next(nullptr) {
    if (d == nullptr) return;
    next = d->watches;
    d->watches = this;
}

Dispatcher::FrameWatch::~FrameWatch() {
    // Restoring next assumes that watches end in the reverse order of their making, as local
    // variables do.
    if (dispatcher != nullptr) dispatcher->watches = next;
}

Dispatcher::Dispatcher()
    : currentThread(nullptr),
      passThread(nullptr),
      passFrame(nullptr),
      passPrev(nullptr),
      watches(nullptr),
      inPass(false) {}

Dispatcher::~Dispatcher() {
    // With no current thread to spare, killOtherThreads deletes all of them.
    currentThread = nullptr;
    killOtherThreads();
    removeNode();
}

void Dispatcher::frameDestroyed(DispatchFrame* frame) {
    if (passFrame == frame) passFrame = nullptr;
    for (FrameWatch* w = watches; w != nullptr; w = w->next)
        if (w->frame == frame) w->frame = nullptr;
}

void Dispatcher::threadDestroyed(DispatchThread* thread) {
    if (currentThread == thread) currentThread = nullptr;
    if (passThread == thread) {
        // For threads A, B, C with B deleted during its visit, passPrev becomes A and the pass
        // goes on at A's next, which is C. If A is deleted as well, the other branch steps back
        // once more.
        passThread = nullptr;
        passPrev = thread->prev;
    } else if (passPrev == thread) {
        passPrev = thread->prev;
    }
}

void Dispatcher::updateDispatcher() {
    // A nested pass would lose this one's place.
    if (inPass) die("updateDispatcher called during its own pass.");
    inPass = true;
    // New threads join at the tail, so one made during the pass is still visited in it.
    Circular* node = next;
    while (node != this) {
        DispatchThread* t = threadOf(node);
        currentThread = t;
        if (t->topFrame == nullptr) {
            // Taken before the delete; the thread has no frames left whose destructors could
            // change the ring.
            node = t->next;
            delete t;
            continue;
        }
        if (t->suspended == 1) {
            node = t->next;
            continue;
        }
        DispatchFrame* f = t->topFrame;
        passThread = t;
        passFrame = f;
        DispatchResult result = f->update();
        // The common case: a live thread yields.
        if (result == DISPATCH_YIELD && passThread != nullptr) {
            node = t->next;
            continue;
        }
        // The frame may have been destroyed by its own update (and another
        // made at its address): only the watch tells.
        bool frameAlive = passFrame != nullptr;
        passFrame = nullptr;
        bool moveOn = false;
        switch (result) {
            case DISPATCH_POP:
                // The thread is visited again at once, and if this was its last frame, that visit
                // deletes it.
                if (frameAlive) delete f;
                break;
            case DISPATCH_SPLIT:
                if (frameAlive && passThread != nullptr) split(t, f);
                break;
            case DISPATCH_YIELD:
                moveOn = true;
                break;
            case DISPATCH_POP_YIELD:
                if (frameAlive) delete f;
                // An emptied thread goes now instead of waiting for the next pass. Its destructor
                // clears passThread, which selects the passPrev route below.
                if (passThread != nullptr && t->topFrame == nullptr) delete t;
                moveOn = true;
                break;
            case DISPATCH_END:
                // The destructor takes the remaining frames along and clears passThread.
                if (passThread != nullptr) delete t;
                moveOn = true;
                break;
            default:
                break;
        }
        if (passThread == nullptr)
            node = passPrev->next;  // go on with what follows the thread's place
        else
            node = moveOn ? t->next : t;
    }
    passThread = nullptr;
    passFrame = nullptr;
    currentThread = nullptr;
    inPass = false;
}

void Dispatcher::split(DispatchThread* t, DispatchFrame* f) {
    // Nothing was pushed above f, so there is nothing to split off.
    if (t->topFrame == f) return;
    DispatchFrame* above = t->topFrame;
    while (above != nullptr && above->lowerFrame != f) above = above->lowerFrame;
    if (above == nullptr) return;  // the frame left this thread
    DispatchFrame* chain = t->topFrame;
    // The cut must come before attach, which would otherwise walk on into f and claim the frames
    // that stay. A stack of C, B, f, A becomes C, B on the new thread and f, A on the old one.
    above->lowerFrame = nullptr;
    t->topFrame = f;
    DispatchThread* n = new DispatchThread(this);
    // attach is used because these frames still name their old thread, which push would refuse.
    n->attach(chain);
}

void Dispatcher::push(DispatchFrame* chain) {
    if (chain == nullptr) return;
    if (currentThread == nullptr) die("Dispatcher::push without a current thread.");
    currentThread->push(chain);
}

DispatchThread* Dispatcher::spawn(DispatchFrame* chain) {
    DispatchThread* t = new DispatchThread(this);
    t->push(chain);
    return t;
}

DispatchThread* Dispatcher::fork(DispatchFrame* frame) {
    if (frame == nullptr || frame->thread == nullptr) return nullptr;
    DispatchThread* t = frame->thread;
    if (t->topFrame == frame) return nullptr;
    DispatchFrame* above = t->topFrame;
    while (above != nullptr && above->lowerFrame != frame) above = above->lowerFrame;
    if (above == nullptr) return nullptr;
    DispatchFrame* chain = t->topFrame;
    // Cutting here ends the moved chain just above frame, so the frames from there down keep their
    // thread.
    above->lowerFrame = nullptr;
    t->topFrame = frame;
    DispatchThread* n = new DispatchThread(this);
    n->attach(chain);
    return n;
}

void Dispatcher::killOtherThreads() {
    // Frame destructors may delete threads too: find the first victim anew
    // each time.
    for (;;) {
        Circular* n = next;
        while (n != this && n == static_cast<Circular*>(currentThread)) n = n->next;
        if (n == this) break;
        delete threadOf(n);
    }
}

void Dispatcher::killNewerThreads(DispatchThread* thread) {
    if (thread == nullptr || thread->dispatcher != this) return;
    // Ring order is creation order, so whatever follows thread is newer. The weak pointer ends the
    // loop if a dying frame deletes thread itself.
    WeakPtr<DispatchThread> keep(thread);
    while (keep && thread->next != this) delete threadOf(thread->next);
}

DispatchThread* Dispatcher::isValidThread(DispatchThread* thread) {
    // Only addresses are compared and the argument is never read, so a pointer to a deleted thread
    // may be passed.
    for (Circular* n = next; n != this; n = n->next)
        if (n == static_cast<Circular*>(thread)) return thread;
    return nullptr;
}

void Dispatcher::suspendAllThreads() {
    if (currentThread == nullptr) die("suspendAllThreads without a current thread.");
    DispatchThread* current = currentThread;
    SuspensionFrame* frame = new SuspensionFrame(this);
    for (Circular* n = next; n != this;) {
        DispatchThread* t = threadOf(n);
        // Advance first, before the thread's frames are called.
        n = n->next;
        if (t->suspended) continue;
        if (t != current && !t->canBeSuspended()) continue;
        // The current thread's top frame is told as well, without being asked whether it agrees.
        t->handleSuspend();
        if (t != current) frame->suspendedThreads.push_back(WeakPtr<DispatchThread>(t));
    }
    current->push(frame);
    // Clears the current thread's suspended mark so that it keeps running. The call reaches the
    // new top, the SuspensionFrame; the frame below hears handleResume once that one is gone.
    current->handleResume();
}

Dispatcher::ScopedSpawn::ScopedSpawn(Dispatcher* d) : dispatcher(d), made(false) {
    if (d->currentThread != nullptr) return;
    DispatchThread* t = new DispatchThread(d);
    d->currentThread = t;
    tempThread = t;
    made = true;
}

Dispatcher::ScopedSpawn::~ScopedSpawn() {
    if (!made) return;
    dispatcher->currentThread = nullptr;
    DispatchThread* t = tempThread.get();
    // The temporary thread stays only if something was pushed on it.
    if (t != nullptr && t->topFrame == nullptr) delete t;
}

DispatchResult SuspensionFrame::update() {
    std::vector<WeakPtr<DispatchThread>> threads;
    // The list moves to a local because the frame deletes itself below.
    threads.swap(suspendedThreads);
    for (WeakPtr<DispatchThread>& w : threads)
        if (DispatchThread* t = w.get()) t->handleResume();
    // Taken while the member thread can still be read.
    WeakPtr<DispatchThread> own(thread);
    delete this;
    if (DispatchThread* t = own.get()) t->handleResume();
    // The frame is already gone, so the dispatcher is asked only to run the thread again, now with
    // the frame below on top.
    return DISPATCH_RUN;
}

bool SuspensionFrame::handleException(const char* name) {
    std::vector<WeakPtr<DispatchThread>> threads;
    threads.swap(suspendedThreads);
    for (WeakPtr<DispatchThread>& w : threads) {
        if (DispatchThread* t = w.get()) {
            t->handleResume();
            // The condition spreads to each suspended thread. Raising it in one may delete
            // another, hence the fresh get on every turn.
            t->raiseException(name);
        }
    }
    // Unhandled, so raiseException destroys this frame and offers the condition to those below.
    return false;
}

}  // namespace bent
