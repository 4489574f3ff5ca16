#pragma once

#include <cstdint>

#include "elem/resdata/MeshPrimitive.h"

namespace rancid {

// What one mesh draw needs: how to draw and the primitive record
// (twig::MeshPrimitive) it draws.
struct RenderParams {
    static constexpr uint8_t FAST_SKIN = 0x1;     // the record names an SkHeader
    static constexpr uint8_t DISPLAY_LIST = 0x2;  // a prebuilt display list
    static constexpr uint8_t IMMEDIATE = 0x4;     // vertices sent directly, not by index

    uint8_t flags;
    const twig::MeshPrimitive* primitive;
};

}  // namespace rancid
