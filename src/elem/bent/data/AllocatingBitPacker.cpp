/*
 * Gives the bit packer a buffer from an allocator, replaced by a larger one when a write runs out
 * of room.
 */
#include "elem/bent/data/AllocatingBitPacker.h"

#include <cstring>

#include "elem/bent/memory/Allocator.h"

namespace bent {

AllocatingBitPacker::AllocatingBitPacker(VAllocator* a) : BitPacker(nullptr, 0), allocator(a) {}

AllocatingBitPacker::~AllocatingBitPacker() {
    if (begin != nullptr) allocator->free(begin);
}

void AllocatingBitPacker::makespace(unsigned int bytesMissing) {
    uint64_t capacity = static_cast<uint64_t>(end - begin);
    // With capacity 16 and 20 bytes missing, want is 36 and grown goes 16, 32, 64.
    uint64_t want = capacity + bytesMissing;
    uint64_t grown = capacity > 16 ? capacity : 16;
    while (grown < want) grown *= 2;
    if (grown > 0xFFFFFFFFu) return;
    uint8_t* buffer = static_cast<uint8_t*>(allocator->allocate(static_cast<unsigned int>(grown)));
    if (buffer == nullptr) return;
    size_t written = static_cast<size_t>(cur - begin);
    if (written > 0) std::memcpy(buffer, begin, written);
    if (begin != nullptr) allocator->free(begin);
    // An open bit group survives the move, because bitByteOffset is an offset from begin.
    begin = buffer;
    cur = buffer + written;
    end = buffer + grown;
}

}  // namespace bent
