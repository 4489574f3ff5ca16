/*
 * Range store, flush and invalidate calls are empty here; the working parts are line zeroing, a
 * full memory fence and the locked cache, a static buffer. Both copy directions round the size up
 * to blocks, check the buffer side, then copy just the bytes asked for.
 */
#include "platform/os/OSCache.h"

#include <cstring>

#include "platform/os/OS.h"

namespace {

alignas(32) unsigned char s_lockedCache[LC_SIZE];
bool s_lcEnabled = false;

// Locked-cache side of a transfer must lie inside it.
void checkInside(const void* lcAddr, uint32_t bytes) {
    const unsigned char* p = static_cast<const unsigned char*>(lcAddr);
    // The size is tested before the subtraction, so LC_SIZE - bytes cannot wrap around.
    if (p < s_lockedCache || bytes > LC_SIZE ||
        static_cast<size_t>(p - s_lockedCache) > LC_SIZE - bytes) {
        OSPanic(__FILE__, __LINE__, "locked cache transfer outside the locked cache");
    }
}

// 33 bytes become 64; 0 stays 0.
uint32_t roundBlocks(uint32_t bytes) { return (bytes + LC_BLOCK - 1) / LC_BLOCK * LC_BLOCK; }

}  // namespace

void DCStoreRange(void*, uint32_t) {}
void DCStoreRangeNoSync(void*, uint32_t) {}
void DCFlushRange(void*, uint32_t) {}
void DCFlushRangeNoSync(void*, uint32_t) {}
void DCInvalidateRange(void*, uint32_t) {}
void ICInvalidateRange(void*, uint32_t) {}
void PPCSync() { __atomic_thread_fence(__ATOMIC_SEQ_CST); }
uint32_t PPCMfhid2() { return s_lcEnabled ? 0x10000000u : 0u; }

void DCZeroRange(void* addr, uint32_t bytes) {
    // Without this, an empty range at an unaligned address would still clear a line.
    if (bytes == 0) return;
    // 10 bytes at 0x101E clear 0x1000 up to 0x1040, so neighbours sharing those lines are zeroed
    // too.
    uintptr_t first = reinterpret_cast<uintptr_t>(addr) & ~uintptr_t(31);
    uintptr_t end = (reinterpret_cast<uintptr_t>(addr) + bytes + 31) & ~uintptr_t(31);
    std::memset(reinterpret_cast<void*>(first), 0, end - first);
}

void LCEnable() { s_lcEnabled = true; }
void LCDisable() { s_lcEnabled = false; }
void* LCGetBase() { return s_lockedCache; }

uint32_t LCLoadData(void* destAddr, const void* srcAddr, uint32_t bytes) {
    uint32_t n = roundBlocks(bytes);
    checkInside(destAddr, n);
    std::memcpy(destAddr, srcAddr, bytes);
    // One transfer covers up to 4096 bytes: 5000 bytes round to 5024 and count as 2.
    return (n + 4095) / 4096;
}

uint32_t LCStoreData(void* destAddr, const void* srcAddr, uint32_t bytes) {
    uint32_t n = roundBlocks(bytes);
    checkInside(srcAddr, n);
    std::memcpy(destAddr, srcAddr, bytes);
    return (n + 4095) / 4096;
}

void LCLoadBlocks(void* destTag, const void* srcAddr, uint32_t numBlocks) {
    LCLoadData(destTag, srcAddr, numBlocks * LC_BLOCK);
}

void LCStoreBlocks(void* destAddr, const void* srcTag, uint32_t numBlocks) {
    LCStoreData(destAddr, srcTag, numBlocks * LC_BLOCK);
}

void LCQueueWait(uint32_t) {}
