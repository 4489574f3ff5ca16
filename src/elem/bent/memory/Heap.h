#pragma once

#include <cstddef>
#include <cstdint>

#include "elem/bent/memory/MallocHeap.h"

namespace bent {

// -2 no heap (the system allocator), -1 the current heap, 0-3 a registry
// slot.
using HeapIndex = int;
constexpr int kHeapCount = 4;

void registerHeap(int index, MallocHeap* heap);
MallocHeap* getHeap(int index);
// When the slot was the current heap, the current heap becomes -2.
void unregisterHeap(int index);
// Takes the heap out of every slot that holds it.
void unregisterHeap(MallocHeap* heap);
int getCurrentHeap();
// -2 always; any other index only when its slot holds a heap.
void setCurrentHeap(int index);
bool verifyHeapEmpty(int index);

// Makes a heap current for a scope and restores the previous one after.
class ScopedCurrentHeap {
public:
    explicit ScopedCurrentHeap(int index) : saved_(getCurrentHeap()) { setCurrentHeap(index); }
    ~ScopedCurrentHeap() { setCurrentHeap(saved_); }
    ScopedCurrentHeap(const ScopedCurrentHeap&) = delete;
    ScopedCurrentHeap& operator=(const ScopedCurrentHeap&) = delete;

private:
    int saved_;
};

// From heap (-1: the current heap); a heap that cannot serve falls back to
// the system allocator. Null when that fails too. A heap index of 0 or more
// must name a registered heap.
void* bent_malloc(unsigned size, int heap, const char* file, int line);
// Frees into the heap that owns the block, else the system allocator.
void bent_free(void* p);
unsigned bent_msize(void* p);
// alignment is a power of two; the raw block's address sits in the word
// just before the result.
void* bent_aligned_malloc(unsigned alignment, unsigned size, int heap, const char* file, int line);
void bent_aligned_free(void* p);

void* allocMem(unsigned size, int heap);
void freeMem(void* p);
unsigned memPtrSize(void* p);

// The system allocator: all of main memory the arena offers.
void* raw_malloc(unsigned size);
void raw_free(void* p);
void* raw_realloc(void* p, unsigned size);
unsigned raw_msize(void* p);
unsigned getTotalMemorySize();
unsigned getFreeMemorySize();

// Number of allocation requests made through the heaps and the system
// allocator since start-up (tests use it to prove code allocates nothing).
unsigned long long getAllocationCount();
// Counts one request; the caller holds MallocHeap::sm_lock.
void countAllocation();

// Allocator for standard containers over one fixed heap index.
template <class T, int Heap>
class heap_allocator {
public:
    using value_type = T;
    template <class U>
    struct rebind {
        using other = heap_allocator<U, Heap>;
    };

    heap_allocator() = default;
    template <class U>
    heap_allocator(const heap_allocator<U, Heap>&) {}

    T* allocate(size_t n) {
        static_assert(alignof(T) <= 16, "heap blocks are 16-byte aligned");
        size_t bytes = n * sizeof(T);
        void* p = nullptr;
        if (n <= 0xFFFFFFFFu / sizeof(T))
            p = bent_malloc(static_cast<unsigned>(bytes), Heap, __FILE__, __LINE__);
        if (p == nullptr) outOfMemory(bytes);
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { bent_free(p); }

    template <class U>
    bool operator==(const heap_allocator<U, Heap>&) const {
        return true;
    }
    template <class U>
    bool operator!=(const heap_allocator<U, Heap>&) const {
        return false;
    }

private:
    [[noreturn]] static void outOfMemory(size_t bytes);
};

[[noreturn]] void heapAllocatorOutOfMemory(size_t bytes);

template <class T, int Heap>
void heap_allocator<T, Heap>::outOfMemory(size_t bytes) {
    heapAllocatorOutOfMemory(bytes);
}

}  // namespace bent

// Allocation from a named heap (-1 the current one). The object form dies
// when nothing can be had; the array form returns null.
void* operator new(std::size_t size, int heap, const char* file, int line);
void* operator new[](std::size_t size, int heap, const char* file, int line) noexcept;
void operator delete(void* p, int heap, const char* file, int line) noexcept;
void operator delete[](void* p, int heap, const char* file, int line) noexcept;
