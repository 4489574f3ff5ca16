/*
 * Reserves a fixed address range with no access and opens it page by page as VMAlloc asks. VMInit
 * lowers the arena's top by the page frames and then maps the range; VMShutdown unmaps it and
 * clears the state for another start. s_given records which pages are open, and one mutex guards
 * the state in every call.
 */
#include "platform/vm/VM.h"

#include <sys/mman.h>

#include <mutex>

#include "platform/ar/AR.h"
#include "platform/os/OS.h"

namespace {

// Nothing may be mapped from here on: the sanitizer's shadow starts there.
constexpr uint64_t kVMLimit = 0x7FFF8000u;
// The limit leaves 0x1FF8000 bytes above the base, which is 8184 pages; VMInit refuses a larger
// range, so page numbers stay inside s_given.
constexpr uint32_t kMaxPages = (kVMLimit - VM_BASE_ADDRESS) / VM_PAGE_SIZE;

std::mutex s_mutex;
bool s_initialized = false;
uint32_t s_size = 0;
// The arena's top before and after VMInit took the page frames.
char* s_arenaHiBefore = nullptr;
char* s_arenaHiAfter = nullptr;
// One flag per page: given by VMAlloc.
bool s_given[kMaxPages];

}  // namespace

void VMInit(uint32_t mainMemSize, uint32_t arBase, uint32_t arSize) {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (s_initialized) return;
    arSize &= ~(VM_PAGE_SIZE - 1);
    // The start is checked first, so that the subtraction cannot wrap below zero; the sum with the
    // base is 64-bit so that it cannot wrap either.
    if (arSize == 0 || arBase > ARGetSize() || arSize > ARGetSize() - arBase ||
        VM_BASE_ADDRESS + static_cast<uint64_t>(arSize) > kVMLimit)
        OSPanic(__FILE__, __LINE__, "VMInit: %u bytes of auxiliary memory at 0x%x do not fit",
                arSize, arBase);

    // The page frames come out of main memory.
    char* hi = static_cast<char*>(OSGetArenaHi());
    char* lo = static_cast<char*>(OSGetArenaLo());
    uint32_t frames = (mainMemSize + VM_PAGE_SIZE - 1) & ~(VM_PAGE_SIZE - 1);
    if (static_cast<uint64_t>(hi - lo) < frames)
        OSFatal(GXColor{255, 255, 255, 255}, GXColor{0, 0, 0, 255},
                "Main memory is too small to start: virtual memory needs more than it holds "
                "(TANDREL_ARENA_MB)");
    OSSetArenaHi(hi - frames);
    s_arenaHiBefore = hi;
    s_arenaHiAfter = hi - frames;

    // Reserved without access: touching a page before VMAlloc faults.
    void* want = reinterpret_cast<void*>(static_cast<uintptr_t>(VM_BASE_ADDRESS));
    void* p = mmap(want, arSize, PROT_NONE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    // A kernel that does not know MAP_FIXED_NOREPLACE takes the address as a hint and may map
    // elsewhere, so the result is compared too.
    if (p == MAP_FAILED || p != want)
        OSPanic(__FILE__, __LINE__, "VMInit: cannot map virtual memory at 0x%x", VM_BASE_ADDRESS);
    s_size = arSize;
    s_initialized = true;
}

void VMShutdown() {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (!s_initialized) return;
    munmap(reinterpret_cast<void*>(static_cast<uintptr_t>(VM_BASE_ADDRESS)), s_size);
    for (uint32_t i = 0; i < s_size / VM_PAGE_SIZE; ++i) s_given[i] = false;
    if (static_cast<char*>(OSGetArenaHi()) == s_arenaHiAfter) OSSetArenaHi(s_arenaHiBefore);
    s_arenaHiBefore = s_arenaHiAfter = nullptr;
    s_size = 0;
    s_initialized = false;
}

bool VMIsInitialized() {
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_initialized;
}

bool VMAlloc(uint32_t virtualAddr, uint32_t size) {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (!s_initialized || size == 0) return false;
    uint64_t first = virtualAddr & ~static_cast<uint64_t>(VM_PAGE_SIZE - 1);
    // The range widens to whole pages: 2 bytes at 0x7E000FFF give 0x7E000000 to 0x7E002000, which
    // is pages 0 and 1.
    uint64_t end = (static_cast<uint64_t>(virtualAddr) + size + VM_PAGE_SIZE - 1) &
                   ~static_cast<uint64_t>(VM_PAGE_SIZE - 1);
    if (first < VM_BASE_ADDRESS || end > VM_BASE_ADDRESS + static_cast<uint64_t>(s_size))
        return false;
    uint32_t firstPage = static_cast<uint32_t>((first - VM_BASE_ADDRESS) / VM_PAGE_SIZE);
    uint32_t endPage = static_cast<uint32_t>((end - VM_BASE_ADDRESS) / VM_PAGE_SIZE);
    // The whole range is looked at before a page is changed, so a range that overlaps a given page
    // is refused with nothing opened.
    for (uint32_t i = firstPage; i < endPage; ++i)
        if (s_given[i]) return false;
    if (mprotect(reinterpret_cast<void*>(first), end - first, PROT_READ | PROT_WRITE) != 0)
        return false;
    for (uint32_t i = firstPage; i < endPage; ++i) s_given[i] = true;
    return true;
}
