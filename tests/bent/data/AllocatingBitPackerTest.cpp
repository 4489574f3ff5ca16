/*
 * Writes through a packer that gets its buffers from a counting allocator, then checks the bytes,
 * the number and size of the buffers, and what happens when no buffer can be had.
 */
#include "elem/bent/data/AllocatingBitPacker.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "elem/bent/memory/Allocator.h"

namespace {

// Counts calls and can be told to fail.
struct CountingAllocator : bent::VAllocator {
    void* allocate(unsigned int size) override {
        ++allocations;
        // Recorded before the outcome is known, so a refused request is counted too.
        lastSize = size;
        return fail ? nullptr : std::malloc(size);
    }
    void* allocate(unsigned int size, const char*, int) override { return allocate(size); }
    void free(void* p) override {
        ++frees;
        std::free(p);
    }
    int allocations = 0, frees = 0;
    unsigned lastSize = 0;
    bool fail = false;
};

}  // namespace

TEST(AllocatingBitPacker, GrowsByDoublingKeepingWhatWasWritten) {
    CountingAllocator a;
    {
        bent::AllocatingBitPacker p(&a);
        for (uint32_t i = 0; i < 10; ++i) p.writeU32(i);
        p.writeBit(true);
        p.writeBit(false);
        p.writeBit(true);
        EXPECT_EQ(p.overflow, 0u);
        // Ten words take 40 bytes, and the three bits share one more.
        EXPECT_EQ(p.getBytesWritten(), 41u);
        // 16, 32, 64: three buffers for 41 bytes.
        EXPECT_EQ(a.allocations, 3);
        EXPECT_EQ(a.lastSize, 64u);
        bent::BitUnpacker u(p.begin, p.getBytesWritten());
        for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(u.readU32(), i);
        // Bits fill from the lowest up: true, false, true gives 1 + 4.
        EXPECT_EQ(p.begin[40], 0x05);
    }
    // Read after the packer's scope ends, so its last buffer is counted with the two outgrown
    // ones.
    EXPECT_EQ(a.frees, 3);
}

TEST(AllocatingBitPacker, FailedGrowthCountsOverflow) {
    CountingAllocator a;
    a.fail = true;
    bent::AllocatingBitPacker p(&a);
    p.writeU32(7);
    EXPECT_EQ(p.getBytesWritten(), 0u);
    EXPECT_EQ(p.overflow, 4u);
}
