#include <gtest/gtest.h>

#include <vector>

#include "elem/mud/particles/PPool.h"

using mud::Particle;
using mud::PBlock;
using mud::PPool;

namespace {

// Fills a range with records whose age is their serial number.
int emit(PBlock& b, int n, float* serial = nullptr) {
    Particle *first, *end;
    b.getEmitRange(n, &first, &end);
    for (Particle* p = first; p != end; ++p) p->age = serial != nullptr ? (*serial)++ : 0.0f;
    return static_cast<int>(end - first);
}

// Every block lies inside the storage, in address order, without overlap.
void expectSound(PPool* pool) {
    const Particle* floor = pool->storage;
    int reserved = 0;
    for (PBlock* b = pool->lowest(); !pool->isHead(b); b = b->next) {
        EXPECT_GE(b->first, floor);
        EXPECT_LE(b->liveEnd, b->reservedEnd);
        EXPECT_LE(b->reservedEnd, pool->storageEnd);
        floor = b->reservedEnd;
        reserved += b->getCapacity();
    }
    EXPECT_EQ(reserved, mud::getAllocatedParticleCount());
}

struct PoolTest : ::testing::Test {
    void SetUp() override {
        pool = PPool::get();
        ASSERT_EQ(mud::getAllocatedParticleCount(), 0);
        ASSERT_EQ(pool->getRecordCount(), 2000);
    }
    PPool* pool;
};

TEST_F(PoolTest, BlocksGrowGeometricallyUpToTheirLimit) {
    struct Case {
        int limit, ask, granted, capacity;
    } cases[] = {
        {100, 3, 3, 16},                       // at least 16
        {100, 10, 10, 40},                     // at least 4 n
        {30, 10, 10, 30},                      // cut to the limit
        {0, 5, 0, 0},                          // a limit of 0 never gets storage
        {5, 9, 5, 5},                          // the limit cuts the range too
        {100, 0, 0, 0},                        // asking for nothing
        {100, -7, 0, 0},                       // or less than nothing
        {2000000000, 2000000000, 2000, 2000},  // no overflow: the pool's end
    };
    for (const Case& c : cases) {
        PBlock b;
        b.init(c.limit);
        EXPECT_EQ(emit(b, c.ask), c.granted) << c.limit << " " << c.ask;
        EXPECT_EQ(b.getCapacity(), c.capacity) << c.limit << " " << c.ask;
        expectSound(pool);
    }
    EXPECT_EQ(mud::getAllocatedParticleCount(), 0);
}

TEST_F(PoolTest, AGrowingBlockDoublesAndKeepsItsParticles) {
    PBlock b;
    b.init(1000);
    float serial = 0;
    emit(b, 10, &serial);  // 40
    emit(b, 35, &serial);  // 45 > 40: max(10 + 140, 80)
    EXPECT_EQ(b.getCapacity(), 150);
    EXPECT_EQ(b.getLiveCount(), 45);
    for (int i = 0; i < 45; ++i) EXPECT_EQ(b.first[i].age, float(i));
    // A negative request after that neither moves the live end back nor
    // hands out an inverted range.
    Particle *first, *end;
    b.getEmitRange(-3, &first, &end);
    EXPECT_EQ(first, end);
    EXPECT_EQ(b.getLiveCount(), 45);
}

TEST_F(PoolTest, ACrowdedPoolShortensTheRangeButNeverLosesParticles) {
    std::vector<PBlock> blocks(5);
    float serial = 0;
    for (PBlock& b : blocks) {
        b.init(2000);
        emit(b, 100, &serial);  // 400 each: the whole pool
    }
    expectSound(pool);
    EXPECT_EQ(mud::getAllocatedParticleCount(), 2000);
    // No room anywhere: the range stops at the block's reserved end.
    PBlock& b = blocks[2];
    int before = b.getLiveCount();
    EXPECT_EQ(emit(b, 1000, &serial), b.getCapacity() - before);
    EXPECT_EQ(emit(b, 1, &serial), 0);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(b.first[i].age, float(200 + i));
    expectSound(pool);
}

TEST_F(PoolTest, ShrinkingTrimsToOneAndAHalfPeaksOnItsPeriod) {
    PBlock busy, idle;
    busy.init(2000);
    idle.init(2000);
    emit(busy, 10);  // 40 reserved
    emit(idle, 3);   // 16 reserved
    idle.clear();
    pool->shrinkTimer = 0;
    pool->updatePool(3.3f);
    EXPECT_EQ(busy.getCapacity(), 40);
    pool->updatePool(0.04f);  // 3.34 s: the shrink runs
    EXPECT_EQ(busy.getCapacity(), 15);
    EXPECT_EQ(busy.peak, 10);
    // The idle block's peak became its live count 0: it keeps 4 (3 + 1)
    // now and leaves the list at the next shrink.
    EXPECT_EQ(idle.getCapacity(), 4);
    EXPECT_TRUE(idle.isLinked());
    pool->shrinkBlocks();
    EXPECT_EQ(idle.getCapacity(), 0);
    EXPECT_FALSE(idle.isLinked());
    expectSound(pool);
}

// Limits chosen so that each new block is placed right above the last.
TEST_F(PoolTest, CompactionLeavesTheLowerHalfAloneAndFillsHolesWithTheHighestBlock) {
    std::vector<PBlock> blocks(4);
    float serial = 0;
    blocks[0].init(400);
    emit(blocks[0], 100, &serial);  // [0, 400)
    blocks[1].init(200);
    emit(blocks[1], 50, &serial);  // [400, 600)
    blocks[2].init(1200);
    emit(blocks[2], 50, &serial);  // [600, 800)
    ASSERT_EQ(blocks[2].first, pool->storage + 600);
    blocks[1].~PBlock();  // a hole of 200 records
    new (&blocks[1]) PBlock();
    pool->compactTimer = 0;
    pool->updatePool(0.5f);
    EXPECT_EQ(blocks[2].first, pool->storage + 600);  // everything below 1000

    blocks[3].init(16);
    emit(blocks[3], 4, &serial);  // [1800, 1816): room for the block below
    ASSERT_EQ(blocks[3].first, pool->storage + 1800);
    pool->compactPool();
    // The small highest block dropped into the hole; the one above the hole
    // then slid down behind it.
    EXPECT_EQ(blocks[3].first, blocks[0].reservedEnd);
    EXPECT_EQ(blocks[2].first, blocks[3].reservedEnd);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(blocks[3].first[i].age, float(200 + i));
    for (int i = 0; i < 50; ++i) EXPECT_EQ(blocks[2].first[i].age, float(150 + i));
    expectSound(pool);
}

TEST_F(PoolTest, CompactionSlidesBlocksDownInOrder) {
    std::vector<PBlock> blocks(3);
    float serial = 0;
    blocks[0].init(600);
    emit(blocks[0], 150, &serial);  // [0, 600)
    blocks[1].init(400);
    emit(blocks[1], 100, &serial);  // [600, 1000)
    blocks[2].init(800);
    emit(blocks[2], 200, &serial);  // [1000, 1800): too big for the hole
    blocks[0].~PBlock();
    new (&blocks[0]) PBlock();
    pool->compactPool();
    EXPECT_EQ(blocks[1].first, pool->storage);
    EXPECT_EQ(blocks[2].first, blocks[1].reservedEnd);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(blocks[1].first[i].age, float(150 + i));
    for (int i = 0; i < 200; ++i) EXPECT_EQ(blocks[2].first[i].age, float(250 + i));
    expectSound(pool);
}

}  // namespace
