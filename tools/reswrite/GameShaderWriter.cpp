/*
 * Lays out a game shader description as one fixed 576-byte block and appends the slots' surface
 * names behind it. The whole block is zeroed first, so fields can be set at absolute offsets and
 * whatever is not set stays 0. Names are added last because each one grows the blob past the
 * block.
 */
#include "reswrite/GameShaderWriter.h"

namespace reswrite {

namespace {

void putColor(Blob& b, size_t at, const float (&c)[3]) {
    for (int i = 0; i < 3; ++i) b.setF32(at + 4 * i, c[i]);
}

}  // namespace

Blob makeGameShader(const GameShaderDesc& d) {
    Blob b;
    b.putZeros(576);
    b.set32(0x04, static_cast<uint32_t>(d.kind));
    putColor(b, 0x08, d.diffuse);
    putColor(b, 0x14, d.ambient);
    putColor(b, 0x20, d.secondary);
    putColor(b, 0x2C, d.emissive);
    b.set32(0x3C, d.flags);
    b.setF32(0x40, d.opacity);
    b.set32(0x44, static_cast<uint32_t>(d.alphaFunc));
    b.setF32(0x48, d.alphaRef);
    b.set32(0x4C, static_cast<uint32_t>(d.depthWrite));
    b.set32(0x50, static_cast<uint32_t>(d.depthCompare));
    b.set32(0x54, static_cast<uint32_t>(d.blend));
    b.setF32(0x58, d.glow);
    b.set32(0x5C, static_cast<uint32_t>(d.textureCount));
    for (int i = 0; i < 4; ++i) {
        const GameShaderSlotDesc& s = d.slots[i];
        // Slots are 120 bytes each from 0x60 on: slot 3 starts at 456 and ends at 576, exactly the
        // end of the block.
        size_t at = 0x60 + 120 * static_cast<size_t>(i);
        b.selfRelNull(at + 0x04);
        b.setF32(at + 0x08, s.frameRate);
        b.setF32(at + 0x0C, s.fixedFrame);
        b.set32(at + 0x10, static_cast<uint32_t>(s.uvSource));
        b.set32(at + 0x14, s.options);
        b.setF32(at + 0x18, s.scale);
        b.setF32(at + 0x1C, s.rotation);
        b.setF32(at + 0x20, s.offsetU);
        b.setF32(at + 0x24, s.offsetV);
        b.setF32(at + 0x28, s.scrollU);
        b.setF32(at + 0x2C, s.scrollV);
        b.set32(at + 0x34, static_cast<uint32_t>(s.matrixMode));
        for (int k = 0; k < 16; ++k) b.setF32(at + 0x38 + 4 * k, s.matrix[k]);
    }
    for (int i = 0; i < 4; ++i) {
        const GameShaderSlotDesc& s = d.slots[i];
        // A slot without a name keeps 0 in its first word and the null reference set above, in the
        // field that gameShaderTextureField locates.
        if (s.surfaceName.empty()) continue;
        size_t at = 0x60 + 120 * static_cast<size_t>(i);
        b.set32(at, 1);
        b.selfRel(at + 0x04, b.putString(s.surfaceName));
    }
    b.align(4);
    return b;
}

}  // namespace reswrite
