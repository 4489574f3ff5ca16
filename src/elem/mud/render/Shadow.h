#pragma once

#include <cstdint>

namespace mud {

// Projected shadows and projectors. What exists so far: the colour buffer
// they all share.
class Shadow {
public:
    static constexpr int kBufferSize = 128;

    // Makes the shared 128 x 128 colour buffer once; later calls do nothing.
    static void initShadows();
    // Null before initShadows.
    static const uint8_t* getSharedBuffer();
};

}  // namespace mud
