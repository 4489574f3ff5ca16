/*
 * Bump allocation inside a caller's block: init fixes the aligned bounds and allocMem moves next
 * up between them.
 */
#include "elem/bent/memory/MemPool.h"

#include <cstdint>

#include "elem/bent/core/Die.h"

namespace bent {

void MemPool::init(void* memory, int size) {
    uintptr_t m = reinterpret_cast<uintptr_t>(memory);
    uintptr_t aligned = (m + 31) & ~uintptr_t(31);
    start = reinterpret_cast<char*>(aligned);
    next = start;
    // Alignment costs room: 100 bytes at 0x1004 start at 0x1020, which skips 28 and leaves 72.
    long long room = static_cast<long long>(size) - static_cast<long long>(aligned - m);
    end = room > 0 ? start + room : start;
}

void* MemPool::allocMem(int size) {
    // Handing out memory past the end would overlap whatever follows.
    long long n = (static_cast<long long>(size) + 3) & ~3ll;
    if (size < 0 || n > end - next)
        die("MemPool exhausted: %d bytes asked, %d of %d left.", size, static_cast<int>(end - next),
            static_cast<int>(end - start));
    // A request for 5 bytes advances next by 8.
    void* p = next;
    next += n;
    return p;
}

}  // namespace bent
