#pragma once

#include <cstdint>

// Host stand-in for the processor's cache control. The host's graphics and
// audio layers read main memory directly, so writing back and discarding
// cache lines has nothing to do; zeroing lines does what it does on the
// console. The locked cache is a 16 KB scratch area with its transfers to and
// from main memory, which complete at once.

constexpr uint32_t LC_SIZE = 16 * 1024;
constexpr uint32_t LC_BLOCK = 32;

void DCStoreRange(void* addr, uint32_t bytes);
void DCStoreRangeNoSync(void* addr, uint32_t bytes);
void DCFlushRange(void* addr, uint32_t bytes);
void DCFlushRangeNoSync(void* addr, uint32_t bytes);
void DCInvalidateRange(void* addr, uint32_t bytes);
// Zeroes every 32-byte line that the range touches, as the console does.
void DCZeroRange(void* addr, uint32_t bytes);
void ICInvalidateRange(void* addr, uint32_t bytes);
void PPCSync();
uint32_t PPCMfhid2();

void LCEnable();
void LCDisable();
// The locked cache's first byte.
void* LCGetBase();
// Copies between main memory and the locked cache; the locked-cache side,
// rounded up to whole blocks, must lie inside it. Return the number of
// transfers queued.
uint32_t LCLoadData(void* destAddr, const void* srcAddr, uint32_t bytes);
uint32_t LCStoreData(void* destAddr, const void* srcAddr, uint32_t bytes);
void LCLoadBlocks(void* destTag, const void* srcAddr, uint32_t numBlocks);
void LCStoreBlocks(void* destAddr, const void* srcTag, uint32_t numBlocks);
// Waits until at most len transfers are queued.
void LCQueueWait(uint32_t len);
