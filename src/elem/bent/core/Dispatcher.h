#pragma once

#include <vector>

#include "elem/bent/core/Circular.h"
#include "elem/bent/core/Weakable.h"

namespace bent {

class Dispatcher;
class DispatchThread;

// What a frame's update asks of the dispatcher.
using DispatchResult = int;
enum : int {
    DISPATCH_RUN = 0,        // run the same thread again at once
    DISPATCH_POP = 1,        // destroy the returning frame, run the thread again
    DISPATCH_SPLIT = 2,      // frames pushed during update become a new thread
    DISPATCH_YIELD = 3,      // go on to the next thread
    DISPATCH_POP_YIELD = 4,  // destroy the returning frame, go on
    DISPATCH_END = 5,        // destroy the whole thread, go on
};

// One frame of a micro-thread: a behaviour doing a slice of work per
// update. A thread owns its frames and destroys them when it lets go.
class DispatchFrame {
public:
    DispatchFrame() : lowerFrame(nullptr), thread(nullptr) {}
    DispatchFrame(const DispatchFrame&) = delete;
    DispatchFrame& operator=(const DispatchFrame&) = delete;
    // Takes the frame out of its thread's stack, wherever it sits.
    virtual ~DispatchFrame();

    virtual DispatchResult update() = 0;
    virtual bool canBeSuspended() { return true; }
    virtual void handleSuspend() {}
    virtual void handleResume() {}
    // True when the frame handled the named condition.
    virtual bool handleException(const char*) { return false; }

    DispatchFrame* lowerFrame;
    DispatchThread* thread;
};

class DispatchThread : public Circular, public Weakable {
public:
    // Appended at the tail of the dispatcher's ring.
    explicit DispatchThread(Dispatcher* dispatcher);
    DispatchThread(const DispatchThread&) = delete;
    DispatchThread& operator=(const DispatchThread&) = delete;
    // Destroys the frames from the top down, clears weak pointers, unlinks.
    ~DispatchThread();

    // chain: one frame, or several linked through lowerFrame (the first is
    // the highest), none of them in a thread.
    void push(DispatchFrame* chain);
    // Offers the condition to the frames from the top, destroying each that
    // does not handle it. False when the stack ran empty.
    bool raiseException(const char* name);
    bool canBeSuspended();
    void handleSuspend();
    void handleResume();

    DispatchFrame* topFrame;
    Dispatcher* dispatcher;
    int reserved;
    int suspended;

private:
    void attach(DispatchFrame* chain);
    friend class Dispatcher;
};

// Runs cooperative micro-threads, each a stack of frames, in creation
// order. Game thread only.
class Dispatcher : public Circular {
public:
    Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;
    ~Dispatcher();

    // One pass over the threads.
    void updateDispatcher();
    // Onto the current thread (inside a pass or a ScopedSpawn).
    void push(DispatchFrame* chain);
    DispatchThread* spawn(DispatchFrame* chain);
    // Moves the frames above frame to a new thread; frame is the top of its
    // thread again. Null when frame is null or the top already.
    DispatchThread* fork(DispatchFrame* frame);
    void killOtherThreads();
    // Deletes the threads made after thread.
    void killNewerThreads(DispatchThread* thread);
    DispatchThread* isValidThread(DispatchThread* thread);
    // Suspends every other thread that allows it until the exclusive
    // section pushed next on the current thread is over.
    void suspendAllThreads();
    // True while updateDispatcher runs a frame's update (its thread is then
    // currentThread).
    bool isUpdating() const { return inPass; }

    // Makes frames pushed in its scope start a new thread when there is no
    // current thread.
    class ScopedSpawn {
    public:
        explicit ScopedSpawn(Dispatcher* dispatcher);
        ScopedSpawn(const ScopedSpawn&) = delete;
        ScopedSpawn& operator=(const ScopedSpawn&) = delete;
        ~ScopedSpawn();

        Dispatcher* dispatcher;
        WeakPtr<DispatchThread> tempThread;
        bool made;
    };

    DispatchThread* currentThread;

    // Watches a frame for destruction while the dispatcher acts around it.
    struct FrameWatch {
        FrameWatch(Dispatcher* d, DispatchFrame* f);
        ~FrameWatch();
        Dispatcher* dispatcher;
        DispatchFrame* frame;
        FrameWatch* next;
    };

private:
    void split(DispatchThread* thread, DispatchFrame* frame);
    void frameDestroyed(DispatchFrame* frame);
    void threadDestroyed(DispatchThread* thread);

    // The visit in progress: destructors clear these when what they name
    // goes, and keep passPrev on the thread before a deleted passThread.
    DispatchThread* passThread;
    DispatchFrame* passFrame;
    Circular* passPrev;
    FrameWatch* watches;
    bool inPass;

    friend class DispatchFrame;
    friend class DispatchThread;
};

// Keeps the threads it suspended until it comes back to the top of its
// thread (or a condition reaches it), then resumes those still alive.
class SuspensionFrame : public DispatchFrame {
public:
    explicit SuspensionFrame(Dispatcher* owner) : dispatcher(owner) {}

    DispatchResult update() override;
    bool handleException(const char* name) override;

    Dispatcher* dispatcher;
    std::vector<WeakPtr<DispatchThread>> suspendedThreads;
};

}  // namespace bent
