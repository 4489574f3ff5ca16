#pragma once

#include <cstdint>

// The command stream GXCallDisplayList reads, in the shape of the console's
// command FIFO. All multi-byte values are big-endian.
//
//   0x00                 NOP (padding; lists are usually padded to 32 bytes)
//   0x48                 invalidate the vertex cache (no operands)
//   prim | fmt           draw: prim is a GXPrimitive (0x80 quads, 0x90
//                        triangles, 0x98 strip, 0xA0 fan, 0xA8 lines, 0xB0 line
//                        strip, 0xB8 points), fmt the GXVtxFmt (0..7) in the
//                        low three bits; then a u16 vertex count, then each
//                        vertex's attributes in descriptor order (matrix
//                        indices, position, normal, colours, coordinates),
//                        each as the current descriptor and format say
//                        (direct data or an 8/16-bit index).
//
// Vertex sizes follow from the descriptor and formats in effect when the
// list is called. The resource writer pads with NOPs so each primitive's
// vertices start on a multiple of 4 bytes: a mesh's list has its command at
// byte 1, its count at bytes 2 and 3 and its vertices from byte 4. A list that ends inside a
// command, or holds any other command byte, is reported and the rest of it is skipped.
namespace gx {

constexpr uint8_t kDlNop = 0x00;
constexpr uint8_t kDlInvalidateVtxCache = 0x48;
constexpr uint8_t kDlPrimitiveMask = 0xF8;
constexpr uint8_t kDlFormatMask = 0x07;

// Draws the list's primitives; false when it was malformed (drawing stops
// at the bad command).
bool runDisplayList(const uint8_t* list, uint32_t bytes);

}  // namespace gx
