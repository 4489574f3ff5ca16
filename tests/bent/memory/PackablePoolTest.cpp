/*
 * Checks a pool that serves movable blocks from one region and cuts permanent memory from its end.
 * Sizes go in steps of 32, and a fixed number of block records limits how far the region can be
 * split. When no single hole is large enough, the pool slides its used blocks together, and the
 * listeners of an active block hear an unload and then an activation at the new address. The tests
 * fill blocks with a tag byte and compare offsets from the pool's base, so a wrong move shows in
 * either.
 */
#include "elem/bent/memory/PackablePool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/DieTrap.h"

using Block = bent::PackablePool::Block;

namespace {

std::vector<std::string> g_log;

// Follows one block the way a resource file does.
class Follower : public bent::MemoryListener {
public:
    explicit Follower(char tag) : tag(tag) {}
    void onActivation(bent::MonitoredMemoryRange* r) override {
        g_log.push_back(std::string(1, tag) + ":act@" + std::to_string(offsetOf(r)));
    }
    void onImmediateUnload(bent::MonitoredMemoryRange*) override {
        g_log.push_back(std::string(1, tag) + ":imm");
    }
    long offsetOf(bent::MonitoredMemoryRange* r) const {
        return static_cast<char*>(r->start) - base;
    }
    char tag;
    // Must be set before the followed block is activated, or the logged offset has no meaning.
    char* base = nullptr;
};

class PackablePoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        pool.reset(static_cast<PackablePoolImp*>(bent::PackablePool::make(memory, 1024, 8)));
    }
    // Allocates, fills with the tag and activates, as a loader does.
    Block* load(int size, char tag) {
        Block* b = pool->allocMovableBlock(size);
        if (b == nullptr) return nullptr;
        // Fills the rounded size and not just the requested one, because filled checks the block
        // over its full size.
        std::memset(b->start, tag, static_cast<size_t>(b->size));
        b->activate();
        return b;
    }
    long offset(Block* b) const { return static_cast<char*>(b->start) - pool->base; }
    bool filled(Block* b, char tag) const {
        for (int i = 0; i < b->size; ++i)
            if (static_cast<char*>(b->start)[i] != tag) return false;
        return true;
    }

    alignas(32) char memory[1024];
    // Declared after memory, so the pool goes first and can still unload its blocks in place.
    std::unique_ptr<PackablePoolImp> pool;
};

}  // namespace

TEST_F(PackablePoolTest, StartsAsOneFreeBlockOverTheAlignedMemory) {
    void* base;
    unsigned size;
    pool->getBackingStore(base, size);
    EXPECT_EQ(base, memory);
    EXPECT_EQ(size, 1024u);
    // The record of the one free block is not among the spares, so a pool made with 8 has nine in
    // all.
    EXPECT_EQ(pool->spareRecords(), 8);
    // Unaligned memory: counted and placed from the next multiple of 32.
    std::unique_ptr<bent::PackablePool> odd(bent::PackablePool::make(memory + 5, 200, 2));
    // The end stays at 5 + 200 = 205 while the start moves to 32. The 173 bytes between them round
    // down to 160.
    odd->getBackingStore(base, size);
    EXPECT_EQ(base, memory + 32);
    EXPECT_EQ(size, 160u);
}

TEST_F(PackablePoolTest, SplitsOnAllocationAndMergesFreedNeighbours) {
    Block* a = load(100, 'a');
    Block* b = load(1, 'b');
    Block* c = load(64, 'c');
    EXPECT_EQ(a->size, 128);
    EXPECT_EQ(b->size, 32);
    EXPECT_EQ(offset(b), 128);
    EXPECT_EQ(offset(c), 160);
    EXPECT_EQ(pool->bytesInUse, 224);
    EXPECT_EQ(pool->spareRecords(), 5);
    // a has no free neighbour yet, so the spares stay at 5. Freeing c joins it to the free tail
    // and gives one record back, and b then joins both sides and gives back two, which makes 8.
    pool->freeMovableBlock(a);
    pool->freeMovableBlock(c);
    pool->freeMovableBlock(b);
    // One free block again, and every record but it is spare.
    EXPECT_EQ(pool->firstBlock(), pool->lastBlock());
    EXPECT_EQ(pool->firstBlock()->size, 1024);
    EXPECT_EQ(pool->spareRecords(), 8);
    EXPECT_EQ(pool->bytesInUse, 0);
    EXPECT_EQ(pool->peakBytesInUse, 224);
    EXPECT_EQ(pool->rover, pool->firstBlock());
}

TEST_F(PackablePoolTest, SearchStartsAtTheRoverAndAfterAFreeAtTheFirstBlock) {
    Block* a = load(64, 'a');
    Block* b = load(64, 'b');
    load(64, 'c');
    pool->freeMovableBlock(a);  // hole at 0; rover back on the first block
    Block* d = load(32, 'd');
    EXPECT_EQ(offset(d), 0);
    // Next-fit: the search goes on after d, past the hole left at 32.
    Block* e = load(32, 'e');
    EXPECT_EQ(offset(e), 32);
    // d and e have used up the 64-byte hole, so the search passes b and c and lands at 3 * 64 =
    // 192.
    Block* f = load(32, 'f');
    EXPECT_EQ(offset(f), 192);
    EXPECT_TRUE(filled(b, 'b'));
}

TEST_F(PackablePoolTest, CompactionMovesBlocksAndTellsOnlyWhatMoved) {
    Follower fa('a'), fb('b'), fc('c');
    fa.base = fb.base = fc.base = pool->base;
    Block* a = load(128, 'a');
    Block* b = load(128, 'b');
    Block* c = pool->allocMovableBlock(128);  // never activated
    std::memset(c->start, 'c', 128);
    a->addListener(&fa);
    b->addListener(&fb);
    c->addListener(&fc);
    pool->freeMovableBlock(a);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:imm"}));
    g_log.clear();
    pool->compactMovableBlocks();
    // The unload comes first. The offset of 0 in the activation shows that start already holds the
    // new address by then. c moves as well, but as it was never activated its listener hears
    // nothing.
    EXPECT_EQ(g_log, (std::vector<std::string>{"b:imm", "b:act@0"}));
    EXPECT_EQ(offset(b), 0);
    EXPECT_EQ(offset(c), 128);
    EXPECT_TRUE(filled(b, 'b'));
    EXPECT_TRUE(filled(c, 'c'));
    EXPECT_EQ(pool->lastBlock()->size, 1024 - 256);
    EXPECT_EQ(pool->rover, pool->lastBlock());
    g_log.clear();
    pool->compactMovableBlocks();  // packed already
    EXPECT_TRUE(g_log.empty());
}

TEST_F(PackablePoolTest, FragmentedPoolCompactsToServeARequest) {
    std::vector<Block*> blocks;
    for (char t = 'a'; t < 'a' + 8; ++t) blocks.push_back(load(128, t));
    // Eight blocks of 128 fill all 1024 bytes, so there is no hole that compaction could gather.
    EXPECT_EQ(pool->allocMovableBlock(32), nullptr);  // full
    for (int i = 0; i < 8; i += 2) pool->freeMovableBlock(blocks[i]);
    // 512 bytes free in four holes of 128.
    Block* big = pool->allocMovableBlock(512);
    ASSERT_NE(big, nullptr);
    // The four used blocks slide down to the first 512 bytes, which joins the holes into one piece
    // behind them.
    EXPECT_EQ(offset(big), 512);
    for (int i = 1; i < 8; i += 2) {
        // Block 1 goes to 0, block 3 to 3 / 2 * 128 = 128 and block 7 to 384, so the order is
        // kept.
        EXPECT_EQ(offset(blocks[i]), (i / 2) * 128);
        EXPECT_TRUE(filled(blocks[i], static_cast<char>('a' + i)));
    }
    EXPECT_EQ(pool->allocMovableBlock(32), nullptr);  // the total is spent
}

TEST_F(PackablePoolTest, RunsOutOfRecordsBeforeSpace) {
    std::unique_ptr<bent::PackablePool> none(bent::PackablePool::make(memory, 1024, 0));
    EXPECT_EQ(none->allocMovableBlock(32), nullptr);
    // The whole region would need no split, yet without a spare record it is refused too.
    EXPECT_EQ(none->allocMovableBlock(1024), nullptr);

    std::unique_ptr<PackablePoolImp> two(
        static_cast<PackablePoolImp*>(bent::PackablePool::make(memory, 1024, 2)));
    Block* x = two->allocMovableBlock(32);
    Block* y = two->allocMovableBlock(32);
    EXPECT_NE(y, nullptr);
    EXPECT_EQ(two->allocMovableBlock(32), nullptr);  // three records, all used
    // x borders y and not the free tail, so the two free areas do not touch; the next request must
    // succeed all the same.
    two->freeMovableBlock(x);
    EXPECT_NE(two->allocMovableBlock(32), nullptr);
}

TEST_F(PackablePoolTest, PermanentMemoryIsCutFromTheEnd) {
    void* p = pool->allocPermanent(1);
    EXPECT_EQ(p, memory + 1024 - 32);
    EXPECT_EQ(pool->movableSize, 1024 - 32);
    Block* a = load(1024 - 64, 'a');
    ASSERT_NE(a, nullptr);
    Block* tail = load(32, 't');
    ASSERT_NE(tail, nullptr);
    // The movable part is full with 960 + 32 = 992 bytes, so there is nothing left to cut from.
    EXPECT_EQ(pool->allocPermanent(32), nullptr);
    pool->freeMovableBlock(a);
    // The tail block moves down by compaction to make room.
    void* q = pool->allocPermanent(64);
    EXPECT_EQ(q, memory + 1024 - 32 - 64);
    EXPECT_EQ(offset(tail), 0);
    EXPECT_TRUE(filled(tail, 't'));
    // The movable part is down to 1024 - 96 = 928 bytes and tail holds 32 of them. 928 is
    // therefore too much, while 896 just fits.
    EXPECT_EQ(pool->allocMovableBlock(1024 - 96), nullptr);
    EXPECT_NE(pool->allocMovableBlock(1024 - 128), nullptr);
}

TEST_F(PackablePoolTest, OwnedPoolUnloadsItsBlocksWhenDestroyed) {
    std::unique_ptr<bent::PackablePool> own(bent::PackablePool::make(1000, 4));
    void* base;
    unsigned size;
    own->getBackingStore(base, size);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % 32, 0u);
    // Memory the pool allocates itself is rounded up, 1000 to 1024, where a caller's region is
    // rounded down.
    EXPECT_EQ(size, 1024u);
    Block* b = own->allocMovableBlock(100);
    b->activate();
    Follower f('z');
    f.base = static_cast<char*>(base);
    b->addListener(&f);
    g_log.clear();
    // The block is still active here, so its listener has to be told before the memory goes.
    own.reset();
    EXPECT_EQ(g_log, (std::vector<std::string>{"z:imm"}));
}

TEST_F(PackablePoolTest, FreeingAFreeBlockIsFatal) {
    Block* a = load(32, 'a');
    pool->freeMovableBlock(a);
    // Freeing a joined it with the rest of the pool, so its record may no longer be in the list.
    // The first block is sure to be a free one.
    auto msg = catchDie([&] { pool->freeMovableBlock(pool->firstBlock()); });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "PackablePool: freeing a block that is not in use.");
}
