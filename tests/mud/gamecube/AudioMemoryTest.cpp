/*
 * Takes and frees blocks of audio memory and checks the linked chain of blocks after the changes.
 * In that chain state 1 is a free block and 2 an allocated one, and together the blocks cover the
 * region without gaps. The tests work on one shared region, so each has to free what it took.
 * Asking for the full region size is their way to prove that the free blocks have merged into one.
 */
#include "elem/mud/gamecube/AudioMemory.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ar/ARQ.h"

using gamecube::AudioMemoryBlock;

namespace {

// The blocks from the low end up, as (state, size).
std::vector<std::pair<int, uint32_t>> chain(AudioMemoryBlock* any) {
    // Bounded walks: broken links must fail the test, not hang it.
    constexpr int kMaxBlocks = 1000;
    // A live block from anywhere in the chain will do, since the walk first goes down to the low
    // end.
    AudioMemoryBlock* b = any;
    for (int n = 0; b->previous != nullptr && n < kMaxBlocks; ++n) b = b->previous;
    std::vector<std::pair<int, uint32_t>> out;
    uint32_t expect = b->address;
    EXPECT_EQ(b->address, gamecube::audioMemRegionStart());
    for (; b != nullptr && out.size() < kMaxBlocks; b = b->next) {
        EXPECT_EQ(b->address, expect);  // no gaps
        if (b->next != nullptr) {
            EXPECT_EQ(b->next->previous, b);
        }
        // The next block has to begin exactly where this one stops.
        expect += b->size;
        out.push_back({b->state, b->size});
    }
    return out;
}

}  // namespace

TEST(AudioMemory, SplitsFromEitherEndAndMergesBackToOneBlock) {
    AudioMemoryBlock* low = gamecube::audioMemAlloc(1, false);
    ASSERT_NE(low, nullptr);
    const uint32_t start = gamecube::audioMemRegionStart();
    const uint32_t size = gamecube::audioMemRegionSize();
    EXPECT_EQ(size % 32, 0u);
    EXPECT_EQ(low->address, start);
    EXPECT_EQ(low->size, 32u);  // one byte takes 32

    AudioMemoryBlock* high = gamecube::audioMemAlloc(100, true);
    // 100 bytes are rounded up to 128 and cut from the top end.
    EXPECT_EQ(high->address, start + size - 128);
    AudioMemoryBlock* mid = gamecube::audioMemAlloc(4096, false);
    EXPECT_EQ(mid->address, start + 32);
    EXPECT_EQ(chain(low), (std::vector<std::pair<int, uint32_t>>{
                              {2, 32}, {2, 4096}, {1, size - 32 - 4096 - 128}, {2, 128}}));

    // Freeing the middle one merges it with the free space above.
    gamecube::audioMemFree(mid);
    // Freed by address this time, not by block. It merges with the free space below, leaving only
    // low allocated.
    gamecube::audioMemFree(high->address);
    gamecube::audioMemFree(0x12345u);  // starts no block: ignored
    EXPECT_EQ(chain(low), (std::vector<std::pair<int, uint32_t>>{{2, 32}, {1, size - 32}}));
    gamecube::audioMemFree(low);
    // One free block covers the region again.
    AudioMemoryBlock* all = gamecube::audioMemAlloc(size, false);
    // A request for the full size succeeds only if a single free block spans the region.
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->address, start);
    EXPECT_EQ(chain(all), (std::vector<std::pair<int, uint32_t>>{{2, size}}));
    gamecube::audioMemFree(all);
}

TEST(AudioMemory, FreeingBetweenTwoFreeBlocksMergesAllThree) {
    using Chain = std::vector<std::pair<int, uint32_t>>;
    // Four blocks in a row from the low end; the free rest lies above d.
    AudioMemoryBlock* a = gamecube::audioMemAlloc(2048, false);
    AudioMemoryBlock* b = gamecube::audioMemAlloc(4096, false);
    AudioMemoryBlock* c = gamecube::audioMemAlloc(8192, false);
    AudioMemoryBlock* d = gamecube::audioMemAlloc(1024, false);
    ASSERT_NE(d, nullptr);
    const uint32_t size = gamecube::audioMemRegionSize();
    const uint32_t rest = size - 2048 - 4096 - 8192 - 1024;
    gamecube::audioMemFree(a);
    gamecube::audioMemFree(c);
    // a and c are both free but stay apart because b lies between them.
    EXPECT_EQ(chain(b), (Chain{{1, 2048}, {2, 4096}, {1, 8192}, {2, 1024}, {1, rest}}));
    // b between two free blocks, with an allocated block above them.
    gamecube::audioMemFree(b);
    // 2048 + 4096 + 8192 = 14336 bytes in one block. The walk now starts from d, as b is no longer
    // a live block.
    EXPECT_EQ(chain(d), (Chain{{1, 2048 + 4096 + 8192}, {2, 1024}, {1, rest}}));
    // d between two free blocks at the top end of the chain.
    gamecube::audioMemFree(d);
    // With d freed no allocated block is left to walk from, so a small one is taken at the top
    // end.
    AudioMemoryBlock* top = gamecube::audioMemAlloc(64, true);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->address, gamecube::audioMemRegionStart() + size - 64);
    EXPECT_EQ(chain(top), (Chain{{1, size - 64}, {2, 64}}));
    gamecube::audioMemFree(top);
    AudioMemoryBlock* all = gamecube::audioMemAlloc(size, false);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(chain(all), (Chain{{2, size}}));
    gamecube::audioMemFree(all);
}

TEST(AudioMemory, MoreBlocksThanSpareDescriptors) {
    // 100 splits take more descriptors than the 64 on the spare stack; all
    // come back, in an order that merges some on the way, and again.
    constexpr int kBlocks = 100;
    // The allocation comes before the size is read, so the test doesn't depend on an earlier one
    // having used the region.
    const uint32_t size = [] {
        AudioMemoryBlock* probe = gamecube::audioMemAlloc(32, false);
        gamecube::audioMemFree(probe);
        return gamecube::audioMemRegionSize();
    }();
    // The second round fails if the first did not bring the descriptors back.
    for (int round = 0; round < 2; ++round) {
        std::vector<AudioMemoryBlock*> blocks;
        for (int n = 0; n < kBlocks; ++n) {
            // Sizes run from 1024 to 4192 in steps of 32, so none is rounded. Even n come from the
            // low end and odd n from the high end, which keeps the free block in the middle.
            AudioMemoryBlock* b = gamecube::audioMemAlloc(1024 + 32 * n, n % 2 == 1);
            ASSERT_NE(b, nullptr) << n;
            blocks.push_back(b);
        }
        EXPECT_EQ(chain(blocks[0]).size(), static_cast<size_t>(kBlocks + 1));
        // Frees 34 blocks, 0, 3, 6 up to 99. Only 99 touches the free middle; the others stay
        // single until the second loop frees their neighbours from the back.
        for (int n = 0; n < kBlocks; n += 3) gamecube::audioMemFree(blocks[n]);
        for (int n = kBlocks - 1; n >= 0; --n)
            if (n % 3 != 0) gamecube::audioMemFree(blocks[n]->address);
        AudioMemoryBlock* all = gamecube::audioMemAlloc(size, false);
        ASSERT_NE(all, nullptr);
        EXPECT_EQ(chain(all), (std::vector<std::pair<int, uint32_t>>{{2, size}}));
        gamecube::audioMemFree(all);
    }
}

TEST(AudioMemory, SmallRemaindersStayWithTheAllocationAndOversizeFails) {
    const uint32_t size = [] {
        AudioMemoryBlock* probe = gamecube::audioMemAlloc(32, false);
        gamecube::audioMemFree(probe);
        return gamecube::audioMemRegionSize();
    }();
    EXPECT_EQ(gamecube::audioMemAlloc(size + 1, false), nullptr);
    // Less than 1024 bytes to spare: the whole block is taken.
    AudioMemoryBlock* most = gamecube::audioMemAlloc(size - 1000, true);
    ASSERT_NE(most, nullptr);
    // size - 1000 is rounded up to size - 992. The 992 bytes over are too few for a block of their
    // own, so the block reports the whole region, and not even one more byte can be had.
    EXPECT_EQ(most->size, size);
    EXPECT_EQ(gamecube::audioMemAlloc(1, false), nullptr);
    gamecube::audioMemFree(most);
    AudioMemoryBlock* all = gamecube::audioMemAlloc(size, false);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->size, size);
    gamecube::audioMemFree(all);
}

TEST(AudioMemory, UploadsLandInAudioMemory) {
    AudioMemoryBlock* b = gamecube::audioMemAlloc(64, false);
    // Audio memory transfers need main memory aligned to 32 bytes.
    alignas(32) uint8_t src[64];
    // Values 1 to 64, none of them 0, so they can't be mistaken for the cleared bytes of back.
    for (int i = 0; i < 64; ++i) src[i] = static_cast<uint8_t>(i + 1);
    gamecube::audioMemUpload(b->address, src, 64);
    // Static because a lambda that is to become a plain function pointer can't capture a local.
    static int calls = 0;
    gamecube::audioMemUploadAsync(
        b->address + 32, src, 32, [](void*) { ++calls; }, nullptr);
    // The callback has already run when the call returns.
    EXPECT_EQ(calls, 1);
    uint8_t back[64] = {};
    ARQRequest r;
    ARQPostRequest(&r, 0, ARQ_TYPE_ARAM_TO_MRAM, ARQ_PRIORITY_LOW, b->address,
                   reinterpret_cast<uintptr_t>(back), 64, nullptr);
    EXPECT_EQ(back[0], 1);
    EXPECT_EQ(back[31], 32);
    // The second upload wrote the start of src again at offset 32; without it this byte would be
    // 33.
    EXPECT_EQ(back[32], 1);  // the second upload
    gamecube::audioMemFree(b);
}
