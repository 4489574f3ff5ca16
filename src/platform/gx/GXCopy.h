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

// The same texels encoded into dest in the copy's format, band by band on
// the raster threads; false, with nothing written, for a format whose
// tiles this layer does not know.
bool texCopyInBands(void* dest);

}  // namespace gx
