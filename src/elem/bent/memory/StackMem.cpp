/*
 * Scratch memory as a stack: each StackMem begins where the enclosing one ends, and
 * threadStack.innermost heads the chain of open blocks. Until stackAllocInitThread has run, the
 * region is empty and blocks are granted 0 bytes.
 */
#include "elem/bent/memory/StackMem.h"

#include <cstdint>

#include "elem/bent/core/Die.h"

namespace bent {

namespace {

struct ThreadStack {
    char* start;
    char* end;
    StackMem* innermost;
};

ThreadStack threadStack = {nullptr, nullptr, nullptr};

}  // namespace

void stackAllocInitThread(void* base, unsigned int size) {
    uintptr_t b = reinterpret_cast<uintptr_t>(base);
    uintptr_t start = (b + 31) & ~uintptr_t(31);
    threadStack.start = reinterpret_cast<char*>(start);
    threadStack.end = static_cast<char*>(base) + size;
    // A region too small to align becomes empty, which keeps the room computed in resize from
    // going negative.
    if (threadStack.start > threadStack.end) threadStack.start = threadStack.end;
    threadStack.innermost = nullptr;
}

StackMem::StackMem(unsigned int size)
    : enclosing(threadStack.innermost),
      data(enclosing != nullptr ? enclosing->dataEnd : threadStack.start),
      dataEnd(data) {
    // Must come before resize, which accepts only the innermost block.
    threadStack.innermost = this;
    resize(size);
}

StackMem::~StackMem() {
    // An outer block closing first would leave the inner one dangling.
    if (threadStack.innermost != this) die("StackMem closed while an inner block is open.");
    threadStack.innermost = enclosing;
}

unsigned int StackMem::resize(unsigned int size) {
    // Growing under an open inner block would overlap it.
    if (threadStack.innermost != this) die("StackMem resized while an inner block is open.");
    unsigned long long want = (static_cast<unsigned long long>(size) + 31) & ~31ull;
    unsigned long long left = static_cast<unsigned long long>(threadStack.end - data);
    // A short region gives less without an error: 100 bytes become 128, but only 64 if that is
    // what is left.
    if (want > left) want = left;
    dataEnd = data + want;
    return static_cast<unsigned int>(want);
}

}  // namespace bent
