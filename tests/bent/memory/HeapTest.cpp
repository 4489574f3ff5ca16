/*
 * Exercises the heap layer from three sides: one MallocHeap over a fixed buffer, the numbered
 * registry behind bent_malloc and bent_free, and the system allocator. As a heap number, -2 names
 * the system allocator and -1 whichever heap is current. The registry and the system allocator are
 * shared by the whole process, so tests unregister or destroy their heaps before the memory under
 * them goes away, and read free-memory counts close to the step they judge. The threaded tests let
 * several workers share one heap and look for bytes or counts lost to overlap.
 */
#include "elem/bent/memory/Heap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "platform/os/OS.h"
#include "platform/vm/VM.h"
#include "support/DieTrap.h"

using bent::bent_free;
using bent::bent_malloc;

namespace {

uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// A heap over a buffer of the test's own, registered in slot 0 while the
// test runs.
class HeapTest : public ::testing::Test {
protected:
    static constexpr unsigned kSize = 64 * 1024;

    void SetUp() override {
        buffer.reset(new unsigned char[kSize + 16]);
        heap.reset(new MallocHeap(kSize, buffer.get()));
        bent::registerHeap(0, heap.get());
    }
    // The current heap goes back to the system allocator first. The heap then dies before its
    // buffer, because its block headers live in there.
    void TearDown() override {
        bent::setCurrentHeap(-2);
        heap.reset();
        buffer.reset();
    }

    std::unique_ptr<unsigned char[]> buffer;
    std::unique_ptr<MallocHeap> heap;
};

}  // namespace

TEST_F(HeapTest, HeapServesFromItsBlockUntilFullAndCoalescesWhenEmptied) {
    std::vector<void*> blocks;
    unsigned sum = 0;
    while (void* p = heap->malloc(100)) {
        EXPECT_TRUE(heap->ownsPtr(p));
        EXPECT_EQ(addr(p) % 16, 0u);
        EXPECT_GE(heap->msize(p), 100u);
        std::memset(p, 0xAB, 100);
        sum += heap->msize(p);
        blocks.push_back(p);
    }
    // 401 blocks in 65536 bytes come to about 163 bytes each, so this allows some 63 bytes of
    // header and rounding per request.
    ASSERT_GT(blocks.size(), 400u);
    EXPECT_EQ(heap->bytesInUse, sum);
    unsigned used, free, size;
    bool empty;
    heap->getInfo(used, free, size, empty);
    EXPECT_EQ(size, kSize);
    EXPECT_FALSE(empty);
    EXPECT_GT(used, sum);  // headers count as used

    // Free every other block first, then the rest: neighbours must merge.
    for (size_t i = 0; i < blocks.size(); i += 2) heap->free(blocks[i]);
    // The even-numbered neighbours are free by now, so these frees have to join with the space
    // before and after them. The first pass left a used block between any two it freed.
    for (size_t i = 1; i < blocks.size(); i += 2) heap->free(blocks[i]);
    EXPECT_EQ(heap->bytesInUse, 0u);
    heap->getInfo(used, free, size, empty);
    EXPECT_TRUE(empty);
    EXPECT_EQ(used, 0u);
    // No leftover fragment could serve 65280 bytes, so this works only if the space is one piece
    // again. The 256 bytes held back leave room for bookkeeping.
    void* big = heap->malloc(kSize - 256);
    EXPECT_NE(big, nullptr);
    heap->free(big);
    EXPECT_EQ(heap->msize(nullptr), 0u);
}

TEST_F(HeapTest, RandomTrafficKeepsBlocksApartAndIntact) {
    struct Live {
        unsigned char* p;
        unsigned size;
        unsigned char tag;
    };
    // The fixed seed repeats the same random sequence on every run, so a failing step can be
    // reached again.
    std::mt19937 rng(7);
    std::vector<Live> live;
    auto check = [](const Live& b) {
        for (unsigned i = 0; i < b.size; ++i)
            if (b.p[i] != b.tag) return false;
        return true;
    };
    for (int step = 0; step < 20000; ++step) {
        // With 55 allocations to 45 frees, the run would gain about 2000 blocks of some 450 bytes
        // on average, far more than 64 KiB. The heap therefore spends much of the run nearly full,
        // and refusals are normal.
        bool alloc = live.empty() || rng() % 100 < 55;
        if (alloc) {
            unsigned size = rng() % 4 == 0 ? 1 + rng() % 3000 : 1 + rng() % 200;
            // One request in eight is aligned: 32 shifted by 0 to 4 gives 32, 64, 128, 256 or 512.
            // Zero selects plain malloc.
            unsigned align = rng() % 8 == 0 ? 32u << (rng() % 5) : 0;
            void* p = align ? heap->memalign(align, size) : heap->malloc(size);
            if (p == nullptr) continue;
            ASSERT_TRUE(heap->ownsPtr(p));
            ASSERT_TRUE(heap->ownsPtr(static_cast<char*>(p) + size - 1));
            if (align) {
                ASSERT_EQ(addr(p) % align, 0u);
            }
            ASSERT_GE(heap->msize(p), size);
            // The tag is the low byte of the step, so two live blocks share it only if their steps
            // differ by a multiple of 256. Any other overlap shows as a wrong byte.
            Live b{static_cast<unsigned char*>(p), size, static_cast<unsigned char>(step)};
            std::memset(b.p, b.tag, size);
            live.push_back(b);
        } else {
            size_t i = rng() % live.size();
            ASSERT_TRUE(check(live[i])) << "block overwritten at step " << step;
            heap->free(live[i].p);
            // Order does not matter, so the last entry fills the gap. If i is itself the last, it
            // is copied onto itself and then popped.
            live[i] = live.back();
            live.pop_back();
        }
    }
    for (const Live& b : live) {
        ASSERT_TRUE(check(b));
        heap->free(b.p);
    }
    EXPECT_EQ(heap->bytesInUse, 0u);
    // Everything merged back into one piece.
    void* big = heap->malloc(kSize - 256);
    EXPECT_NE(big, nullptr);
    heap->free(big);
}

TEST_F(HeapTest, RegistryRulesForTheCurrentHeap) {
    EXPECT_EQ(bent::getCurrentHeap(), -2);
    bent::setCurrentHeap(2);  // empty slot: ignored
    EXPECT_EQ(bent::getCurrentHeap(), -2);
    bent::setCurrentHeap(0);
    EXPECT_EQ(bent::getCurrentHeap(), 0);
    EXPECT_EQ(bent::getHeap(0), heap.get());

    EXPECT_TRUE(bent::verifyHeapEmpty(2));
    // The request goes to slot 0 because that heap is current. Size queries and frees take no heap
    // number: the owner is found from the pointer.
    void* p = bent_malloc(10, -1, __FILE__, __LINE__);
    EXPECT_TRUE(heap->ownsPtr(p));
    EXPECT_FALSE(bent::verifyHeapEmpty(0));
    EXPECT_EQ(bent::bent_msize(p), heap->msize(p));
    bent_free(p);
    EXPECT_TRUE(bent::verifyHeapEmpty(0));

    // Unregistering the current heap makes the system allocator current, so the next -1 request
    // lands outside a heap that still exists and has room.
    bent::unregisterHeap(0);
    EXPECT_EQ(bent::getCurrentHeap(), -2);
    void* q = bent_malloc(10, -1, __FILE__, __LINE__);
    EXPECT_FALSE(heap->ownsPtr(q));
    bent_free(q);
}

TEST_F(HeapTest, FullHeapFallsBackToTheSystemAllocator) {
    bent::setCurrentHeap(0);
    std::vector<void*> inHeap;
    void* p;
    // The loop ends at the first block from elsewhere. That block stays in p and not in inHeap, so
    // it needs a free of its own.
    while ((p = bent_malloc(1000, -1, __FILE__, __LINE__)) != nullptr && heap->ownsPtr(p))
        inHeap.push_back(p);
    ASSERT_NE(p, nullptr);
    // At most 65 requests of 1000 bytes fit in 65536, so more than 50 means the heap was well
    // filled before the fallback began.
    EXPECT_GT(inHeap.size(), 50u);
    unsigned before = heap->bytesInUse;
    // Still serves frees, and the overflow block is nobody's but the system's.
    bent_free(inHeap.back());
    inHeap.pop_back();
    EXPECT_LT(heap->bytesInUse, before);
    unsigned sysFree = bent::getFreeMemorySize();
    bent_free(p);
    EXPECT_GT(bent::getFreeMemorySize(), sysFree);
    // Explicitly the system allocator, whatever is current.
    void* s = bent_malloc(16, -2, __FILE__, __LINE__);
    EXPECT_FALSE(heap->ownsPtr(s));
    bent_free(s);
    for (void* b : inHeap) bent_free(b);
    EXPECT_EQ(heap->bytesInUse, 0u);
}

TEST_F(HeapTest, AlignedBlocksKeepTheirWholeRawAddress) {
    bent::setCurrentHeap(0);
    for (unsigned align : {4u, 8u, 16u, 32u, 64u, 4096u}) {
        SCOPED_TRACE(align);
        void* p = bent::bent_aligned_malloc(align, 100, -1, __FILE__, __LINE__);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(addr(p) % align, 0u);
        void* raw;
        // The raw block's address sits in the pointer-sized bytes just before p. It is read with
        // memcpy because at an alignment of 4 that slot need not be aligned for a pointer.
        std::memcpy(&raw, static_cast<char*>(p) - sizeof raw, sizeof raw);
        ASSERT_TRUE(heap->ownsPtr(raw));
        // Whatever was skipped to align p, the raw block must still reach 100 bytes past it.
        EXPECT_GE(addr(raw) + heap->msize(raw), addr(p) + 100);
        std::memset(p, 1, 100);
        bent::bent_aligned_free(p);
        EXPECT_EQ(heap->bytesInUse, 0u);
    }
    // Outside the arena too (the heap's buffer is a host address).
    void* p = bent::bent_aligned_malloc(32, 100, -2, __FILE__, __LINE__);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(addr(p) % 32, 0u);
    bent::bent_aligned_free(p);
    bent::bent_aligned_free(nullptr);
}

TEST_F(HeapTest, MisuseIsFatal) {
    // 24 is 16 + 8, so it has two bits set. catchDie gives back the fatal message, or nothing if
    // the call returned normally, so each case tests for a message before reading it.
    auto msg = catchDie([] { bent::bent_aligned_malloc(24, 10, -2, __FILE__, __LINE__); });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "bent_aligned_malloc: alignment 24 is not a power of two.");

    msg = catchDie([] { bent_malloc(10, 3, __FILE__, __LINE__); });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "bent_malloc: heap 3 is not registered.");

    int onStack = 0;
    // For a pointer no heap owns, the size query answers 0, while the free is fatal.
    EXPECT_EQ(bent::bent_msize(&onStack), 0u);
    msg = catchDie([&] { bent_free(&onStack); });
    ASSERT_TRUE(msg);
    EXPECT_NE(msg->find("was not allocated by the heaps"), std::string::npos);
}

TEST_F(HeapTest, DestroyedHeapLeavesTheRegistry) {
    bent::setCurrentHeap(0);
    // The heap is both registered and current when it dies. Both entries must be cleared, or a
    // later -1 request would reach a dead object.
    heap.reset();
    EXPECT_EQ(bent::getHeap(0), nullptr);
    EXPECT_EQ(bent::getCurrentHeap(), -2);
}

TEST(AllocatingMallocHeap, OwnsABlockFromTheCurrentHeapUntilDestroyed) {
    // Starting the allocator first keeps its setup out of the readings, and warm stays allocated
    // across both of them.
    void* warm = bent_malloc(1, -2, __FILE__, __LINE__);  // system allocator started
    unsigned sysFree = bent::getFreeMemorySize();
    {
        AllocatingMallocHeap h(100000);
        // Being below sysFree - 99999 means that at least 100000 bytes are gone.
        EXPECT_LT(bent::getFreeMemorySize(), sysFree - 100000 + 1);
        void* p = h.malloc(5000);
        EXPECT_TRUE(h.ownsPtr(p));
        h.free(p);
    }
    EXPECT_EQ(bent::getFreeMemorySize(), sysFree);
    bent_free(warm);
}

TEST(SystemAllocator, TakesTheArenaAfterStartingVirtualMemoryAndRunsOut) {
    // Only effective when nothing has touched the arena yet (its own process).
    setenv("TANDREL_ARENA_MB", "8", 1);
    void* first = bent::raw_malloc(64);
    ASSERT_NE(first, nullptr);
    EXPECT_GE(addr(first), OS_ARENA_BASE);
    EXPECT_LT(addr(first), 0x7E000000u);
    EXPECT_TRUE(VMIsInitialized());
    // The two ends meet once the allocator has claimed the whole arena.
    EXPECT_EQ(OSGetArenaLo(), OSGetArenaHi());
    unsigned total = bent::getTotalMemorySize();
    EXPECT_GT(total, 1u << 20);

    unsigned freeBefore = bent::getFreeMemorySize();
    std::vector<void*> blocks;
    // This is an upper bound on the number of blocks, so the vector need not grow while memory is
    // being used up.
    blocks.reserve(total / (256 * 1024) + 16);
    while (void* p = bent::raw_malloc(256 * 1024)) blocks.push_back(p);
    // Each block may cost up to 64 bytes beyond its 256 KiB, and one block is allowed for the rest
    // at the end that is too small.
    EXPECT_GE(blocks.size(), freeBefore / (256 * 1024 + 64) - 1);
    EXPECT_LT(bent::getFreeMemorySize(), 256u * 1024 + 64);
    for (void* p : blocks) bent::raw_free(p);
    EXPECT_EQ(bent::getFreeMemorySize(), freeBefore);
    bent::raw_free(first);
    // The size is 16 short of 2^32, so adding a header or rounding up could wrap to a tiny
    // request. It has to be refused instead.
    EXPECT_EQ(bent::raw_malloc(0xFFFFFFF0u), nullptr);
}

TEST(SystemAllocator, ReallocKeepsTheBytes) {
    char* p = static_cast<char*>(bent::raw_malloc(10));
    // Ten bytes include the terminating zero, which the string comparison after growing needs.
    // Shrinking to 4 cuts the zero off, hence the memcmp there.
    std::memcpy(p, "abcdefghi", 10);
    p = static_cast<char*>(bent::raw_realloc(p, 5000));
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "abcdefghi");
    EXPECT_GE(bent::raw_msize(p), 5000u);
    p = static_cast<char*>(bent::raw_realloc(p, 4));
    EXPECT_EQ(std::memcmp(p, "abcd", 4), 0);
    bent::raw_free(p);
}

TEST(VirtualMemoryHeap, HeapOverTheVirtualRange) {
    bent::bent_free(bent_malloc(1, -2, __FILE__, __LINE__));  // starts virtual memory
    ASSERT_TRUE(VMAlloc(0x7e000000, 0x500000));
    // The range is 5 MiB and the block 4 MiB, which leaves room for headers. Filling the block
    // touches every page it spans, so the range must really be backed.
    MallocHeap vm(0x500000, reinterpret_cast<unsigned char*>(uintptr_t{0x7e000000}));
    void* p = vm.malloc(4 << 20);
    ASSERT_NE(p, nullptr);
    std::memset(p, 7, 4 << 20);
    vm.free(p);
}

namespace {

// Random blocks from heap 1 and the system allocator, each filled and
// checked before it is freed.
void heapTraffic(int seed) {
    std::mt19937 rng(seed);
    std::vector<std::pair<unsigned char*, unsigned>> mine;
    for (int i = 0; i < 20000; ++i) {
        // A caller holds at most 50 blocks of up to 300 bytes, so even four threads need only
        // 60000 bytes and heap 1, at 1 MiB, does not fill up.
        if (mine.size() < 50 && rng() % 2 == 0) {
            unsigned n = 1 + rng() % 300;
            auto* p = static_cast<unsigned char*>(bent_malloc(n, rng() % 2 ? 1 : -2, "", 0));
            ASSERT_NE(p, nullptr);
            // Each thread fills with its own seed, so memory handed to two threads at once shows
            // as a wrong byte.
            std::memset(p, seed, n);
            mine.push_back({p, n});
        } else if (!mine.empty()) {
            // Copied, not bound by reference, because pop_back destroys the element.
            auto [p, n] = mine.back();
            mine.pop_back();
            for (unsigned k = 0; k < n; ++k) ASSERT_EQ(p[k], static_cast<unsigned char>(seed));
            bent_free(p);
        }
    }
    for (auto& b : mine) bent_free(b.first);
}

}  // namespace

TEST(HeapThreads, ConcurrentTrafficStaysConsistent) {
    auto heapBuffer = std::make_unique<unsigned char[]>(1 << 20);
    MallocHeap shared(1 << 20, heapBuffer.get());
    // The workers name the heap by number, so it is registered before they start and unregistered
    // only after they are joined.
    bent::registerHeap(1, &shared);
    std::vector<std::thread> threads;
    for (int t = 1; t <= 4; ++t) threads.emplace_back(heapTraffic, t);
    for (auto& t : threads) t.join();
    EXPECT_EQ(shared.bytesInUse, 0u);
    bent::unregisterHeap(1);
}

// A count bumped under the heaps' lock by the main thread and three others
// at once loses no step, and the main thread's allocations keep the heaps
// whole beside theirs.
TEST(HeapThreads, TheMainThreadAndOthersNeverHoldTheLockTogether) {
    constexpr int kMainSteps = 200000;
    constexpr int kOtherSteps = 20000;
    constexpr int kOthers = 3;
    bent::HeapLock lock;
    long count = 0;
    std::atomic<int> ready{0};
    // The captures are references, so the copies given to the threads still share one lock, one
    // count and one start gate.
    auto bump = [&](int steps) {
        // Each of the four callers checks in and spins until all have, so the loops overlap
        // instead of running in turn. With fewer than four callers this would hang.
        ready.fetch_add(1);
        while (ready.load() < kOthers + 1) {
        }
        for (int i = 0; i < steps; ++i) {
            std::lock_guard<bent::HeapLock> hold(lock);
            // The empty asm below keeps this read apart from the write, so the compiler cannot
            // fold the two into one addition.
            long seen = count;
            // A step the other side could interleave with shows as a loss.
            asm volatile("" : : "r"(&seen) : "memory");
            count = seen + 1;
        }
    };
    std::vector<std::thread> others;
    for (int t = 0; t < kOthers; ++t) others.emplace_back(bump, kOtherSteps);
    bump(kMainSteps);
    for (auto& t : others) t.join();
    // 200000 + 3 * 20000 = 260000. Two holders reading the same value would lose a step.
    EXPECT_EQ(count, long{kMainSteps} + long{kOthers} * kOtherSteps);
}

TEST(HeapThreads, MainThreadTrafficBesideOtherThreadsStaysConsistent) {
    auto heapBuffer = std::make_unique<unsigned char[]>(1 << 20);
    MallocHeap shared(1 << 20, heapBuffer.get());
    bent::registerHeap(1, &shared);
    std::vector<std::thread> threads;
    for (int t = 1; t <= 2; ++t) threads.emplace_back(heapTraffic, t);
    heapTraffic(3);
    for (auto& t : threads) t.join();
    EXPECT_EQ(shared.bytesInUse, 0u);
    bent::unregisterHeap(1);
}

#if defined(TANDREL_SANITIZE) && TANDREL_SANITIZE
#include <sanitizer/asan_interface.h>

TEST(HeapSanitizer, BlocksHaveRedZonesAndFreeSpaceIsPoisoned) {
    auto* p = static_cast<char*>(bent_malloc(40, -2, __FILE__, __LINE__));
    unsigned usable = bent::bent_msize(p);
    EXPECT_GE(usable, 40u);
    // Null means that no byte in the region is poisoned, so the full usable size may be written.
    EXPECT_EQ(__asan_region_is_poisoned(p, usable), nullptr);
    EXPECT_TRUE(__asan_address_is_poisoned(p + usable));
    EXPECT_TRUE(__asan_address_is_poisoned(p - 1));
    bent_free(p);
    EXPECT_TRUE(__asan_address_is_poisoned(p));

    // A heap over memory of its own caller gives it back clean.
    auto buffer = std::make_unique<unsigned char[]>(4096);
    {
        MallocHeap h(4096, buffer.get());
        void* q = h.malloc(100);
        // Only 100 of the 4096 bytes are handed out, so an address 2000 further on lies in free
        // space.
        EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(q) + 2000));
        h.free(q);
    }
    EXPECT_EQ(__asan_region_is_poisoned(buffer.get(), 4096), nullptr);
}
#endif
