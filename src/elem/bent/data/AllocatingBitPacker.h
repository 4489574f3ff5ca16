#pragma once

#include "elem/bent/data/BitPacker.h"

namespace bent {

class VAllocator;

// A BitPacker that owns a buffer which grows through its allocator.
class AllocatingBitPacker : public BitPacker {
public:
    explicit AllocatingBitPacker(VAllocator* allocator);
    ~AllocatingBitPacker() override;

    // Grows to max(capacity, 16), doubled until it holds capacity +
    // bytesMissing; a failed allocation changes nothing.
    void makespace(unsigned int bytesMissing) override;

    VAllocator* allocator;
};

}  // namespace bent
