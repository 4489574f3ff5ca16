// Runs with the engine's global operator new and delete.

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/memory/Heap.h"
#include "support/DieTrap.h"

namespace {

uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Stores results where the compiler must assume they are used, so that
// allocations are not optimised away.
void* volatile g_sink;
void* keep(void* p) {
    g_sink = p;
    return g_sink;
}

// Makes a heap current for the test's duration.
class CurrentHeap {
public:
    // The heap member is built before this body runs, so it is ready when it is registered as heap
    // 0 and made current.
    explicit CurrentHeap(unsigned size) : heap(size) {
        bent::registerHeap(0, &heap);
        bent::setCurrentHeap(0);
    }
    // This body runs before the heap member is destroyed, so new stops drawing on the heap while
    // it still exists. Objects taken from it must be deleted before that.
    ~CurrentHeap() { bent::setCurrentHeap(-2); }
    AllocatingMallocHeap heap;
};

}  // namespace

TEST(GlobalNew, ObjectsComeFromTheCurrentHeapAndGoBackToTheirOwner) {
    // Allocated before the heap becomes current but deleted while it is: delete must go by the
    // owner of the pointer, not by the current heap.
    int* sys = new int(1);
    CurrentHeap current(256 * 1024);
    EXPECT_FALSE(current.heap.ownsPtr(sys));
    int* a = new int(2);
    auto* arr = new double[10];
    EXPECT_TRUE(current.heap.ownsPtr(a));
    EXPECT_TRUE(current.heap.ownsPtr(arr));
    EXPECT_GT(current.heap.bytesInUse, 0u);
    delete sys;  // not the heap's: the system allocator frees it
    delete a;
    delete[] arr;
    EXPECT_EQ(current.heap.bytesInUse, 0u);

    // An alignment of 64 is above the usual default of new, so since C++17 these new and delete
    // expressions use the std::align_val_t forms.
    struct alignas(64) Wide {
        char bytes[64];
    };
    Wide* w = new Wide;
    EXPECT_EQ(addr(w) % 64, 0u);
    EXPECT_TRUE(current.heap.ownsPtr(w));
    delete w;
    EXPECT_EQ(current.heap.bytesInUse, 0u);
}

TEST(GlobalNew, NamedHeapForms) {
    CurrentHeap current(64 * 1024);
    // The second argument picks the heap, whichever one is current; the file name and line end up
    // in the failure message. A delete expression cannot pass these arguments, hence the direct
    // calls.
    void* p = operator new(100, -2, "x.cpp", 3);
    EXPECT_FALSE(current.heap.ownsPtr(p));
    operator delete(p, -2, "x.cpp", 3);
    p = operator new(100, 0, "x.cpp", 4);
    EXPECT_TRUE(current.heap.ownsPtr(p));
    operator delete(p, 0, "x.cpp", 4);

    // 0x7FFFFFF0 is the 2147483632 of the message.
    auto msg = catchDie([] { keep(operator new(0x7FFFFFF0u, -1, "x.cpp", 5)); });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg,
              "Out of memory -- allocation of 2147483632 bytes from heap -1 failed at x.cpp:5.");
    // The array form reports failure with null.
    EXPECT_EQ(operator new[](0x7FFFFFF0u, -1, "x.cpp", 6), nullptr);
    EXPECT_EQ(operator new(0x7FFFFFF0u, std::nothrow), nullptr);
    EXPECT_EQ(operator new[](0x7FFFFFF0u, std::nothrow), nullptr);
}

TEST(GlobalNew, ArrayNewThatCannotAllocateIsFatal) {
    // Unlike the array form that names a heap, plain new[] ends the program. It is given no heap
    // or place, so the message has neither.
    auto msg = catchDie([] { keep(operator new[](0x7FFFFFF0u)); });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "Out of memory -- allocation of 2147483632 bytes failed.");
}

TEST(GlobalNew, ExhaustedHeapAndArenaEndTheProgramWithTheSystemMessage) {
    constexpr unsigned kBlock = 1 << 20;
    std::vector<void*> blocks;
    // Reserved before the heap becomes current, so the vector's storage lies outside it and the
    // first 2048 push_back calls allocate nothing.
    blocks.reserve(2048);
    size_t fromHeap = 0;
    std::string msg;
    {
        CurrentHeap current(4 * kBlock + 4096);
        auto died = catchDie([&] {
            // The loop has no exit of its own; the failing allocation ends it through catchDie().
            for (;;) {
                void* p = operator new(kBlock);
                if (current.heap.ownsPtr(p)) ++fromHeap;
                blocks.push_back(p);
            }
        });
        // Whatever was allocated in the heap goes before the heap does.
        bent::setCurrentHeap(-2);
        // Copied only after the switch to -2, so that the text kept past this scope is not stored
        // in the heap about to be destroyed. The caught message is then dropped while the heap
        // still exists.
        if (died) msg = *died;
        died.reset();
        for (void*& p : blocks) {
            if (current.heap.ownsPtr(p)) {
                operator delete(p);
                p = nullptr;
            }
        }
    }
    // Blocks already given back to the heap are null here, and deleting null does nothing.
    for (void* p : blocks) operator delete(p);
    EXPECT_EQ(msg, "Out of memory -- allocation of 1048576 bytes failed.");
    // Four blocks of 1 MiB fit, with the extra 4096 bytes left for bookkeeping; a fifth does not.
    EXPECT_EQ(fromHeap, 4u);
    // The rest came from the system allocator, which then ran out.
    EXPECT_GT(blocks.size(), fromHeap + 2);
}

TEST(GlobalNew, AllocationsAreCounted) {
    // The count is a running total: new raises it and delete leaves it alone.
    unsigned long long before = bent::getAllocationCount();
    void* p = keep(new int);
    EXPECT_EQ(bent::getAllocationCount(), before + 1);
    delete static_cast<int*>(p);
    EXPECT_EQ(bent::getAllocationCount(), before + 1);
}

namespace {

// Keeps itself alive in the way the engine's tasks do.
class Ticker : public bent::Task {
public:
    enum Mode { NEXT_FRAME, SOON, AT_FAR };
    Ticker(bent::Scheduler* s, int bucket, Mode mode) : Task(s, bucket), mode(mode) {}
    // Each run schedules the next one, so a task started once keeps going for as long as the
    // scheduler runs.
    void updateTask() override {
        ++runs;
        switch (mode) {
            case NEXT_FRAME:
                scheduleNextFrame();
                break;
            case SOON:
                scheduleAt(scheduler->currentFrame + 1);
                break;
            case AT_FAR:
                scheduleAt(scheduler->currentFrame + 100);
                break;
        }
    }
    Mode mode;
    int runs = 0;
};

}  // namespace

TEST(GlobalNew, SchedulingTasksNeverAllocates) {
    bent::Scheduler s;
    s.secondsPerTick = 1.0f / 30;
    s.ticksPerSecond = 30;
    std::vector<Ticker> none;  // keeps the vector header out of the count
    Ticker a(&s, 0, Ticker::NEXT_FRAME), b(&s, 5, Ticker::SOON), c(&s, 31, Ticker::AT_FAR),
        d(&s, 12, Ticker::NEXT_FRAME);

    // Taken once the scheduler and tasks exist, so only scheduling and running are measured.
    unsigned long long before = bent::getAllocationCount();
    a.scheduleSoon();
    b.scheduleNextFrame();
    c.scheduleAt(s.currentFrame + 70);  // beyond the frame ring
    d.scheduleAt(s.currentFrame);
    s.runTo(s.currentFrame + 400, 1.0f);
    EXPECT_EQ(bent::getAllocationCount(), before);

    EXPECT_GE(a.runs, 399);
    EXPECT_GE(b.runs, 398);
    // Due at frames 70, 170, 270 and 370 after the start; the lower bounds leave some slack.
    EXPECT_GE(c.runs, 3);
    EXPECT_GE(d.runs, 399);
}
