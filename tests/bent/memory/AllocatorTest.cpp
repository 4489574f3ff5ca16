/*
 * Checks the templates that build and destroy objects through an allocator, then two concrete
 * allocators. RecordingAllocator and Probe write to one shared log, so a single list shows how
 * allocation, construction, destruction and release interleave. Tests that read the log clear it
 * first.
 */
#include "elem/bent/memory/Allocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elem/bent/memory/Heap.h"

namespace {

std::vector<std::string> g_log;

// Records every call so the templates' order of work shows.
class RecordingAllocator : public bent::VAllocator {
public:
    void* allocate(unsigned int size) override {
        g_log.push_back("alloc " + std::to_string(size));
        return fail ? nullptr : bent::bent_malloc(size, -2, __FILE__, __LINE__);
    }
    void* allocate(unsigned int size, const char*, int) override {
        g_log.push_back("alloc-at");
        // Forwards to the plain form, so a call with a location logs two entries.
        return allocate(size);
    }
    void free(void* p) override {
        g_log.push_back("free");
        bent::bent_free(p);
    }
    bool fail = false;
};

struct Probe {
    Probe() : value(7) { g_log.push_back("ctor"); }
    explicit Probe(int v) : value(v) { g_log.push_back("ctor " + std::to_string(v)); }
    // Logging the value shows which object is destroyed, and in what order.
    virtual ~Probe() { g_log.push_back("dtor " + std::to_string(value)); }
    int value;
};

}  // namespace

TEST(Allocator, ObjectTemplatesConstructAndDestroyThroughTheAllocator) {
    RecordingAllocator a;
    g_log.clear();
    Probe* p = bent::newObj<Probe>(a);
    Probe* q = bent::newObj<Probe, int>(a, 3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(q->value, 3);
    bent::deleteObj(a, p);
    bent::deleteObj(a, q);
    // A null pointer is accepted and adds nothing to the log.
    bent::deleteObj<Probe>(a, nullptr);
    std::vector<std::string> want = {"alloc " + std::to_string(sizeof(Probe)),
                                     "ctor",
                                     "alloc " + std::to_string(sizeof(Probe)),
                                     "ctor 3",
                                     "dtor 7",
                                     "free",
                                     "dtor 3",
                                     "free"};
    EXPECT_EQ(g_log, want);
}

TEST(Allocator, ArrayTemplates) {
    RecordingAllocator a;
    g_log.clear();
    Probe* raw = bent::allocArray<Probe>(a, 3);
    // allocArray returns raw storage with no constructor run, so it is released without
    // destructors.
    a.free(raw);
    Probe* arr = bent::newArray<Probe>(a, 2);
    arr[1].value = 8;
    // The count is passed in because the block holds just the elements, as the logged size of 2 *
    // sizeof(Probe) shows. Elements are destroyed from first to last.
    bent::deleteArray(a, arr, 2);
    bent::deleteArray<Probe>(a, nullptr, 2);
    std::string n3 = std::to_string(3 * sizeof(Probe)), n2 = std::to_string(2 * sizeof(Probe));
    std::vector<std::string> want = {"alloc " + n3, "free",   "alloc " + n2, "ctor",
                                     "ctor",        "dtor 7", "dtor 8",      "free"};
    EXPECT_EQ(g_log, want);

    a.fail = true;
    g_log.clear();
    EXPECT_EQ(bent::newObj<Probe>(a), nullptr);
    EXPECT_EQ(bent::newArray<Probe>(a, 4), nullptr);
    // The two entries are the failed allocations.
    EXPECT_EQ(g_log.size(), 2u);  // nothing constructed
}

TEST(Allocator, MallocAllocatorUsesTheCurrentHeap) {
    std::vector<unsigned char> buf(32 * 1024);
    MallocHeap heap(static_cast<unsigned>(buf.size()), buf.data());
    bent::registerHeap(0, &heap);
    bent::setCurrentHeap(0);
    bent::MallocAllocator m;
    void* p = m.allocate(100);
    void* q = m.allocate(100, "f.cpp", 1);
    EXPECT_TRUE(heap.ownsPtr(p));
    EXPECT_TRUE(heap.ownsPtr(q));
    m.free(p);
    m.free(q);
    EXPECT_EQ(heap.bytesInUse, 0u);
    // The heap lives on this stack frame, so it must stop being current and be unregistered before
    // the test returns.
    bent::setCurrentHeap(-2);
    bent::unregisterHeap(0);
}

TEST(Allocator, LimitedAllocatorChargesUsableSizePlus32AcrossInstances) {
    // The total is static and shared by all instances, so it is reset before measuring.
    bent::LimitedAllocator::s_totalAllocated = 0;
    bent::LimitedAllocator a(1000), b(1000);
    void* p = a.allocate(400);
    ASSERT_NE(p, nullptr);
    unsigned charged = bent::bent_msize(p) + 32;
    EXPECT_EQ(bent::LimitedAllocator::s_totalAllocated, charged);
    // The other instance sees the shared total.
    EXPECT_EQ(b.allocate(1000 - charged + 1), nullptr);
    void* q = b.allocate(100, "f.cpp", 2);
    ASSERT_NE(q, nullptr);
    a.free(p);
    b.free(q);
    b.free(nullptr);
    EXPECT_EQ(bent::LimitedAllocator::s_totalAllocated, 0u);
}
