#include "elem/bent/memory/Heap.h"

#include <cstring>

#include "elem/bent/core/Die.h"
#include "platform/ar/AR.h"
#include "platform/os/OS.h"
#include "platform/vm/VM.h"

namespace bent {

namespace {

MallocHeap* sHeaps[kHeapCount];
int sCurrentHeap = -2;
unsigned long long s_allocCount = 0;

// The system allocator works within the whole arena, taken on first use.
MallocState s_system;
bool s_systemStarted = false;
char* s_systemEnd = nullptr;

// Mapping the arena may allocate (host settings) while the system allocator
// is being started under the lock: those requests are served from here.
thread_local bool t_bootstrapping = false;
constexpr size_t kBootstrapSize = 4096;
alignas(16) unsigned char s_bootstrap[kBootstrapSize];
size_t s_bootstrapUsed = 0;

bool inBootstrap(const void* p) {
    return static_cast<const unsigned char*>(p) >= s_bootstrap &&
           static_cast<const unsigned char*>(p) < s_bootstrap + kBootstrapSize;
}

void* bootstrapAlloc(size_t size) {
    size_t need = 16 + ((size + 15) & ~size_t(15));
    if (size > kBootstrapSize || kBootstrapSize - s_bootstrapUsed < need) return nullptr;
    unsigned char* p = s_bootstrap + s_bootstrapUsed;
    s_bootstrapUsed += need;
    std::memcpy(p, &size, sizeof size);
    return p + 16;
}

unsigned bootstrapSize(const void* p) {
    size_t size;
    std::memcpy(&size, static_cast<const unsigned char*>(p) - 16, sizeof size);
    return static_cast<unsigned>(size);
}

struct Bootstrapping {
    Bootstrapping() { t_bootstrapping = true; }
    ~Bootstrapping() { t_bootstrapping = false; }
};

void* systemMorecore(MallocState*, long increment) {
    if (!s_systemStarted) {
        s_systemStarted = true;
        Bootstrapping guard;
        // 1.5 MB of main memory become page frames over 8 MB of auxiliary
        // memory; then the allocator takes everything left.
        VMInit(0x180000, ARGetBaseAddress(), 0x800000);
        s_systemEnd = static_cast<char*>(OSGetArenaHi());
        void* lo = OSGetArenaLo();
        OSSetArenaLo(s_systemEnd);
        return lo;
    }
    if (increment == 0) return s_systemEnd;
    return reinterpret_cast<void*>(-1);
}

MallocState& systemState() {
    if (s_system.morecore == nullptr) s_system.morecore = systemMorecore;
    return s_system;
}

// The lock is held. badHeap is set for an index that names no heap.
void* mallocLocked(unsigned size, int heap, bool& badHeap) {
    int h = heap == -1 ? sCurrentHeap : heap;
    if (h >= 0) {
        MallocHeap* mh = h < kHeapCount ? sHeaps[h] : nullptr;
        if (mh == nullptr) {
            badHeap = true;
            return nullptr;
        }
        if (void* p = mh->mallocLocked(size)) return p;
    }
    return systemState().malloc(size);
}

MallocHeap* ownerLocked(const void* p) {
    for (MallocHeap* h : sHeaps)
        if (h != nullptr && h->ownsPtr(p)) return h;
    return nullptr;
}

[[noreturn]] void dieBadHeap(int heap) { die("bent_malloc: heap %d is not registered.", heap); }

[[noreturn]] void dieForeign(const void* p) {
    die("bent_free: %p was not allocated by the heaps or the system allocator.", p);
}

}  // namespace

void countAllocation() { ++s_allocCount; }

unsigned long long getAllocationCount() {
    std::lock_guard<bent::HeapLock> lock(MallocHeap::sm_lock);
    return s_allocCount;
}

void registerHeap(int index, MallocHeap* heap) {
    if (index < 0 || index >= kHeapCount)
        die("registerHeap: slot %d is outside 0-%d.", index, kHeapCount - 1);
    std::lock_guard<bent::HeapLock> lock(MallocHeap::sm_lock);
    sHeaps[index] = heap;
    if (heap == nullptr && sCurrentHeap == index) sCurrentHeap = -2;
}

MallocHeap* getHeap(int index) {
    if (index < 0 || index >= kHeapCount) return nullptr;
    std::lock_guard<bent::HeapLock> lock(MallocHeap::sm_lock);
    return sHeaps[index];
}

void unregisterHeap(int index) {
    if (index < 0 || index >= kHeapCount) return;
    std::lock_guard<bent::HeapLock> lock(MallocHeap::sm_lock);
    sHeaps[index] = nullptr;
    if (sCurrentHeap == index) sCurrentHeap = -2;
}

void unregisterHeap(MallocHeap* heap) {
    std::lock_guard<bent::HeapLock> lock(MallocHeap::sm_lock);
    for (int i = 0; i < kHeapCount; ++i) {
        if (sHeaps[i] != heap) continue;
        sHeaps[i] = nullptr;
        if (sCurrentHeap == i) sCurrentHeap = -2;
    }
}

int getCurrentHeap() {
    std::lock_guard<bent::HeapLock> lock(MallocHeap::sm_lock);
    return sCurrentHeap;
}

void setCurrentHeap(int index) {
    std::lock_guard<bent::HeapLock> lock(MallocHeap::sm_lock);
    if (index == -2 || (index >= 0 && index < kHeapCount && sHeaps[index] != nullptr))
        sCurrentHeap = index;
}

bool verifyHeapEmpty(int index) {
    if (index < 0 || index >= kHeapCount) return true;
    std::lock_guard<bent::HeapLock> lock(MallocHeap::sm_lock);
    return sHeaps[index] == nullptr || sHeaps[index]->bytesInUse == 0;
}

void* bent_malloc(unsigned size, int heap, const char*, int) {
    if (t_bootstrapping) return bootstrapAlloc(size);
    bool badHeap = false;
    void* p;
    {
        std::lock_guard<bent::HeapLock> lock(MallocHeap::sm_lock);
        ++s_allocCount;
        p = mallocLocked(size, heap, badHeap);
    }
    if (badHeap) dieBadHeap(heap);
    return p;
}

void bent_free(void* p) {
    if (p == nullptr || inBootstrap(p)) return;
    {
        std::lock_guard<bent::HeapLock> lock(MallocHeap::sm_lock);
        if (MallocHeap* h = ownerLocked(p)) {
            h->freeLocked(p);
            return;
        }
        if (s_system.contains(p)) {
            s_system.free(p);
            return;
        }
    }
    dieForeign(p);
}

unsigned bent_msize(void* p) {
    if (p == nullptr) return 0;
    if (inBootstrap(p)) return bootstrapSize(p);
    std::lock_guard<bent::HeapLock> lock(MallocHeap::sm_lock);
    if (MallocHeap* h = ownerLocked(p)) return h->msizeLocked(p);
    // Nothing is known of a block from elsewhere.
    if (!s_system.contains(p)) return 0;
    return static_cast<unsigned>(s_system.usableSize(p));
}

void* bent_aligned_malloc(unsigned alignment, unsigned size, int heap, const char* file, int line) {
    if (alignment == 0 || (alignment & (alignment - 1)) != 0)
        die("bent_aligned_malloc: alignment %u is not a power of two.", alignment);
    // Room to align and to keep the whole raw address in front.
    unsigned long long total =
        static_cast<unsigned long long>(size) + alignment + sizeof(void*) - 1;
    if (total > 0xFFFFFFFFu) return nullptr;
    void* raw = bent_malloc(static_cast<unsigned>(total), heap, file, line);
    if (raw == nullptr) return nullptr;
    uintptr_t aligned = (reinterpret_cast<uintptr_t>(raw) + alignment + sizeof(void*) - 1) &
                        ~uintptr_t(alignment - 1);
    std::memcpy(reinterpret_cast<void*>(aligned - sizeof(void*)), &raw, sizeof raw);
    return reinterpret_cast<void*>(aligned);
}

void bent_aligned_free(void* p) {
    if (p == nullptr) return;
    void* raw;
    std::memcpy(&raw, static_cast<char*>(p) - sizeof(void*), sizeof raw);
    if (raw != nullptr) bent_free(raw);
}

void* allocMem(unsigned size, int heap) { return bent_malloc(size, heap, nullptr, 0); }
void freeMem(void* p) { bent_free(p); }
unsigned memPtrSize(void* p) { return bent_msize(p); }

void* raw_malloc(unsigned size) {
    if (t_bootstrapping) return bootstrapAlloc(size);
    std::lock_guard<bent::HeapLock> lock(MallocHeap::sm_lock);
    ++s_allocCount;
    return systemState().malloc(size);
}

void raw_free(void* p) {
    if (p == nullptr || inBootstrap(p)) return;
    {
        std::lock_guard<bent::HeapLock> lock(MallocHeap::sm_lock);
        if (s_system.contains(p)) {
            s_system.free(p);
            return;
        }
    }
    dieForeign(p);
}

void* raw_realloc(void* p, unsigned size) {
    if (p != nullptr && inBootstrap(p)) {
        void* moved = raw_malloc(size);
        if (moved != nullptr) {
            unsigned keep = bootstrapSize(p);
            std::memcpy(moved, p, keep < size ? keep : size);
        }
        return moved;
    }
    {
        std::lock_guard<bent::HeapLock> lock(MallocHeap::sm_lock);
        if (p == nullptr || s_system.contains(p)) {
            ++s_allocCount;
            return systemState().realloc(p, size);
        }
    }
    dieForeign(p);
}

unsigned raw_msize(void* p) {
    if (p == nullptr) return 0;
    if (inBootstrap(p)) return bootstrapSize(p);
    std::lock_guard<bent::HeapLock> lock(MallocHeap::sm_lock);
    if (!s_system.contains(p)) return 0;
    return static_cast<unsigned>(s_system.usableSize(p));
}

unsigned getTotalMemorySize() {
    std::lock_guard<bent::HeapLock> lock(MallocHeap::sm_lock);
    return static_cast<unsigned>(s_system.obtainedBytes());
}

unsigned getFreeMemorySize() {
    std::lock_guard<bent::HeapLock> lock(MallocHeap::sm_lock);
    return static_cast<unsigned>(s_system.freeBytes());
}

void heapAllocatorOutOfMemory(size_t bytes) {
    die("Out of memory -- allocation of %d bytes failed.", static_cast<int>(bytes));
}

}  // namespace bent

void* operator new(std::size_t size, int heap, const char* file, int line) {
    void* p = size <= 0xFFFFFFFFu ? bent::bent_malloc(static_cast<unsigned>(size), heap, file, line)
                                  : nullptr;
    if (p == nullptr)
        bent::die("Out of memory -- allocation of %d bytes from heap %d failed at %s:%d.",
                  static_cast<int>(size), heap, file != nullptr ? file : "", line);
    return p;
}

void* operator new[](std::size_t size, int heap, const char* file, int line) noexcept {
    if (size > 0xFFFFFFFFu) return nullptr;
    return bent::bent_malloc(static_cast<unsigned>(size), heap, file, line);
}

void operator delete(void* p, int, const char*, int) noexcept { bent::bent_free(p); }
void operator delete[](void* p, int, const char*, int) noexcept { bent::bent_free(p); }
