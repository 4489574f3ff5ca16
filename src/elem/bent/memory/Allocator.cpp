/*
 * Implements two allocators over the bent_malloc heap calls, one plain and one that counts its
 * blocks against a limit.
 */
#include "elem/bent/memory/Allocator.h"

#include "elem/bent/memory/Heap.h"

namespace bent {

// Shared by all instances, while each compares it with its own limit.
unsigned LimitedAllocator::s_totalAllocated = 0;

namespace {

// What a block costs against the limit.
unsigned charge(void* p) { return bent_msize(p) + 32; }

}  // namespace

void* MallocAllocator::allocate(unsigned int size) {
    return bent_malloc(size, -1, __FILE__, __LINE__);
}

void* MallocAllocator::allocate(unsigned int size, const char* file, int line) {
    return bent_malloc(size, -1, file, line);
}

void MallocAllocator::free(void* p) { bent_free(p); }

void* LimitedAllocator::allocate(unsigned int size) { return allocate(size, __FILE__, __LINE__); }

void* LimitedAllocator::allocate(unsigned int size, const char* file, int line) {
    if (s_totalAllocated + size > limit) return nullptr;
    void* p = bent_malloc(size, -1, file, line);
    // Charged by the block's real size, so that free can work out the same amount again.
    if (p != nullptr) s_totalAllocated += charge(p);
    return p;
}

void LimitedAllocator::free(void* p) {
    if (p == nullptr) return;
    // Must come before bent_free, because the size is read from the live block.
    s_totalAllocated -= charge(p);
    bent_free(p);
}

}  // namespace bent
