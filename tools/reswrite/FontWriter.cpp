/*
 * Lays a font out as one block: a 32-byte header, 12-byte range records, 32-byte glyph records and
 * then the optional surface. Link fields are first written as 1 and set through selfRel once their
 * target's position is known.
 */
#include "reswrite/FontWriter.h"

#include "elem/bent/core/Die.h"

namespace reswrite {

Blob makeFont(const FontDesc& desc) {
    int64_t nextFree = 0;
    for (const FontRange& r : desc.ranges) {
        // A range from 32 with 96 glyphs sets nextFree to 128, so the next may start at 128 but
        // not at 127.
        if (r.first < nextFree || r.first > 0xFFFF)
            bent::die("Font ranges must ascend without overlapping, codes up to 0xFFFF.");
        nextFree = int64_t{r.first} + static_cast<int64_t>(r.glyphs.size());
    }
    Blob b;
    b.putS32(1);  // texture, linked below
    b.putS32(desc.lineHeight);
    b.putS32(desc.ascent);
    b.putS32(desc.descent);
    b.putS32(desc.metric);
    b.putS32(desc.lineSpacing);
    b.putS32(static_cast<int32_t>(desc.ranges.size()));
    b.putS32(1);
    const size_t rangeTable = b.size();
    // 0x1C is the header's eighth word, the 1 written just above.
    if (!desc.ranges.empty()) b.selfRel(0x1C, rangeTable);
    for (const FontRange& r : desc.ranges) {
        b.put16(static_cast<uint16_t>(r.first));
        b.put16(0);
        b.putS32(static_cast<int32_t>(r.glyphs.size()));
        // An empty range keeps this 1, as the loop below links only ranges with glyphs.
        b.putS32(1);
    }
    for (size_t i = 0; i < desc.ranges.size(); ++i) {
        const FontRange& r = desc.ranges[i];
        if (r.glyphs.empty()) continue;
        // The link is the third field of a 12-byte record, hence the offset 8.
        b.selfRel(rangeTable + 12 * i + 8, b.size());
        for (const FontGlyph& g : r.glyphs) {
            b.putF32(g.leftU);
            b.putF32(g.bottomV);
            b.putF32(g.rightU);
            b.putF32(g.topV);
            // Negative offsets keep their two's complement bits: -5 is stored as 0xFFFB.
            b.put16(static_cast<uint16_t>(g.xOffset));
            b.put16(static_cast<uint16_t>(g.yOffset));
            b.put16(static_cast<uint16_t>(g.width));
            b.put16(static_cast<uint16_t>(g.height));
            b.put16(static_cast<uint16_t>(g.advance));
            // Fills the 26 bytes so far up to 32.
            b.putZeros(6);
        }
    }
    if (desc.hasTexture) {
        // Texel data are 32-byte aligned inside the surface; so is the surface.
        b.align(32);
        const size_t at = b.size();
        Blob surface = makeSurface({desc.texture}, desc.surface);
        b.putBytes(surface.bytes.data(), surface.size());
        b.selfRel(0, at);
    }
    return b;
}

}  // namespace reswrite
