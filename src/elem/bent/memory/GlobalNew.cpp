// The program's global operator new and delete: every object comes from the
// current heap, falling back to the system allocator, and is freed into
// whichever owns it.

#include <cstddef>
#include <new>

#include "elem/bent/core/Die.h"
#include "elem/bent/memory/Heap.h"

namespace {

// Common path of the unaligned forms; null means failure, and each operator decides what to do
// about it. The heap takes a 32-bit size, so larger requests are refused rather than cut down:
// 0x100000010 would otherwise become a block of 16 bytes.
void* allocate(std::size_t size) {
    if (size > 0xFFFFFFFFu) return nullptr;
    return bent::bent_malloc(static_cast<unsigned>(size), -1, __FILE__, __LINE__);
}

// The same for over-aligned types, with the alignment checked as well. Blocks from here must go
// back through bent_aligned_free, not bent_free.
void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    if (size > 0xFFFFFFFFu || static_cast<std::size_t>(alignment) > 0xFFFFFFFFu) return nullptr;
    return bent::bent_aligned_malloc(static_cast<unsigned>(alignment), static_cast<unsigned>(size),
                                     -1, __FILE__, __LINE__);
}

// Running out ends the program instead of throwing std::bad_alloc, so callers of the plain forms
// never see a null or an exception.
[[noreturn]] void outOfMemory(std::size_t size) {
    bent::die("Out of memory -- allocation of %d bytes failed.", static_cast<int>(size));
}

}  // namespace

void* operator new(std::size_t size) {
    void* p = allocate(size);
    if (p == nullptr) outOfMemory(size);
    return p;
}

// An array new that returned null would have its elements constructed at
// null: running out is fatal here as for single objects.
void* operator new[](std::size_t size) {
    void* p = allocate(size);
    if (p == nullptr) outOfMemory(size);
    return p;
}

// The nothrow forms hand the null back, and the caller has to test for it.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }

void* operator new(std::size_t size, std::align_val_t alignment) {
    void* p = allocateAligned(size, alignment);
    if (p == nullptr) outOfMemory(size);
    return p;
}

void* operator new[](std::size_t size, std::align_val_t alignment) {
    void* p = allocateAligned(size, alignment);
    if (p == nullptr) outOfMemory(size);
    return p;
}

// Over-aligned nothrow forms, used for types aligned more strictly than plain new guarantees.
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}

// The unaligned deletes all end in bent_free, matching allocate above. The size passed by the
// sized forms is not needed.
void operator delete(void* p) noexcept { bent::bent_free(p); }
void operator delete[](void* p) noexcept { bent::bent_free(p); }
void operator delete(void* p, std::size_t) noexcept { bent::bent_free(p); }
void operator delete[](void* p, std::size_t) noexcept { bent::bent_free(p); }
// The language calls the nothrow deletes itself when a constructor throws after a nothrow new.
void operator delete(void* p, const std::nothrow_t&) noexcept { bent::bent_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { bent::bent_free(p); }

// The compiler picks these by the type's alignment, just as it does for new, which keeps each
// aligned block paired with bent_aligned_free.
void operator delete(void* p, std::align_val_t) noexcept { bent::bent_aligned_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { bent::bent_aligned_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    bent::bent_aligned_free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    bent::bent_aligned_free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    bent::bent_aligned_free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    bent::bent_aligned_free(p);
}
