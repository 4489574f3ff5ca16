#pragma once

#include <cstdint>

// An 8-bit-per-channel colour as the graphics library takes it.
struct GXColor {
    uint8_t r, g, b, a;
};
