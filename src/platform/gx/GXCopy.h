#pragma once

#include <cstdint>

// Copies out of the embedded frame buffer (GXCopyDisp, GXCopyTex).
namespace gx {

// The texels the next GXCopyTex encodes, with its source, filter, box
// filter and format conversion: colour formats take the frame's RGBA, the
// intensity formats its luma (as the display copy computes it), the depth
// formats the 24-bit depth as r = bits 16..23, g = bits 8..15, b = bits
// 0..7. Valid until the next copy.
const uint32_t* texCopyTexels(int* width, int* height);

}  // namespace gx
